#pragma once
// The exits of a board: maximal runs of open frame cells along one side,
// numbered clockwise from the top-left corner, with their names for tables
// ("top 12-14") and their column names ("exit_top_12_14").

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Cell.h"

namespace flarvik {

enum class ExitSide { Top, Right, Bottom, Left };

const char* SideName(ExitSide side);

struct Exit {
    ExitSide Side = ExitSide::Top;
    int First = 0;  // 1-based positions along the side, first <= last
    int Last = 0;

    std::string Name() const;    // "top 12-14", "right 3"
    std::string Column() const;  // "exit_top_12_14", "exit_right_3"

    bool operator==(const Exit&) const = default;
};

// The exits of the visible area of a board with spans (spanCols, spanRows),
// in clockwise order.
std::vector<Exit> FindExits(const CellGrid& cells, int spanCols, int spanRows);

// Which exit a frame cell belongs to, by Cells index: -1 for none.
class ExitMap {
public:
    ExitMap() { Clear(); }
    // Finds the exits of the board and records the cells of each.
    ExitMap(const CellGrid& cells, int spanCols, int spanRows);

    const std::vector<Exit>& Exits() const { return exits_; }
    int At(int col, int row) const { return index_[col][row]; }

private:
    void Clear();

    std::vector<Exit> exits_;
    std::array<std::array<std::int16_t, GridCapacity>, GridCapacity> index_{};
};

}  // namespace flarvik
