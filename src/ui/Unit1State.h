#pragma once
// The module-level storage of Unit1: the program's single board, its
// next-generation buffer, the exit-distance field and the interaction state.
// Fixed size, zero at program start, alive for the whole program. Defined in
// Unit1.cpp; the core functions receive them by reference.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/MouseEditing.h"

extern flarvik::CellGrid Cells;
extern flarvik::CellGrid NextCells;
extern flarvik::DistanceGrid ExitDistance;

// What dragging the mouse over the board does: one of the drag modes.
using flarvik::DragFire;
using flarvik::DragNone;
using flarvik::DragPersons;
using flarvik::DragWalls;

extern std::int32_t DragMode;
extern std::int32_t LastCol;  // board-view column of the cell last handled by the mouse
extern std::int32_t LastRow;  // board-view row of the cell last handled by the mouse
extern bool StopRequested;    // set when STOP is pressed during a run
