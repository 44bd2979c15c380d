#include "ui/view/RunPause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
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
    ShowHeld(true);
    while (paused_ && !released_ && !stopRequested_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (paused_ && !released_ && !stopRequested_)
            QThread::msleep(10);
    }
    holding_ = false;
    ShowHeld(false);
}

void RunPause::ShowHeld(bool held)
{
    if (note_ == nullptr) {
        if (!held)
            return;
        // Over the board's top left corner, clear of the cells' colours.
        note_ = new QLabel(QStringLiteral("Przebieg wstrzymany (Ctrl+Spacja: dalej, Ctrl+.: jeden krok)"),
                           view_.viewport());
        note_->setObjectName(QStringLiteral("HeldNote"));
        note_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 225); color: black; "
                                            "border: 1px solid #404040; padding: 2px 6px;"));
        note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QFont font = view_.font();
    font.setBold(true);
    note_->setFont(font);
    note_->adjustSize();
    // Beside the cells where the view has room for it, so that the board
    // shows as the run left it; over its top left corner otherwise.
    const QRect last = view_.CellRect(view_.ColCount() - 1, view_.RowCount() - 1);
    const QSize room = view_.viewport()->size();
    QPoint at(4, 4);
    if (room.height() - last.bottom() >= note_->height() + 8)
        at = QPoint(4, last.bottom() + 5);
    else if (room.width() - last.right() >= note_->width() + 8)
        at = QPoint(last.right() + 5, 4);
    note_->move(at);
    note_->setVisible(held);
}

bool RunPause::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && holding_)
        SetPaused(false);
    return QObject::eventFilter(watched, event);
}

}  // namespace flarvik::view
