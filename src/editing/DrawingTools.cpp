/*
 * Every drawing tool works out which cells it covers and passes them to Apply, which holds the
 * rules for each material. Lines and rectangles go through ApplyAt, which drops cells outside the
 * interior, so their shapes may extend past the board; the flood fill stays inside the interior
 * while it searches. SetExits is separate: it writes the frame directly, without Apply.
 */
#include "editing/DrawingTools.h"

#include <cstdlib>

namespace flarvik::editing {

void Apply(CellRef cell, Material material, Stroke stroke)
{
    switch (material) {
    case Material::Walls:
        if (stroke == Stroke::Draw)
            cell = Cell{0, 0, WallSolid};
        else
            cell.Wall = WallNone;
        break;
    case Material::Fire:
        if (stroke == Stroke::Erase)
            cell.Fire = 0;
        else if (cell.Wall == WallNone)
            cell.Fire = 1;
        break;
    case Material::People:
        if (stroke == Stroke::Erase)
            cell.Person = 0;
        else if (cell.Wall == WallNone && cell.Person == 0)
            cell.Person = 1;
        break;
    case Material::Floor:
        cell = Cell{};
        break;
    }
}

void ApplyAt(const Board& board, int c, int r, Material material, Stroke stroke)
{
    if (board.IsInterior(c, r))
        Apply(board.At(c, r), material, stroke);
}

std::vector<CellPos> LineCells(CellPos a, CellPos b)
{
    std::vector<CellPos> cells;
    const int dc = std::abs(b.c - a.c);
    const int dr = -std::abs(b.r - a.r);
    const int sc = a.c < b.c ? 1 : -1;
    const int sr = a.r < b.r ? 1 : -1;
    // The running error decides when to step sideways. From (0, 0) to (3, 1) it starts at 3 - 1 =
    // 2, and the cells are (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dc + dr;
    CellPos p = a;
    for (;;) {
        cells.push_back(p);
        if (p == b)
            break;
        // Taken once, before either step changes err, so both tests see the same error and one
        // pass can move diagonally.
        const int e2 = 2 * err;
        if (e2 >= dr) {
            err += dr;
            p.c += sc;
        }
        if (e2 <= dc) {
            err += dc;
            p.r += sr;
        }
    }
    return cells;
}

void DrawLine(const Board& board, CellPos a, CellPos b, Material material, Stroke stroke)
{
    for (const CellPos p : LineCells(a, b))
        ApplyAt(board, p.c, p.r, material, stroke);
}

void DrawRectangle(const Board& board, const CellArea& area, bool filled, Material material, Stroke stroke)
{
    for (int c = area.c0; c <= area.c1; ++c)
        for (int r = area.r0; r <= area.r1; ++r)
            if (filled || c == area.c0 || c == area.c1 || r == area.r0 || r == area.r1)
                ApplyAt(board, c, r, material, stroke);
}

void FloodFill(const Board& board, int c, int r, Material material, Stroke stroke)
{
    if (!board.IsInterior(c, r))
        return;
    // The kind of the starting cell decides what belongs to the area; fire and people play no part
    // in it.
    const bool wall = board.At(c, r).Wall != WallNone;
    // The area is found first and filled afterwards, so what the fill does
    // to a cell cannot change which cells belong to the area.
    std::vector<bool> seen(static_cast<std::size_t>(board.Cols() * board.Rows()), false);
    std::vector<CellPos> area;
    std::vector<CellPos> todo{{c, r}};
    seen[static_cast<std::size_t>(c * board.Rows() + r)] = true;
    while (!todo.empty()) {
        const CellPos p = todo.back();
        todo.pop_back();
        area.push_back(p);
        const CellPos next[] = {{p.c + 1, p.r}, {p.c - 1, p.r}, {p.c, p.r + 1}, {p.c, p.r - 1}};
        for (const CellPos n : next) {
            // The interior test comes first: it keeps both the grid access and the index into
            // `seen` within range.
            if (!board.IsInterior(n.c, n.r) || (board.At(n.c, n.r).Wall != WallNone) != wall)
                continue;
            auto&& mark = seen[static_cast<std::size_t>(n.c * board.Rows() + n.r)];
            if (mark)
                continue;
            // Marked when queued rather than when taken out, so a cell with several neighbours in
            // the area is queued only once. `mark` is a proxy of vector<bool>, and writing to it
            // sets the bit in `seen`.
            mark = true;
            todo.push_back(n);
        }
    }
    for (const CellPos p : area)
        Apply(board.At(p.c, p.r), material, stroke);
}

void SetExits(const Board& board, const CellArea& area, bool open)
{
    // Clipped first, because a position such as (-1, 0) would otherwise pass the frame test below.
    const CellArea a = board.Clip(area);
    const int lastC = board.Cols() - 1;
    const int lastR = board.Rows() - 1;
    for (int c = a.c0; c <= a.c1; ++c) {
        for (int r = a.r0; r <= a.r1; ++r) {
            const bool sideCol = c == 0 || c == lastC;
            const bool sideRow = r == 0 || r == lastR;
            if (sideCol == sideRow)  // a corner, or not on the frame
                continue;
            board.At(c, r).Wall = open ? WallNone : WallSolid;
            // A closed exit becomes plain wall, so fire and a person standing in it are removed.
            if (!open) {
                board.At(c, r).Fire = 0;
                board.At(c, r).Person = 0;
            }
        }
    }
}

}  // namespace flarvik::editing
