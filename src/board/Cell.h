#pragma once
// One square of the board and the fixed-size grids that hold a board.

#include <array>
#include <cstdint>

namespace flarvik {

// Values of Cell::Wall. Every rule that asks "is this a wall" tests Wall != 0,
// so a hidden corner wall blocks exactly like a solid one; only the board view
// and the corner toggle of mouse editing tell the two apart.
enum : std::uint8_t {
    WallNone = 0,
    WallSolid = 1,
    WallHidden = 2,
};

struct Cell {
    std::uint8_t Fire = 0;   // 0 not burning, 1 burning
    std::int8_t Person = 0;  // 0 nobody; 1 + k: a person burned k times
    std::uint8_t Wall = WallNone;

    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 3, "a cell is three bytes");

// 100 visible cells plus the frame-side margin ring on either side.
inline constexpr int GridCapacity = 102;

// Indexed [column][row]: the first index counts columns from the left edge,
// the second counts rows from the top. Fixed size, so a board of any size
// up to 100 x 100 visible cells uses the low-index corner and nothing is
// ever allocated when the board size changes.
using CellGrid = std::array<std::array<Cell, GridCapacity>, GridCapacity>;

}  // namespace flarvik
