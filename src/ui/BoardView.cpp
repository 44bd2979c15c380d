/*
 * Shows a scrolling grid of square cells and turns mouse and keyboard input into callbacks and a
 * selected cell. Scroll bar values count whole cells, not pixels, and CellRect and MouseToCell
 * both convert from them. A new count, cell size or widget size goes through UpdateScrollRanges,
 * which decides how far the bars can move. paintEvent fills the area beyond the board, then the
 * cells through a block or a cell handler, then calls the paint-over callback and draws the focus
 * outline last.
 */
#include "ui/BoardView.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "ui/Colors.h"
#include "ui/ExceptionReport.h"

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A sunken edge of two pixels around the inner area.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, Qt sends move events only while a button is held, and OnMouseMove would
    // miss plain hovering.
    viewport()->setMouseTracking(true);
    // Every pixel is painted by paintEvent; no background fill first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    UpdateScrollRanges();
}

void TStringGrid::SetColCount(int count)
{
    colCount_ = std::max(1, count);  // the grid keeps at least one column
    // A shrinking grid pulls the selection back onto its last column: with column 40 selected, a
    // count of 30 makes it 29.
    col_ = std::min(col_, colCount_ - 1);
    UpdateScrollRanges();
    viewport()->update();
}

void TStringGrid::SetRowCount(int count)
{
    rowCount_ = std::max(1, count);
    row_ = std::min(row_, rowCount_ - 1);
    UpdateScrollRanges();
    viewport()->update();
}

int TStringGrid::LeftCol() const { return horizontalScrollBar()->value(); }
int TStringGrid::TopRow() const { return verticalScrollBar()->value(); }

// A cell is wholly shown when its 8 pixels fit; its trailing grid line may
// fall outside the inner area.
int TStringGrid::FullyVisibleCols() const
{
    // The added line stands for the one that may be cut off: at a pitch of 9, 449 pixels give 450
    // / 9 = 50 columns, where 449 / 9 would give 49. A view narrower than one cell still counts as
    // 1, so paging and scrolling always move.
    return std::max(1, (viewport()->width() + GridLine) / PitchPx());
}

int TStringGrid::FullyVisibleRows() const
{
    return std::max(1, (viewport()->height() + GridLine) / PitchPx());
}

// Scroll bars appear only when the board does not fit. Which ones are
// needed is worked out from the inner area without any scroll bar, so a
// board that fits exactly never gets them.
void TStringGrid::UpdateScrollRanges()
{
    const QSize full = maximumViewportSize();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int pitch = PitchPx();
    // The last grid line is left out, so 50 columns at a pitch of 9 need 449 pixels, not 450.
    const int boardWidth = colCount_ * pitch - GridLine;
    const int boardHeight = rowCount_ * pitch - GridLine;
    bool needH = boardWidth > full.width();
    bool needV = boardHeight > full.height();
    // A bar on one axis takes room from the other and may force the second bar. A board of 449 x
    // 449 in an area of 460 x 440 needs the vertical bar at first; with an extent of 16 only 444
    // pixels of width remain, so the horizontal bar follows.
    if (needH && !needV)
        needV = boardHeight > full.height() - extent;
    if (needV && !needH)
        needH = boardWidth > full.width() - extent;
    const int width = full.width() - (needV ? extent : 0);
    const int height = full.height() - (needH ? extent : 0);
    const int cols = std::max(1, (width + GridLine) / pitch);
    const int rows = std::max(1, (height + GridLine) / pitch);
    // The range ends where the last column is wholly shown: 50 columns with 20 fitting give 0 to
    // 30. When all of them fit it is 0 to 0, which hides a bar shown as needed.
    horizontalScrollBar()->setRange(0, std::max(0, colCount_ - cols));
    horizontalScrollBar()->setPageStep(cols);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, rowCount_ - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
}

void TStringGrid::SelectCell(int col, int row)
{
    // A cell off the board leaves the selection as it is, so the (-1, -1) of MouseToCell may be
    // passed in.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return;
    if (col == col_ && row == row_)
        return;
    const int oldCol = col_;
    const int oldRow = row_;
    col_ = col;
    row_ = row;

    const int cols = FullyVisibleCols();
    const int rows = FullyVisibleRows();
    // Scrolls by the least that shows the whole cell: with 10 columns fitting and column 0
    // leftmost, selecting column 12 sets the bar to 12 - 10 + 1 = 3, which shows columns 3 to 12.
    if (col < LeftCol())
        horizontalScrollBar()->setValue(col);
    else if (col >= LeftCol() + cols)
        horizontalScrollBar()->setValue(col - cols + 1);
    if (row < TopRow())
        verticalScrollBar()->setValue(row);
    else if (row >= TopRow() + rows)
        verticalScrollBar()->setValue(row - rows + 1);

    // This comes after the scrolling because CellRect works from the bars' current values;
    // earlier, the rectangles could lie at the old positions.
    InvalidateCell(oldCol, oldRow);
    InvalidateCell(col_, row_);
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    // Negative coordinates are tested first because integer division truncates toward zero: -5 / 9
    // is 0 and would name the first shown column. A grid line counts with the cell before it, so
    // at a pitch of 9, x = 8 is still in the first shown column.
    col = x < 0 ? -1 : LeftCol() + x / PitchPx();
    row = y < 0 ? -1 : TopRow() + y / PitchPx();
    if (col >= colCount_)
        col = -1;
    if (row >= rowCount_)
        row = -1;
    // A miss on one axis clears both, so a caller needs to test just one of the two.
    if (col < 0 || row < 0) {
        col = -1;
        row = -1;
    }
}

QRect TStringGrid::CellRect(int col, int row) const
{
    return QRect((col - LeftCol()) * PitchPx(), (row - TopRow()) * PitchPx(), cellPx_, cellPx_);
}

void TStringGrid::SetCellPx(int px)
{
    px = std::max(1, px);
    if (px == cellPx_)
        return;
    // The middle cell must be taken before cellPx_ changes, as the visible counts depend on it.
    // With 20 columns shown from column 10 the middle is 20; if 10 fit after the zoom, the bar
    // goes to 20 - 5 = 15.
    const int middleCol = LeftCol() + FullyVisibleCols() / 2;
    const int middleRow = TopRow() + FullyVisibleRows() / 2;
    cellPx_ = px;
    UpdateScrollRanges();
    // The new ranges have to be set first, since a scroll bar clamps its value to its range. Near
    // the board's edge that clamping moves the middle cell off centre.
    horizontalScrollBar()->setValue(middleCol - FullyVisibleCols() / 2);
    verticalScrollBar()->setValue(middleRow - FullyVisibleRows() / 2);
    viewport()->update();
}

void TStringGrid::InvalidateCell(int col, int row)
{
    viewport()->update(CellRect(col, row));
}

void TStringGrid::Refresh()
{
    viewport()->repaint();
}

QColor TStringGrid::BackgroundColor() const
{
    return ResolveColor(clWindow);
}

QColor TStringGrid::GridLineColor() const
{
    const QColor lightGray(0xC0, 0xC0, 0xC0);
    return BackgroundColor() == lightGray ? QColor(0x80, 0x80, 0x80) : lightGray;
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int left = LeftCol();
    const int top = TopRow();

    // The board's part of the inner area, trailing grid lines included; the
    // rest shows the window colour.
    const int pitch = PitchPx();
    // Measured from the first shown cell to the end of the board, so it may be smaller or larger
    // than the viewport.
    const QRect board(0, 0, (colCount_ - left) * pitch, (rowCount_ - top) * pitch);
    const QRect boardArea = area & board;
    const QRegion beyond = QRegion(area) - QRegion(boardArea);
    for (const QRect& r : beyond)
        painter.fillRect(r, BackgroundColor());
    if (boardArea.isEmpty())
        return;

    // Pixels of the area to repaint become cell indices, and a cell touched in part is painted
    // whole. With left = 10 and a pitch of 9, pixels 20 to 40 give columns 10 + 2 = 12 to 10 + 4 =
    // 14.
    const int firstCol = left + boardArea.left() / pitch;
    const int lastCol = std::min(colCount_ - 1, left + boardArea.right() / pitch);
    const int firstRow = top + boardArea.top() / pitch;
    const int lastRow = std::min(rowCount_ - 1, top + boardArea.bottom() / pitch);
    // target() gives null unless the stored callable has exactly this type, so a lambda wrapped
    // around a BlockCellHandler would be called cell by cell.
    if (const BlockCellHandler* block = OnDrawCell.target<BlockCellHandler>()) {
        block->painter->PaintBlock(painter, firstCol, firstRow, lastCol - firstCol + 1, lastRow - firstRow + 1,
                                   CellRect(firstCol, firstRow).topLeft(), cellPx_, GridLineColor());
    } else {
        // The line colour goes down first; the cells then cover all but the 1-pixel gaps between
        // them, which remain as the grid.
        painter.fillRect(boardArea, GridLineColor());
        if (OnDrawCell) {
            for (int c = firstCol; c <= lastCol; ++c)
                for (int r = firstRow; r <= lastRow; ++r)
                    OnDrawCell(painter, c, r, CellRect(c, r));
        }
    }
    // The range is that of this paint event, which can be a single cell after InvalidateCell.
    if (OnPaintOver)
        OnPaintOver(painter, firstCol, lastCol, firstRow, lastRow);

    // The focus outline goes on top of the selected cell's fill.
    if (hasFocus() && col_ >= firstCol && col_ <= lastCol && row_ >= firstRow && row_ <= lastRow) {
        const QRect cell = CellRect(col_, row_);
        // Inverted dots, visible on every fill colour.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen draws one pixel beyond the rectangle's width and height, so it is shrunk
        // by one to stay off the grid line.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void TStringGrid::scrollContentsBy(int, int)
{
    // The distances are in cells, not pixels, so the picture is painted anew instead of being
    // shifted by them.
    viewport()->update();
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    // Calling an empty std::function throws, so an unset handler is skipped.
    if (OnMouseDown)
        Guarded([&] { OnMouseDown(event->button(), p.x(), p.y()); });
    event->accept();
}

// The second press of a double click is a press like any other.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseMove)
        Guarded([&] { OnMouseMove(p.x(), p.y()); });
    event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseUp)
        Guarded([&] { OnMouseUp(event->button(), p.x(), p.y()); });
    event->accept();
}

// The keys move the selected cell as a grid does; they edit nothing.
void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int col = col_;
    int row = row_;
    switch (event->key()) {
    case Qt::Key_Left: col = std::max(0, col - 1); break;
    case Qt::Key_Right: col = std::min(colCount_ - 1, col + 1); break;
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(rowCount_ - 1, row + 1); break;
    case Qt::Key_PageUp: row = std::max(0, row - FullyVisibleRows()); break;
    case Qt::Key_PageDown: row = std::min(rowCount_ - 1, row + FullyVisibleRows()); break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        col = colCount_ - 1;
        if (ctrl)
            row = rowCount_ - 1;
        break;
    // Other keys return here, which leaves it to the base class whether the event is accepted.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // At an edge the clamped target is the current cell; SelectCell then does nothing, but the key
    // still counts as handled.
    SelectCell(col, row);
    event->accept();
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The outline depends on hasFocus(), so the selected cell is repainted when focus comes and
    // when it goes.
    InvalidateCell(col_, row_);
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(col_, row_);
}
