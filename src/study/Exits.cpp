#include "study/Exits.h"

#include <algorithm>

namespace flarvik {

namespace {

// A visible cell on the clockwise walk of the frame, with its side and its
// 1-based position along that side.
struct FrameStep {
    int Col = 0;  // Cells index
    int Row = 0;
    ExitSide Side = ExitSide::Top;
    int Position = 0;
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
    std::string name = SideName(Side);
    name += ' ';
    name += std::to_string(First);
    if (Last != First) {
        name += '-';
        name += std::to_string(Last);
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
        if (cells[step.Col][step.Row].Wall != 0) {
            open = false;
            continue;
        }
        if (!open || step.Side != side) {
            exits_.push_back({step.Side, step.Position, step.Position});
        }
        Exit& exit = exits_.back();
        exit.First = std::min(exit.First, step.Position);
        exit.Last = std::max(exit.Last, step.Position);
        index_[step.Col][step.Row] = static_cast<std::int16_t>(exits_.size() - 1);
        open = true;
        side = step.Side;
    }
}

}  // namespace flarvik
