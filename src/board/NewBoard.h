#pragma once
// The new-board operation: an empty board of the current spans, closed by
// its outer wall.

#include "board/Cell.h"

namespace flarvik {

// Clears fire and people in both grids over the span area and walls every
// cell on the frame lines: a board with its outer wall closed (no exit yet)
// and an open interior. Cells outside the span area are left untouched.
void NewBoard(CellGrid& cells, CellGrid& nextCells, int spanCols, int spanRows);

}  // namespace flarvik
