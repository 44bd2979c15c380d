/*
 * Flattens the visible cells into a vector and compares or writes them back, leaving out the
 * margin ring. The three functions must walk the cells in the same order, columns outside and rows
 * inside, because a cell is found by its running position alone: with 3 rows, visible (1, 0) is
 * element 3.
 */
#include "editing/BoardSnapshot.h"

namespace flarvik::editing {

BoardSnapshot TakeSnapshot(const CellGrid& cells, int spanCols, int spanRows)
{
    BoardSnapshot s;
    s.cols = spanCols - 2;
    s.rows = spanRows - 2;
    s.cells.reserve(static_cast<std::size_t>(s.cols) * static_cast<std::size_t>(s.rows));
    for (int c = 0; c < s.cols; ++c)
        for (int r = 0; r < s.rows; ++r)
            s.cells.push_back(cells[c + 1][r + 1]);
    return s;
}

bool SnapshotMatches(const BoardSnapshot& snapshot, const CellGrid& cells, int spanCols, int spanRows)
{
    // Sizes are compared first; on a larger board k would run past the snapshot's last cell.
    if (snapshot.cols != spanCols - 2 || snapshot.rows != spanRows - 2)
        return false;
    std::size_t k = 0;
    for (int c = 0; c < snapshot.cols; ++c)
        for (int r = 0; r < snapshot.rows; ++r)
            if (!(cells[c + 1][r + 1] == snapshot.cells[k++]))
                return false;
    return true;
}

void PlaceSnapshot(const BoardSnapshot& snapshot, CellGrid& cells)
{
    std::size_t k = 0;
    for (int c = 0; c < snapshot.cols; ++c)
        for (int r = 0; r < snapshot.rows; ++r)
            cells[c + 1][r + 1] = snapshot.cells[k++];
}

}  // namespace flarvik::editing
