#pragma once
// The building on a board: the floor its outline encloses. Floor reached
// from beyond the board through an opening wider than a door lies outside
// the building; an opening no wider than a door is a door and keeps what
// lies behind it inside. The plan import walls the outside, the placement
// puts people inside only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flarvik::editing {

// The widest door in cells when nothing gives a scale: 3 m in cells of
// 0.5 m, and an eighth of the board's longer side when that is more, so
// that a plan drawn finer does not lose its doors.
inline constexpr int DefaultMaxDoorCells = 6;
inline int DefaultMaxDoor(int cols, int rows)
{
    const int eighth = ((cols > rows ? cols : rows) + 4) / 8;
    return eighth > DefaultMaxDoorCells ? eighth : DefaultMaxDoorCells;
}

// A rectangle of cells, row after row: 1 where there is floor, 0 a wall.
struct FloorPlan {
    int cols = 0;
    int rows = 0;
    std::vector<std::uint8_t> floor;

    std::size_t Index(int c, int r) const { return static_cast<std::size_t>(r) * cols + c; }
    bool IsFloor(int c, int r) const { return floor[Index(c, r)] != 0; }
};

// 1 on every floor cell outside the building, 0 elsewhere, in the plan's
// order. A square of maxDoor + 1 cells moves in from beyond the rectangle
// over floor alone, so it passes no opening of maxDoor cells or fewer;
// what it covers is outside. So is a strip it leaves along the outline
// whose every cell touches the outside (a notch in the outer face of a
// wall), which leads nowhere.
std::vector<std::uint8_t> OutsideFloor(const FloorPlan& plan, int maxDoor);

}  // namespace flarvik::editing
