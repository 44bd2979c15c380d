#pragma once
// Placement of the settings dialogs and their controls, of captions that
// must stay whole in whatever font the desktop has, and the focus that a
// dialog starts with when it opens.

#include <initializer_list>

#include <QRect>

class QDialog;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// Gives the dialog its caption, its screen position (of the outer frame)
// and its outer size, taken as a desktop window's with a 4-pixel border and
// a 19-pixel title bar.
void PlaceDialog(QDialog* dialog, const QString& caption, int left, int top, int outerWidth, int outerHeight);

// A label sized to its text at (left, top). When the text, in this
// desktop's font, would run into the control it labels, the label is moved
// left so that it still ends just before `controlLeft`.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int controlLeft);

// A word-wrapped label in `room`, laid out for as many lines as the room
// held in the design font (13-pixel text). When this desktop's font needs
// more lines at the room's width, the label widens to the left, keeping its
// right edge, until its text fits in those lines; it never passes
// `leftLimit`, and past it takes the gap up to `rightLimit` instead. It
// grows downwards only where the lines themselves are taller.
QLabel* MakeWrappedLabel(QWidget* parent, const QString& caption, const QRect& room, int leftLimit, int rightLimit);

QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width, int height);

// Tab order of the controls, first to last.
void SetTabOrder(std::initializer_list<QWidget*> controls);

// The control that has the focus when a dialog opens: the first control of
// the tab order at the first opening, afterwards the control that had the
// focus when the dialog last closed.
class OpeningFocus {
public:
    explicit OpeningFocus(QWidget* first) : widget_(first) {}
    void Restore();                       // as the dialog is shown
    void Remember(const QDialog* dialog);  // as the dialog closes

private:
    QWidget* widget_;
};
