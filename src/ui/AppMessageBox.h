#pragma once
// The application's modal message box: text, caption and flags, where flags
// 0 means one OK button and no icon. Returns when the box is closed. The box
// is at least as wide as its caption needs in a title bar, so that a window
// manager does not cut a caption such as "O programie..." short.

#include <QFont>
#include <QString>

class QWidget;

// Flag values (combinable as the platform's message box flags).
enum : int {
    MB_OK = 0x0,
    MB_ICONERROR = 0x10,
};

int AppMessageBox(const QString& text, const QString& caption, int flags, QWidget* parent = nullptr);

// The font window managers are taken to draw captions in: the desktop's
// title font, bold.
QFont CaptionFont();

// The narrowest box whose title bar shows `caption` whole: the caption in
// CaptionFont beside the window icon and three title-bar buttons.
int CaptionMinimumWidth(const QString& caption);
