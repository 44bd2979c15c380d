/*
 * Lists the wall edits that can be tried on a board, and makes a chosen one on its cells.
 * FindChanges calls one generator for each kind the rules ask for; the generators append to a
 * shared list, which is then filtered by the mask and stripped of repeated cell sets. The frame
 * generators go through SideWalk, so they agree on how positions along a side are numbered. Cells
 * are sorted before a change is stored, because two changes count as the same when their cell
 * lists are equal.
 */
#include "designsearch/Changes.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace flarvik::search {

namespace {

// Visible cells: (col, row) is Cells[col + 1][row + 1].
bool IsWall(const CellGrid& cells, CellPos p)
{
    // The grid keeps one border cell around the visible ones, hence the + 1 here and the spans
    // that are 2 larger than cols and rows elsewhere.
    return cells[p.Col + 1][p.Row + 1].Wall != 0;
}

// One side of the frame without its corners, walked clockwise: the frame
// cell at each step, the interior cell inside it and the 1-based position
// along the side that exits are named by.
struct SideStep {
    CellPos Frame;
    CellPos Inside;
    int Position = 0;
};

// With cols = 5 the top gives columns 1, 2, 3 at positions 2, 3, 4, and the bottom gives the same
// positions falling from 4 to 2. Corners are left out because no interior cell lies straight
// inside them.
std::vector<SideStep> SideWalk(ExitSide side, int cols, int rows)
{
    std::vector<SideStep> steps;
    switch (side) {
    case ExitSide::Top:
        for (int c = 1; c <= cols - 2; ++c)
            steps.push_back({{c, 0}, {c, 1}, c + 1});
        break;
    case ExitSide::Right:
        for (int r = 1; r <= rows - 2; ++r)
            steps.push_back({{cols - 1, r}, {cols - 2, r}, r + 1});
        break;
    case ExitSide::Bottom:
        for (int c = cols - 2; c >= 1; --c)
            steps.push_back({{c, rows - 1}, {c, rows - 2}, c + 1});
        break;
    case ExitSide::Left:
        for (int r = rows - 2; r >= 1; --r)
            steps.push_back({{0, r}, {1, r}, r + 1});
        break;
    }
    return steps;
}

constexpr ExitSide Sides[] = {ExitSide::Top, ExitSide::Right, ExitSide::Bottom, ExitSide::Left};

// A frame cell that an exit may take: a wall now, with floor inside it.
bool CanOpen(const CellGrid& cells, const SideStep& step)
{
    return IsWall(cells, step.Frame) && !IsWall(cells, step.Inside);
}

// Puts a change into its stored form. The bottom and left sides are walked with falling positions,
// so first may be the larger one; min and max put the exit's ends in rising order, and the sort
// does the same for its cells.
Change FrameChange(ChangeKind kind, ExitSide side, std::vector<CellPos> frame, int first, int last)
{
    std::sort(frame.begin(), frame.end());
    return {kind, std::move(frame), Exit{side, std::min(first, last), std::max(first, last)}};
}

void AddExits(const CellGrid& cells, int cols, int rows, int width, std::vector<Change>& out)
{
    for (const ExitSide side : Sides) {
        const std::vector<SideStep> steps = SideWalk(side, cols, rows);
        // Slides a window of width cells along the side: 4 steps and a width of 2 give windows at
        // k = 0, 1 and 2. The sum stays on the left because steps.size() - width would wrap around
        // when the side is shorter than the exit.
        for (std::size_t k = 0; k + static_cast<std::size_t>(width) <= steps.size(); ++k) {
            std::vector<CellPos> frame;
            for (std::size_t d = 0; d < static_cast<std::size_t>(width) && CanOpen(cells, steps[k + d]); ++d) {
                frame.push_back(steps[k + d].Frame);
            }
            // The inner loop stops at the first cell that cannot open, so a short frame means the
            // window does not fit here.
            if (frame.size() == static_cast<std::size_t>(width)) {
                out.push_back(FrameChange(ChangeKind::AddExit, side, std::move(frame), steps[k].Position,
                                          steps[k + static_cast<std::size_t>(width) - 1].Position));
            }
        }
    }
}

// The exits of the board with their cells, in exit order.
std::vector<std::pair<Exit, std::vector<CellPos>>> ExitCells(const CellGrid& cells, int spanCols, int spanRows)
{
    const ExitMap map(cells, spanCols, spanRows);
    std::vector<std::pair<Exit, std::vector<CellPos>>> exits;
    for (const Exit& exit : map.Exits()) {
        exits.push_back({exit, {}});
    }
    for (int r = 0; r < spanRows - 2; ++r) {
        for (int c = 0; c < spanCols - 2; ++c) {
            // At takes grid coordinates and gives an index into Exits(), negative where there is
            // no exit. Scanning row by row leaves the cells of each exit in reading order.
            if (const int e = map.At(c + 1, r + 1); e >= 0) {
                exits[static_cast<std::size_t>(e)].second.push_back({c, r});
            }
        }
    }
    return exits;
}

// Tries one more cell at each end of each exit, whatever width the rules set. An exit at 2 to 3 on
// the top tries position 1, a corner the walk does not contain, and position 4, which would be
// named 2 to 4.
void WidenExits(const CellGrid& cells, int spanCols, int spanRows, std::vector<Change>& out)
{
    const int cols = spanCols - 2;
    const int rows = spanRows - 2;
    for (const Exit& exit : FindExits(cells, spanCols, spanRows)) {
        const std::vector<SideStep> steps = SideWalk(exit.Side, cols, rows);
        for (const int position : {exit.First - 1, exit.Last + 1}) {
            const auto step = std::find_if(steps.begin(), steps.end(),
                                           [position](const SideStep& s) { return s.Position == position; });
            if (step == steps.end() || !CanOpen(cells, *step)) {
                continue;
            }
            // The change is the one cell; the exit it makes is named whole.
            out.push_back(FrameChange(ChangeKind::WidenExit, exit.Side, {step->Frame}, std::min(position, exit.First),
                                      std::max(position, exit.Last)));
        }
    }
}

// Closes an exit as a whole: all its cells go into one change, never a part of them.
void CloseExits(const CellGrid& cells, int spanCols, int spanRows, std::vector<Change>& out)
{
    for (auto& [exit, exitCells] : ExitCells(cells, spanCols, spanRows)) {
        out.push_back(FrameChange(ChangeKind::CloseExit, exit.Side, exitCells, exit.First, exit.Last));
    }
}

// A door of `width` cells through a wall whose cells run across the
// direction (dc, dr) of the passage, starting at `at`: the wall's cells,
// or none when there is no such wall there.
std::vector<CellPos> DoorAt(const CellGrid& cells, int cols, int rows, CellPos at, int dc, int dr, int width)
{
    // The frame does not count as interior, so a door never cuts into it and a passage never
    // starts or ends on it.
    const auto interior = [&](CellPos p) { return p.Col >= 1 && p.Row >= 1 && p.Col <= cols - 2 && p.Row <= rows - 2; };
    std::vector<CellPos> door;
    int thickness = 0;
    for (int k = 0; k < width; ++k) {
        // Along the wall: across the passage.
        const CellPos start{at.Col + k * dr, at.Row + k * dc};
        const CellPos before{start.Col - dc, start.Row - dr};
        // The passage must start from floor. This also fixes the start to the first cell of the
        // wall, so a thick wall is not found again from the cells deeper inside it.
        if (!interior(before) || IsWall(cells, before)) {
            return {};
        }
        int t = 0;
        CellPos p = start;
        // May count one cell past MaxWallThickness, which is enough to tell a block that is too
        // thick from a wall of just that thickness.
        while (interior(p) && IsWall(cells, p) && t <= MaxWallThickness) {
            ++t;
            p = {p.Col + dc, p.Row + dr};
        }
        // Rejects a start that is floor, a block that is too thick, a wall that runs into the
        // frame with no floor behind it, and a door whose lanes differ in thickness.
        if (t == 0 || t > MaxWallThickness || !interior(p) || (k > 0 && t != thickness)) {
            return {};
        }
        thickness = t;
        for (int d = 0; d < t; ++d) {
            door.push_back({start.Col + d * dc, start.Row + d * dr});
        }
    }
    // A downward door is gathered lane by lane: width 2 through a wall 2 thick at (3,4) gives
    // (3,4), (3,5), (4,4), (4,5), which sorts to (3,4), (4,4), (3,5), (4,5).
    std::sort(door.begin(), door.end());
    return door;
}

// A free-standing block can be opened both ways with the same cells, as a single wall cell is at
// width 1; FindChanges drops the second.
void OpenWalls(const CellGrid& cells, int cols, int rows, int width, std::vector<Change>& out)
{
    for (int r = 1; r <= rows - 2; ++r) {
        for (int c = 1; c <= cols - 2; ++c) {
            // A passage downwards (through a wall running left to right),
            // then one to the right.
            for (const auto& [dc, dr] : {std::pair{0, 1}, std::pair{1, 0}}) {
                std::vector<CellPos> door = DoorAt(cells, cols, rows, {c, r}, dc, dr, width);
                if (!door.empty()) {
                    out.push_back({ChangeKind::OpenWall, std::move(door), std::nullopt});
                }
            }
        }
    }
}

}  // namespace

const char* ChangeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::AddExit: return "add-exit";
    case ChangeKind::WidenExit: return "widen-exit";
    case ChangeKind::OpenWall: return "open-wall";
    case ChangeKind::CloseExit: return "close-exit";
    }
    return "";
}

// Compares with ChangeKindName, so a name has one spelling for reading and writing; the match is
// exact, case included.
std::optional<ChangeKind> FindChangeKind(std::string_view name)
{
    for (const ChangeKind kind : ChangeKinds) {
        if (name == ChangeKindName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

CellMask MaskOfBoard(const BoardText& text)
{
    CellMask mask{text.cols, text.rows, std::vector<std::uint8_t>(static_cast<std::size_t>(text.cols * text.rows))};
    for (int c = 0; c < text.cols; ++c) {
        for (int r = 0; r < text.rows; ++r) {
            // The index runs column by column, as CellMask::At reads it. Only '1' forbids a cell;
            // every other character allows it.
            mask.Allowed[static_cast<std::size_t>(c * text.rows + r)] = text.cell[c][r] != '1' ? 1 : 0;
        }
    }
    return mask;
}

std::vector<Change> FindChanges(const CellGrid& cells, int spanCols, int spanRows, const ChangeRules& rules)
{
    const int cols = spanCols - 2;
    const int rows = spanRows - 2;
    std::vector<Change> found;
    if (cols < 3 || rows < 3) {
        return found;  // no interior: nobody to let out
    }
    for (const ChangeKind kind : ChangeKinds) {
        if (!rules.Kinds.Has(kind)) {
            continue;
        }
        switch (kind) {
        case ChangeKind::AddExit: AddExits(cells, cols, rows, rules.WidthCells, found); break;
        case ChangeKind::WidenExit: WidenExits(cells, spanCols, spanRows, found); break;
        case ChangeKind::OpenWall: OpenWalls(cells, cols, rows, rules.WidthCells, found); break;
        case ChangeKind::CloseExit: CloseExits(cells, spanCols, spanRows, found); break;
        }
    }
    std::vector<Change> kept;
    std::set<std::vector<CellPos>> seen;
    for (Change& change : found) {
        // One forbidden cell rejects the whole change; it is not trimmed. At does not check
        // bounds, so the mask must be as large as the board.
        const bool allowed =
            rules.Allowed == nullptr || std::all_of(change.Cells.begin(), change.Cells.end(),
                                                    [&](const CellPos& p) { return rules.Allowed->At(p); });
        // The first change with a given set of cells wins, so the order of ChangeKinds decides its
        // kind. At a width of 1, a cell that could widen an exit is already listed as an added
        // exit when both kinds are asked for.
        if (allowed && seen.insert(change.Cells).second) {
            kept.push_back(std::move(change));
        }
    }
    return kept;
}

void ApplyChange(CellGrid& cells, const Change& change)
{
    // Works in place, so a caller that still needs the old board has to pass a copy.
    for (const CellPos& p : change.Cells) {
        cells[p.Col + 1][p.Row + 1].Wall = change.Opens() ? WallNone : WallSolid;
    }
}

std::string CellsText(const std::vector<CellPos>& cells)
{
    std::string text;
    for (const CellPos& p : cells) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(p.Col) + ":" + std::to_string(p.Row);
    }
    return text;
}

int WidthInCells(double metres, double cellSize)
{
    // A width a hair above whole cells (0.6 m at 0.2 m a cell) is whole cells.
    const double cells = metres / cellSize;
    // The tolerance grows with the width: at 3 cells it is 3e-9, so 3.000000001 cells stay 3,
    // while 2.5 become 3. A width of zero still gives one cell.
    return std::max(1, static_cast<int>(std::ceil(cells - 1e-9 * std::max(1.0, cells))));
}

}  // namespace flarvik::search
