/*
 * Paints the board view for the main window by two routes: one cell at a time through the form's
 * own draw-cell handler, or a rectangle of cells composed in a reused image and drawn in one call.
 * ShowCells swaps the grid that the block route reads and repaints at once; the cell route passes
 * on only coordinates.
 */
#include "ui/BoardBlockPainter.h"

#include <QPainter>

#include "paint/BoardPainter.h"
#include "ui/Colors.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/analysis/BoardMapOverlay.h"

BoardBlockPainter::BoardBlockPainter(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("BoardBlockPainter"));
}

void BoardBlockPainter::ShowCells(const flarvik::CellGrid* cells)
{
    // Only the pointer is kept, so the grid must live as long as it is shown. It is set before
    // Refresh because the repaint happens inside that call.
    shown_ = cells;
    form_.StringGrid1->Refresh();
}

void BoardBlockPainter::PaintCell(QPainter& painter, int col, int row, const QRect& rect)
{
    form_.StringGrid1DrawCell(painter, col, row, rect);
}

void BoardBlockPainter::PaintBlock(QPainter& painter, int firstCol, int firstRow, int cols, int rows,
                                   QPoint topLeft, int cellPx, QColor gridLine)
{
    // The colours resolved once per paint, not once per cell.
    const flarvik::paint::BoardColours colours{
        ResolveColor(form_.FireColor).rgb(),   ResolveColor(form_.PersonColor).rgb(),
        ResolveColor(form_.BurningPersonColor).rgb(), ResolveColor(form_.WallColor).rgb(),
        ResolveColor(form_.FloorColor).rgb(),  gridLine.rgb()};
    const flarvik::CellGrid& cells = shown_ != nullptr ? *shown_ : Cells;
    const flarvik::analysis::BoardMapOverlay* map = flarvik::analysis::BoardMapOverlay::Active();
    // The map belongs to the window's own board, so other cells shown in its place keep the plain
    // colours even while a map is active.
    if (map == nullptr || shown_ != nullptr)
        flarvik::paint::PaintCellBlock(block_, cells, colours, firstCol, firstRow, cols, rows, cellPx);
    else
        flarvik::paint::PaintCellBlock(block_, cells, colours, firstCol, firstRow, cols, rows, cellPx,
                                       [map](int col, int row, QRgb own) { return map->ColourAt(col, row, own); });
    // Each cell brings its trailing line: 3 columns of 8-pixel cells take 3 * 9 = 27 pixels.
    const int pitch = cellPx + TStringGrid::GridLine;
    painter.drawImage(topLeft, block_, QRect(0, 0, cols * pitch, rows * pitch));
}
