/*
 * Changes the cell size of a board view by steps, to a given size, or to the size at which the
 * whole board fits. Each of these ends in SetCell, which keeps the size between 2 and 64. A size
 * asked for directly turns fitting off; while fitting is on, a resize of the view works the size
 * out again. Wheel and resize events come through an event filter on the view and its viewport.
 */
#include "ui/view/BoardZoom.h"

#include <algorithm>
#include <iterator>

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/BoardView.h"

namespace flarvik::view {

namespace {

// Must stay in ascending order: NextZoomStep takes the first match from either end as the nearest
// step.
constexpr int Steps[] = {2, 3, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64};

}  // namespace

// A size between steps goes to the nearest one in the direction asked: 9 becomes 10 or 8. Beyond
// the last step the limit itself is returned.
int NextZoomStep(int px, bool larger)
{
    if (larger) {
        for (const int s : Steps)
            if (s > px)
                return s;
        return BoardZoom::LargestCell;
    }
    for (auto s = std::rbegin(Steps); s != std::rend(Steps); ++s)
        if (*s < px)
            return *s;
    return BoardZoom::SmallestCell;
}

BoardZoom::BoardZoom(TStringGrid& view) : QObject(&view), view_(view), viewport_(view.viewport())
{
    view_.installEventFilter(this);
    viewport_->installEventFilter(this);
}

void BoardZoom::SetCell(int px)
{
    view_.SetCellPx(std::clamp(px, SmallestCell, LargestCell));
}

void BoardZoom::ZoomIn()
{
    fit_ = false;
    SetCell(NextZoomStep(view_.CellPx(), true));
}

void BoardZoom::ZoomOut()
{
    fit_ = false;
    SetCell(NextZoomStep(view_.CellPx(), false));
}

void BoardZoom::Reset()
{
    fit_ = false;
    SetCell(TStringGrid::CellSize);
}

void BoardZoom::SetCellSize(int px)
{
    fit_ = false;
    SetCell(px);
}

void BoardZoom::SetFit(bool on)
{
    fit_ = on;
    if (fit_)
        SetCell(FittingCell());
}

int BoardZoom::FittingCell() const
{
    // The inner area without scroll bars: a fitting board needs none.
    const QSize room = view_.maximumViewportSize();
    // Between n cells lie n - 1 lines, so one line is added to the room before dividing and then
    // taken off the pitch. With lines of 1 pixel, 50 columns in 449 pixels give 450 / 50 - 1 = 8.
    const int across = (room.width() + TStringGrid::GridLine) / view_.ColCount() - TStringGrid::GridLine;
    const int down = (room.height() + TStringGrid::GridLine) / view_.RowCount() - TStringGrid::GridLine;
    return std::clamp(std::min(across, down), SmallestCell, LargestCell);
}

bool BoardZoom::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointers are compared: events also come while the view is
    // being taken apart.
    if (event->type() == QEvent::Wheel && watched == viewport_) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0)
                ZoomIn();
            else if (delta < 0)
                ZoomOut();
            // Consumed even when the delta is zero, so the wheel with Ctrl never scrolls the board
            // as well.
            return true;
        }
    }
    if (event->type() == QEvent::Resize && watched == &view_ && fit_)
        SetCell(FittingCell());
    return QObject::eventFilter(watched, event);
}

}  // namespace flarvik::view
