#pragma once
// The OK and Cancel buttons of the settings dialogs: a caption with a
// check-mark or a cross glyph. OK is the dialog's default button; a focused
// button takes Enter itself.

class QPushButton;
class QWidget;

QPushButton* MakeOkButton(QWidget* parent, int left, int top, int width, int height);
QPushButton* MakeCancelButton(QWidget* parent, int left, int top, int width, int height);
