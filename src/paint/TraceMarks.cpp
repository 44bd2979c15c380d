/*
 * Keeps the latest mark and its generation for each visible cell in two arrays with the same
 * column-first index, and paints a mark fainter as it ages. Cells outside the board are ignored
 * when adding and read as unmarked.
 */
#include "paint/TraceMarks.h"

#include <algorithm>

#include <QPainter>
#include <QRect>

namespace flarvik::paint {

namespace {

bool Inside(int col, int row)
{
    return col >= 0 && row >= 0 && col < TraceMarks::Side && row < TraceMarks::Side;
}

}  // namespace

// The generations are left standing, so When has a meaning only where At finds a mark.
void TraceMarks::Clear()
{
    marks_.fill(Mark::None);
    count_ = 0;
}

void TraceMarks::Add(int col, int row, Mark mark, std::int32_t generation)
{
    if (!Inside(col, row) || mark == Mark::None)
        return;
    Mark& slot = marks_[static_cast<std::size_t>(col * Side + row)];
    // Counts marked cells, not calls: replacing a mark leaves the count alone.
    if (slot == Mark::None)
        ++count_;
    slot = mark;
    when_[static_cast<std::size_t>(col * Side + row)] = generation;
}

Mark TraceMarks::At(int col, int row) const
{
    return Inside(col, row) ? marks_[static_cast<std::size_t>(col * Side + row)] : Mark::None;
}

std::int32_t TraceMarks::When(int col, int row) const
{
    return Inside(col, row) ? when_[static_cast<std::size_t>(col * Side + row)] : 0;
}

void TraceMarks::Paint(QPainter& painter, int col, int row, const QRect& cell, std::int32_t now) const
{
    const Mark mark = At(col, row);
    if (mark != Mark::None)
        PaintMark(painter, mark, cell, MarkOpacity(now - When(col, row)));
}

double MarkOpacity(std::int32_t age)
{
    // An age of 20 gives 0.725. A negative age, from a mark newer than the generation shown, is
    // clamped to full opacity.
    const double t = std::clamp(static_cast<double>(age) / TraceMarks::FadeGenerations, 0.0, 1.0);
    return 1.0 - t * 0.55;
}

void PaintMark(QPainter& painter, Mark mark, const QRect& cell, double opacity)
{
    // The symbol takes the middle ~60 % of the cell, at least 3 pixels.
    const int side = std::max(3, (cell.width() * 3 + 2) / 5) | 1;
    // The side was made odd so that the symbol has a middle pixel: a cell 20 pixels wide gives 13,
    // set in by 3.
    const QRect box(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2, side, side);
    // Opacity, pen and smoothing are changed below; saving them keeps the caller's painter as it
    // was.
    painter.save();
    painter.setOpacity(opacity);
    const int width = std::max(1, (side + 2) / 4);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case Mark::Died:
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    // The square is set in by a sixth on each side, so 13 pixels become 9.
    case Mark::Crushed: painter.fillRect(box.adjusted(side / 6, side / 6, -side / 6, -side / 6), Qt::black); break;
    case Mark::Rescued:
        painter.setRenderHint(QPainter::Antialiasing, side > 5);
        painter.drawEllipse(box.adjusted(0, 0, -1, -1));
        break;
    case Mark::None: break;
    }
    painter.restore();
}

}  // namespace flarvik::paint
