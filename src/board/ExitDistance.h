#pragma once
// The exit-distance field: for every open cell of the span area, the least
// number of moves to an exit, where a move goes to one of the eight neighbours,
// never enters a wall and never cuts diagonally past the corner of a wall.

#include <array>
#include <cstdint>

#include "board/Cell.h"

namespace flarvik {

inline constexpr std::int32_t Unreached = -1;
// Larger than any distance a board can hold (102 x 102 cells).
inline constexpr std::int32_t FarDistance = GridCapacity * GridCapacity;

// Indexed [column][row] like CellGrid.
using DistanceGrid = std::array<std::array<std::int32_t, GridCapacity>, GridCapacity>;

// Fills the span area of `distance` from the walls of `cells`: 0 on the
// exits (open cells on the frame lines), n >= 1 on open cells n moves away,
// Unreached on walls and on open cells from which no exit can be reached.
// Reads only the Wall fields inside the span area and writes only the span
// area of `distance`. Breadth-first from the exits; no allocation.
void ComputeExitDistance(const CellGrid& cells, int spanCols, int spanRows, DistanceGrid& distance);

}  // namespace flarvik
