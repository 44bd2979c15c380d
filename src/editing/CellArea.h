#pragma once
// A rectangle of visible cells, corners included, and the board it lies on.

#include <algorithm>

#include "board/Cell.h"

namespace flarvik::editing {

struct CellArea {
    int c0 = 0, r0 = 0;  // top left
    int c1 = -1, r1 = -1;  // bottom right; c1 < c0 is an empty area

    // The rectangle with corners (ca, ra) and (cb, rb) in any order.
    static CellArea Spanning(int ca, int ra, int cb, int rb)
    {
        return {std::min(ca, cb), std::min(ra, rb), std::max(ca, cb), std::max(ra, rb)};
    }
    int Cols() const { return c1 - c0 + 1; }
    int Rows() const { return r1 - r0 + 1; }
    bool Empty() const { return c1 < c0 || r1 < r0; }
    bool Contains(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    bool operator==(const CellArea&) const = default;
};

// The board being edited: the grid and its spans. Visible cell (c, r) is
// cells[c + 1][r + 1].
struct Board {
    CellGrid& cells;
    int spanCols;
    int spanRows;

    int Cols() const { return spanCols - 2; }
    int Rows() const { return spanRows - 2; }
    CellRef At(int c, int r) const { return cells[c + 1][r + 1]; }
    bool IsCell(int c, int r) const { return c >= 0 && r >= 0 && c < Cols() && r < Rows(); }
    bool IsInterior(int c, int r) const { return c >= 1 && r >= 1 && c < Cols() - 1 && r < Rows() - 1; }
    // The interior cells, empty on a board without any.
    CellArea Interior() const { return {1, 1, Cols() - 2, Rows() - 2}; }
    CellArea Clip(const CellArea& a) const
    {
        return {std::max(a.c0, 0), std::max(a.r0, 0), std::min(a.c1, Cols() - 1), std::min(a.r1, Rows() - 1)};
    }
};

}  // namespace flarvik::editing
