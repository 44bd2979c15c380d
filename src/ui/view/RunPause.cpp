#include "ui/view/RunPause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include "ui/BoardView.h"

namespace flarvik::view {

RunPause::RunPause(QObject* parent, TStringGrid& view, const bool& stopRequested)
    : QObject(parent), view_(view), stopRequested_(stopRequested)
{
    // A close of the window asked for during a hold lets the run go, so the
    // close can take effect when the run ends.
    view_.window()->installEventFilter(this);
}

void RunPause::SetPaused(bool paused)
{
    paused_ = paused;
    if (!paused_)
        released_ = true;
}

void RunPause::Step()
{
    paused_ = true;
    released_ = true;
}

void RunPause::GenerationCounted(std::int32_t)
{
    if (!paused_ || holding_)
        return;
    if (released_) {
        // The generation a step let run: held from the next one.
        released_ = false;
    }
    // The generation just counted is shown while the run waits.
    view_.Refresh();
    holding_ = true;
    while (paused_ && !released_ && !stopRequested_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (paused_ && !released_ && !stopRequested_)
            QThread::msleep(10);
    }
    holding_ = false;
}

bool RunPause::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && holding_)
        SetPaused(false);
    return QObject::eventFilter(watched, event);
}

}  // namespace flarvik::view
