/*
 * Runs a blocking show call while a 5 ms timer acts on whichever modal widget is active: it
 * records and dismisses message boxes, queues the caller's steps once, and later enforces the time
 * limit. Key presses for those steps go through TypeKey().
 */
#include "ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

ModalOutcome RunModal(QWidget* dialog, const std::function<int()>& show, const std::function<void()>& whileOpen)
{
    ModalOutcome outcome;
    bool started = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            outcome.messages.append({box->windowTitle(), box->text(), box->icon() != QMessageBox::NoIcon,
                                     static_cast<int>(box->buttons().size())});
            // A box without buttons has nothing to click, so it is rejected instead.
            box->buttons().isEmpty() ? box->reject() : box->buttons().first()->click();
            return;
        }
        if (modal == dialog && !started) {
            started = true;
            // Run outside this slot, so that the timer keeps polling while
            // a step waits in a nested modal loop.
            QTimer::singleShot(0, dialog, whileOpen);
            return;
        }
        // The clock starts before show is called. A tick that finds a message box has already
        // returned, so only other modal widgets are closed here.
        if (clock.elapsed() > 5000 && modal) {
            outcome.timedOut = true;
            modal->close();
        }
    });
    poll.start();
    outcome.result = show();
    poll.stop();
    outcome.closedAfterwards = !dialog->isVisible();
    return outcome;
}

void TypeKey(QWidget* window, int key)
{
    // Falls back to the window itself when no child has the focus.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}
