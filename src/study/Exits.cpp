#include "study/Exits.h"

#include <algorithm>

namespace flarvik {

namespace {

// A visible cell on the clockwise walk of the frame, with its side and its
// 1-based position along that side.
struct FrameStep {
    int col = 0;  // Cells index
    int row = 0;
    ExitSide side = ExitSide::Top;
    int position = 0;
};

// The frame walked clockwise from the top-left corner, each cell once: a
// cell belongs to the first side that reaches it, which also settles boards
// of one row or one column.
std::vector<FrameStep> FrameWalk(int spanCols, int spanRows)
{
    const int cols = spanCols - 2;
    const int rows = spanRows - 2;
    std::vector<FrameStep> walk;
    if (cols < 1 || rows < 1) {
        return walk;
    }
    std::vector<std::vector<bool>> seen(static_cast<std::size_t>(cols), std::vector<bool>(static_cast<std::size_t>(rows)));
    const auto visit = [&](int c, int r, ExitSide side, int position) {
        if (!seen[c][r]) {
            seen[c][r] = true;
            walk.push_back({c + 1, r + 1, side, position});
        }
    };
    for (int c = 0; c < cols; ++c) visit(c, 0, ExitSide::Top, c + 1);
    for (int r = 0; r < rows; ++r) visit(cols - 1, r, ExitSide::Right, r + 1);
    for (int c = cols - 1; c >= 0; --c) visit(c, rows - 1, ExitSide::Bottom, c + 1);
    for (int r = rows - 1; r >= 0; --r) visit(0, r, ExitSide::Left, r + 1);
    return walk;
}

}  // namespace

const char* SideName(ExitSide side)
{
    switch (side) {
    case ExitSide::Top: return "top";
    case ExitSide::Right: return "right";
    case ExitSide::Bottom: return "bottom";
    case ExitSide::Left: return "left";
    }
    return "";
}

std::string Exit::Name() const
{
    std::string name = SideName(side);
    name += ' ';
    name += std::to_string(first);
    if (last != first) {
        name += '-';
        name += std::to_string(last);
    }
    return name;
}

std::string Exit::Column() const
{
    std::string column = "exit_" + Name();
    std::replace(column.begin(), column.end(), ' ', '_');
    std::replace(column.begin(), column.end(), '-', '_');
    return column;
}

std::vector<Exit> FindExits(const CellGrid& cells, int spanCols, int spanRows)
{
    return ExitMap(cells, spanCols, spanRows).Exits();
}

void ExitMap::Clear()
{
    for (auto& column : index_) {
        column.fill(-1);
    }
}

ExitMap::ExitMap(const CellGrid& cells, int spanCols, int spanRows)
{
    Clear();
    bool open = false;  // the previous step of the walk extends an exit
    ExitSide side = ExitSide::Top;
    for (const FrameStep& step : FrameWalk(spanCols, spanRows)) {
        if (cells[step.col][step.row].Wall != 0) {
            open = false;
            continue;
        }
        if (!open || step.side != side) {
            exits_.push_back({step.side, step.position, step.position});
        }
        Exit& exit = exits_.back();
        exit.first = std::min(exit.first, step.position);
        exit.last = std::max(exit.last, step.position);
        index_[step.col][step.row] = static_cast<std::int16_t>(exits_.size() - 1);
        open = true;
        side = step.side;
    }
}

}  // namespace flarvik
