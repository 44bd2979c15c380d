#pragma once
// The drawing tools: a line, a rectangle (outline or filled), a flood fill
// and a freehand brush, each drawing or erasing one material, and exits
// opened or closed along a stretch of the frame. The drawing tools work on
// interior cells only, the exit tool on the frame only, so drawing a room
// never opens or closes the outer wall by accident.

#include <vector>

#include "editing/CellArea.h"

namespace flarvik::editing {

enum class Material { Walls, Fire, Floor, People };
enum class Stroke { Draw, Erase };

struct CellPos {
    int c = 0, r = 0;
    bool operator==(const CellPos&) const = default;
};

// What one material does to a cell:
//   walls   draw: a plain wall (no fire, nobody); erase: the wall goes
//   fire    draw: fire on a cell without a wall; erase: the fire goes
//   people  draw: an unhurt person on a cell without a wall or person
//           (a person there keeps the burns); erase: the person goes
//   floor   draw and erase alike: open floor, nothing on it
void Apply(CellRef cell, Material material, Stroke stroke);

// Applies to the cell when it is interior.
void ApplyAt(const Board& board, int c, int r, Material material, Stroke stroke);

// The cells of the straight line from a to b, both ends included, each step
// to one of the eight neighbours.
std::vector<CellPos> LineCells(CellPos a, CellPos b);

void DrawLine(const Board& board, CellPos a, CellPos b, Material material, Stroke stroke);
void DrawRectangle(const Board& board, const CellArea& area, bool filled, Material material, Stroke stroke);

// Fills the interior cells 4-connected to (c, r) that are like it: walls
// when it is a wall, cells without a wall otherwise. A room's floor is one
// fill; so is a stretch of wall.
void FloodFill(const Board& board, int c, int r, Material material, Stroke stroke);

// Opens (or closes) the frame cells of the area, corners excepted: a corner
// of the outer wall is never an exit.
void SetExits(const Board& board, const CellArea& area, bool open);

}  // namespace flarvik::editing
