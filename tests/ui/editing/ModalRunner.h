#pragma once
// Drives a modal dialog from inside its own modal loop: a polling timer runs
// the test's steps once the dialog is the active modal window, answers every
// message box that opens on top of it, and closes whatever is still open
// after a few seconds, so a test never hangs on a modal loop.

#include <functional>

#include <QList>
#include <QString>

class QWidget;

struct SeenMessage {
    QString caption;
    QString text;
    bool hasIcon = false;
    int buttons = 0;
};

struct ModalOutcome {
    int result = -1;               // what the show call returned
    QList<SeenMessage> messages;   // the message boxes, in order
    bool timedOut = false;         // the steps left the dialog open
    bool closedAfterwards = false; // the dialog was hidden when the show call returned
};

// `show` opens `dialog` modally (its ShowModal); `whileOpen` runs once, inside
// the modal loop, and normally ends by pressing a button or a key.
ModalOutcome RunModal(QWidget* dialog, const std::function<int()>& show, const std::function<void()>& whileOpen);

// Sends a key press and release to the widget that has the focus in
// `window`, as typing on the keyboard does.
void TypeKey(QWidget* window, int key);
