#pragma once
// The board as the window's board view shows it, painted straight into an
// image: each cell a square of one colour followed by a grid line to its
// right and below it. One scan line is built per row of cells and copied
// down the cell's height, which makes a whole board a few copies of memory
// instead of one painter call per cell.

#include <cstdint>
#include <cstring>

#include <QImage>

#include "board/Cell.h"

namespace flarvik::paint {

// The five colours of the board and the grid lines' colour, resolved.
struct BoardColours {
    QRgb Fire = 0;
    QRgb Person = 0;
    QRgb BurningPerson = 0;
    QRgb Wall = 0;
    QRgb Floor = 0;
    QRgb GridLine = 0;
};

// The colour of a cell: fire and people hide the wall of their cell, a
// person in fire always shows the burning colour, and only a solid wall
// shows the wall colour (a hidden corner looks like floor, as do exits).
inline QRgb CellRgb(std::uint8_t fire, std::int8_t person, std::uint8_t wall, const BoardColours& colours)
{
    if (fire != 0)
        return person != 0 ? colours.BurningPerson : colours.Fire;
    if (person != 0)
        return colours.Person;
    return wall == WallSolid ? colours.Wall : colours.Floor;
}

// Makes `image` at least width x height in RGB32, keeping it when it is
// large enough already, so repeated paints allocate nothing.
void ReserveImage(QImage& image, int width, int height);

// Paints `cols` x `rows` visible cells from (firstCol, firstRow) into the
// top left of `image` (made large enough), each cellPx square with the grid
// line after it: (cellPx + 1) * cols by (cellPx + 1) * rows pixels. Visible
// cell (c, r) is cells[c + 1][r + 1]. `colourOf(col, row, boardColour)`
// gives the colour painted (a map may replace the board's own).
template <class ColourOf>
void PaintCellBlock(QImage& image, const CellGrid& cells, const BoardColours& colours, int firstCol, int firstRow,
                    int cols, int rows, int cellPx, ColourOf&& colourOf)
{
    const int pitch = cellPx + 1;
    const int width = cols * pitch;
    ReserveImage(image, width, rows * pitch);
    const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int r = 0; r < rows; ++r) {
        const int y = r * pitch;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int j = firstRow + r + 1;
        for (int c = 0; c < cols; ++c) {
            const int i = firstCol + c + 1;
            const int at = i * GridCapacity + j;
            const QRgb own = CellRgb(cells.FirePlane.at[at], cells.PersonPlane.at[at], cells.WallPlane.at[at], colours);
            const QRgb colour = colourOf(firstCol + c, firstRow + r, own);
            QRgb* p = line + c * pitch;
            for (int k = 0; k < cellPx; ++k)
                p[k] = colour;
            p[cellPx] = colours.GridLine;
        }
        for (int k = 1; k < cellPx; ++k)
            std::memcpy(image.scanLine(y + k), line, lineBytes);
        auto* grid = reinterpret_cast<QRgb*>(image.scanLine(y + cellPx));
        for (int x = 0; x < width; ++x)
            grid[x] = colours.GridLine;
    }
}

// The same with the board's own colours.
inline void PaintCellBlock(QImage& image, const CellGrid& cells, const BoardColours& colours, int firstCol,
                           int firstRow, int cols, int rows, int cellPx)
{
    PaintCellBlock(image, cells, colours, firstCol, firstRow, cols, rows, cellPx,
                   [](int, int, QRgb own) { return own; });
}

}  // namespace flarvik::paint
