#pragma once
// A board kept as a value: its visible size and every field of its visible
// cells, burn counters and hidden corners included. What an undo step holds.

#include <vector>

#include "board/Cell.h"

namespace flarvik::editing {

struct BoardSnapshot {
    int cols = 0;  // visible columns
    int rows = 0;  // visible rows
    std::vector<Cell> cells;  // column after column, cells[c * rows + r] is visible (c, r)

    bool operator==(const BoardSnapshot&) const = default;
};

BoardSnapshot TakeSnapshot(const CellGrid& cells, int spanCols, int spanRows);

// True when the board holds exactly what the snapshot does.
bool SnapshotMatches(const BoardSnapshot& snapshot, const CellGrid& cells, int spanCols, int spanRows);

// Writes the snapshot's cells over the visible area. The caller has set the
// spans to the snapshot's size + 2 and built a new board there.
void PlaceSnapshot(const BoardSnapshot& snapshot, CellGrid& cells);

}  // namespace flarvik::editing
