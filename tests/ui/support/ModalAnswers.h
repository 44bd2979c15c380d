#pragma once
// Answering modal windows from a test. Every modal loop blocks the test's
// own code, so the answers come from a timer that polls for the active
// modal window; each gives up after five seconds, so a window that never
// opens fails the test and one that never closes is closed, instead of
// hanging the test.

#include <functional>

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// What a message box showed; filled in when the box is answered.
struct ShownBox {
    bool shown = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    int width = 0;  // of the box as shown
};

// Calls `answer` with the next modal window once it is open.
void AnswerNextModal(std::function<void(QWidget*)> answer);

// Answers the next modal window, which must be a message box, with its
// first button, and records it in `seen`; any other window is closed.
void AnswerNextMessageBox(ShownBox& seen);

struct ModalOutcome {
    int result = -1;                // what the show call returned
    QList<ShownBox> messages;       // the message boxes, in order
    bool timedOut = false;          // the steps left the dialog open
    bool closedAfterwards = false;  // the dialog was hidden when the show call returned
};

// `show` opens `dialog` modally (its ShowModal); `whileOpen` runs once, inside
// the modal loop, and normally ends by pressing a button or a key. Every
// message box that opens on top of the dialog meanwhile is recorded and
// answered with its first button.
ModalOutcome RunModal(QWidget* dialog, const std::function<int()>& show, const std::function<void()>& whileOpen);

// Sends a key press and release to the widget that has the focus in
// `window`, as typing on the keyboard does.
void TypeKey(QWidget* window, int key);
