#include "ModalAnswers.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

constexpr int PollMilliseconds = 5;
constexpr qint64 GiveUpMilliseconds = 5000;

// Calls `tick` with the active modal window (or null) every few
// milliseconds, and the time since the start, until it returns false.
void PollModals(std::function<bool(QWidget* modal, qint64 elapsed)> tick)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, tick] {
        if (tick(QApplication::activeModalWidget(), clock->elapsed()))
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(PollMilliseconds);
}

ShownBox Record(const QMessageBox* box)
{
    return {true, box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size()),
            box->width()};
}

// Closes a message box as its first button does.
void Answer(QMessageBox* box)
{
    box->buttons().isEmpty() ? box->reject() : box->buttons().first()->click();
}

}  // namespace

void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    PollModals([answer](QWidget* modal, qint64 elapsed) {
        if (!modal && elapsed < GiveUpMilliseconds)
            return true;
        if (modal)
            answer(modal);
        return false;
    });
}

void AnswerNextMessageBox(ShownBox& seen)
{
    AnswerNextModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen = Record(box);
        Answer(box);
    });
}

ModalOutcome RunModal(QWidget* dialog, const std::function<int()>& show, const std::function<void()>& whileOpen)
{
    // Shared with the polling, which may tick once more after the return.
    struct State {
        ModalOutcome outcome;
        bool started = false;
        bool returned = false;
    };
    auto state = std::make_shared<State>();
    PollModals([state, dialog, whileOpen](QWidget* modal, qint64 elapsed) {
        if (state->returned)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            state->outcome.messages.append(Record(box));
            Answer(box);
            return true;
        }
        if (modal == dialog && !state->started) {
            state->started = true;
            // Run outside this tick, so that the polling goes on while a
            // step waits in a nested modal loop.
            QTimer::singleShot(0, dialog, whileOpen);
            return true;
        }
        if (elapsed > GiveUpMilliseconds && modal) {
            state->outcome.timedOut = true;
            modal->close();
        }
        return true;
    });
    state->outcome.result = show();
    state->returned = true;
    state->outcome.closedAfterwards = !dialog->isVisible();
    return state->outcome;
}

void TypeKey(QWidget* window, int key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}
