#include "import/PlanImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editing/BuildingOutline.h"

namespace flarvik::plan {

namespace {

// The dark pixels of the picture, row after row.
struct DarkMap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> dark;

    // Does not check its arguments; callers stay within width and height. The index is widened
    // before multiplying so that large pictures do not overflow an int.
    bool At(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

DarkMap FindDark(const QImage& picture, int threshold, bool invert)
{
    // Plans come read as grey levels (import/PlanPicture.h); other pictures
    // are taken as RGB.
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    const QImage rgb = grey ? picture : picture.convertToFormat(QImage::Format_RGB32);
    DarkMap map{rgb.width(), rgb.height(), {}};
    map.dark.resize(static_cast<std::size_t>(map.width) * map.height);
    for (int y = 0; y < map.height; ++y) {
        unsigned char* dark = map.dark.data() + static_cast<std::size_t>(y) * map.width;
        if (grey) {
            const uchar* line = rgb.constScanLine(y);
            for (int x = 0; x < map.width; ++x)
                dark[x] = (line[x] < threshold) != invert ? 1 : 0;
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < map.width; ++x)
                dark[x] = (qGray(line[x]) < threshold) != invert ? 1 : 0;
        }
    }
    return map;
}

struct Extent {
    int x0, y0, x1, y1;  // inclusive
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

bool DarkExtent(const DarkMap& map, Extent& e)
{
    // Starts inside out, so the first dark pixel sets all four sides. If there is none, x1 stays
    // -1, which is how the result is told.
    e = {map.width, map.height, -1, -1};
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            if (map.At(x, y)) {
                e.x0 = std::min(e.x0, x);
                e.y0 = std::min(e.y0, y);
                e.x1 = std::max(e.x1, x);
                e.y1 = std::max(e.y1, y);
            }
    return e.x1 >= 0;
}

// The text is cut at 255 characters. The values go to snprintf as they are, so their types must
// match the format.
std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The board's size and the pixels a cell covers across and down.
struct Grid {
    int cols = 0, rows = 0;
    double pitchX = 1, pitchY = 1;
};

bool ChooseGrid(const Extent& e, const ImportOptions& o, Grid& g, std::string& error)
{
    const int w = e.Width();
    const int h = e.Height();
    // Counts stay doubles until they are known to fit a board: a tiny cell
    // or a picture far taller than wide asks for more cells than an int holds.
    if (o.cellSize > 0 || o.pxPerMetre > 0) {
        if (!(o.cellSize > 0 && o.pxPerMetre > 0)) {
            error = "--cell-size and --scale go together";
            return false;
        }
        const double pitch = o.cellSize * o.pxPerMetre;
        const double cols = std::ceil(w / pitch - 1e-9);
        const double rows = std::ceil(h / pitch - 1e-9);
        if (!(cols <= MaxCells && rows <= MaxCells)) {
            // The finest cells that still give at most 100 x 100, rounded up to centimetres.
            const double fits = std::ceil(std::max(w, h) / (MaxCells * o.pxPerMetre) * 100.0) / 100.0;
            error =
                Format("the plan needs %.0f x %.0f cells of %g m; at most %d x %d fit, with cells of at least %.2f m",
                       cols, rows, o.cellSize, MaxCells, MaxCells, fits);
            return false;
        }
        g = {static_cast<int>(std::max(cols, 0.0)), static_cast<int>(std::max(rows, 0.0)), pitch, pitch};
    } else if (o.width > 0) {
        const double pitch = static_cast<double>(w) / o.width;
        const double rows = std::max(1.0, std::round(h / pitch));
        if (o.width > MaxCells || rows > MaxCells) {
            const double fits = std::clamp(std::floor(MaxCells * static_cast<double>(w) / h), 1.0, double{MaxCells});
            error = Format("a width of %d cells needs %.0f rows; at most %d x %d fit, with a width of at most %.0f",
                           o.width, rows, MaxCells, MaxCells, fits);
            return false;
        }
        g = {o.width, static_cast<int>(rows), pitch, static_cast<double>(h) / rows};
    } else if (w >= h) {
        g.cols = std::min(w, MaxCells);
        g.rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * g.cols / w)));
        g.pitchX = static_cast<double>(w) / g.cols;
        g.pitchY = static_cast<double>(h) / g.rows;
    } else {
        g.rows = std::min(h, MaxCells);
        g.cols = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * g.rows / h)));
        g.pitchX = static_cast<double>(w) / g.cols;
        g.pitchY = static_cast<double>(h) / g.rows;
    }
    if (g.cols < MinCells || g.rows < MinCells) {
        error = Format("the plan gives a board of %d x %d cells; at least %d x %d are needed", g.cols, g.rows,
                       MinCells, MinCells);
        return false;
    }
    return true;
}

// Pixels [from, to) of the extent covered by cell k: never empty.
void Span(int k, double pitch, int origin, int limit, int& from, int& to)
{
    // A cell ends where the next begins: with pitch 2.5 and origin 10, cell 0 takes pixels 10 and
    // 11, cell 1 takes 12 to 14.
    from = origin + static_cast<int>(std::floor(k * pitch));
    to = std::min(limit + 1, origin + static_cast<int>(std::floor((k + 1) * pitch)));
    from = std::min(from, limit);
    // With a pitch below 1, which a width larger than the extent gives, neighbouring cells share a
    // pixel instead of being empty.
    to = std::max(to, from + 1);
}

// What the pixels of one cell hold.
struct Block {
    double share = 0;       // of dark pixels
    bool rowLine = false;   // a pixel row at least half dark
    bool columnLine = false;
    bool Wall() const { return share >= 0.5 || rowLine || columnLine; }
};

// Both sides of the cell must be at least one pixel, which Span ensures; otherwise the share would
// divide by zero.
Block Look(const DarkMap& map, int x0, int x1, int y0, int y1)
{
    const int bw = x1 - x0;
    const int bh = y1 - y0;
    std::vector<int> columnDark(static_cast<std::size_t>(bw), 0);
    int all = 0;
    Block b;
    for (int y = y0; y < y1; ++y) {
        int rowDark = 0;
        for (int x = x0; x < x1; ++x)
            if (map.At(x, y)) {
                ++rowDark;
                ++columnDark[static_cast<std::size_t>(x - x0)];
            }
        all += rowDark;
        // Doubling the count compares with half the width without losing the half: of 5 pixels, 3
        // are enough and 2 are not.
        b.rowLine = b.rowLine || 2 * rowDark >= bw;
    }
    for (const int d : columnDark)
        b.columnLine = b.columnLine || 2 * d >= bh;
    b.share = static_cast<double>(all) / (bw * bh);
    return b;
}

// The widest door in cells.
int MaxDoorCells(const ImportOptions& o, int cols, int rows)
{
    const bool scaled = o.cellSize > 0 && o.pxPerMetre > 0;
    if (!(o.maxDoor > 0))
        return scaled ? static_cast<int>(std::clamp(std::floor(DefaultMaxDoorMetres / o.cellSize + 1e-9), 1.0, 1000.0))
                      : editing::DefaultMaxDoor(cols, rows);
    const double cells = scaled ? o.maxDoor / o.cellSize : o.maxDoor;
    return static_cast<int>(std::clamp(std::floor(cells + 1e-9), 1.0, 1000.0));
}

editing::FloorPlan FloorOf(const BoardText& board)
{
    editing::FloorPlan plan{board.cols, board.rows, {}};
    plan.floor.resize(static_cast<std::size_t>(board.cols) * board.rows);
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            plan.floor[plan.Index(c, r)] = board.cell[c][r] == '0' ? 1 : 0;
    return plan;
}

// Gives each door away from the frame a passage to it through the outside:
// a square as wide as the door moves from the door's mouth to the frame
// along the shortest way, going straight on where it can, and the cells it
// covers become floor.
class DoorPassages {
public:
    DoorPassages(const editing::FloorPlan& floor, const std::vector<std::uint8_t>& outside, ImportedPlan& plan)
        : floor_(floor), outside_(outside), plan_(plan), cols_(floor.cols), rows_(floor.rows)
    {
        // Cells that are not outside, summed above and left of each corner.
        notOut_.assign(static_cast<std::size_t>(cols_ + 1) * (rows_ + 1), 0);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                Sum(c + 1, r + 1) = (Outside(c, r) ? 0 : 1) + Sum(c, r + 1) + Sum(c + 1, r) - Sum(c, r);
    }

    void LeadAll()
    {
        std::vector<std::uint8_t> seen(floor_.floor.size(), 0);
        for (int r0 = 0; r0 < rows_; ++r0) {
            for (int c0 = 0; c0 < cols_; ++c0) {
                if (seen[floor_.Index(c0, r0)] != 0 || !DoorCell(c0, r0))
                    continue;
                // A door's cells join side by side or corner to corner.
                std::vector<Cell> door{{c0, r0}};
                seen[floor_.Index(c0, r0)] = 1;
                bool onFrame = false;
                for (std::size_t k = 0; k < door.size(); ++k) {
                    const auto [c, r] = door[k];
                    onFrame = onFrame || OnFrame(c, r);
                    for (int dc = -1; dc <= 1; ++dc)
                        for (int dr = -1; dr <= 1; ++dr)
                            if (DoorCell(c + dc, r + dr) && seen[floor_.Index(c + dc, r + dr)] == 0) {
                                seen[floor_.Index(c + dc, r + dr)] = 1;
                                door.push_back({c + dc, r + dr});
                            }
                }
                if (!onFrame && Lead(door))  // a door on the frame is an exit already
                    ++plan_.ledDoors;
            }
        }
    }

private:
    struct Cell {
        int c, r;
    };
    static constexpr int Dc[4] = {0, 0, -1, 1};  // down, up, left, right
    static constexpr int Dr[4] = {1, -1, 0, 0};

    bool InPlan(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_; }
    bool Outside(int c, int r) const { return InPlan(c, r) && outside_[floor_.Index(c, r)] != 0; }
    bool OnFrame(int c, int r) const { return c == 0 || r == 0 || c == cols_ - 1 || r == rows_ - 1; }
    int& Sum(int x, int y) { return notOut_[static_cast<std::size_t>(y) * (cols_ + 1) + x]; }
    // Floor of the building beside the outside.
    bool DoorCell(int c, int r) const
    {
        if (!InPlan(c, r) || !floor_.IsFloor(c, r) || Outside(c, r))
            return false;
        for (int d = 0; d < 4; ++d)
            if (Outside(c + Dc[d], r + Dr[d]))
                return true;
        return false;
    }
    // The square of `side` cells at (c, r) lies in the plan and outside.
    bool Clear(int c, int r, int side)
    {
        if (c < 0 || r < 0 || c + side > cols_ || r + side > rows_)
            return false;
        return Sum(c + side, r + side) - Sum(c, r + side) - Sum(c + side, r) + Sum(c, r) == 0;
    }
    bool TouchesFrame(int c, int r, int side) const
    {
        return c == 0 || r == 0 || c + side == cols_ || r + side == rows_;
    }
    void Mark(int c0, int r0, int side)
    {
        for (int c = c0; c < c0 + side; ++c)
            for (int r = r0; r < r0 + side; ++r)
                if (plan_.places[floor_.Index(c, r)] != PlanPlace::Passage) {
                    plan_.places[floor_.Index(c, r)] = PlanPlace::Passage;
                    ++plan_.passageCells;
                }
    }

    bool Lead(const std::vector<Cell>& door)
    {
        // The mouth: the outside beside the door, and the way out of it.
        int c0 = cols_, r0 = rows_, c1 = -1, r1 = -1, heading = -1;
        for (const auto& [c, r] : door)
            for (int d = 0; d < 4; ++d)
                if (Outside(c + Dc[d], r + Dr[d])) {
                    c0 = std::min(c0, c + Dc[d]);
                    c1 = std::max(c1, c + Dc[d]);
                    r0 = std::min(r0, r + Dr[d]);
                    r1 = std::max(r1, r + Dr[d]);
                    heading = heading < 0 ? d : heading;
                }
        const int side = std::max(c1 - c0, r1 - r0) + 1;

        // Moves of the square from each place to one on the frame.
        const int spots = cols_ * rows_;
        std::vector<int> moves(static_cast<std::size_t>(spots), -1);
        std::vector<Cell> queue;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                if (Clear(c, r, side) && TouchesFrame(c, r, side)) {
                    moves[floor_.Index(c, r)] = 0;
                    queue.push_back({c, r});
                }
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const auto [c, r] = queue[k];
            for (int d = 0; d < 4; ++d) {
                const int nc = c + Dc[d], nr = r + Dr[d];
                if (Clear(nc, nr, side) && moves[floor_.Index(nc, nr)] < 0) {
                    moves[floor_.Index(nc, nr)] = moves[floor_.Index(c, r)] + 1;
                    queue.push_back({nc, nr});
                }
            }
        }
        const auto movesAt = [&](int c, int r) { return InPlan(c, r) ? moves[floor_.Index(c, r)] : -1; };

        // The nearest place of the square that holds the whole mouth.
        int c = -1, r = -1;
        for (int sc = c1 - side + 1; sc <= c0; ++sc)
            for (int sr = r1 - side + 1; sr <= r0; ++sr)
                if (movesAt(sc, sr) >= 0 && (c < 0 || movesAt(sc, sr) < movesAt(c, r))) {
                    c = sc;
                    r = sr;
                }
        if (c < 0)
            return false;  // the door's way out is narrower than the door
        for (;;) {
            Mark(c, r, side);
            const int left = movesAt(c, r);
            if (left == 0)
                return true;
            int next = -1;
            for (const int d : {heading, 0, 1, 2, 3})
                if (next < 0 && movesAt(c + Dc[d], r + Dr[d]) == left - 1)
                    next = d;
            if (next < 0)
                return true;  // not reached: a place one move nearer is always beside
            heading = next;
            c += Dc[heading];
            r += Dr[heading];
        }
    }

    const editing::FloorPlan& floor_;
    const std::vector<std::uint8_t>& outside_;
    ImportedPlan& plan_;
    int cols_, rows_;
    std::vector<int> notOut_;
};

// The smallest widest door, above `tried` cells, that leaves the plan some
// floor inside; 0 when none does.
int DoorThatKeepsABuilding(const editing::FloorPlan& floor, int tried)
{
    for (int door = tried + 1; door <= std::max(floor.cols, floor.rows); ++door) {
        const std::vector<std::uint8_t> outside = editing::OutsideFloor(floor, door);
        for (std::size_t i = 0; i < outside.size(); ++i)
            if (floor.floor[i] != 0 && outside[i] == 0)
                return door;
    }
    return 0;
}

}  // namespace

bool ImportPicture(const QImage& picture, const ImportOptions& options, ImportedPlan& out, std::string& error)
{
    if (picture.isNull()) {
        error = "the picture is empty";
        return false;
    }
    if (options.threshold < 0 || options.threshold > 255) {
        error = "the threshold must be 0 to 255";
        return false;
    }
    const DarkMap map = FindDark(picture, options.threshold, options.invert);
    Extent e{};
    if (!DarkExtent(map, e)) {
        error = Format("the picture shows no wall: no pixel is %s than grey %d", options.invert ? "lighter" : "darker",
                       options.threshold);
        return false;
    }
    Grid g;
    if (!ChooseGrid(e, options, g, error))
        return false;

    ImportedPlan plan;
    plan.board.cols = g.cols;
    plan.board.rows = g.rows;
    std::vector<Block> blocks(static_cast<std::size_t>(g.cols * g.rows));
    const auto at = [&](int c, int r) -> Block& { return blocks[static_cast<std::size_t>(c * g.rows + r)]; };
    for (int c = 0; c < g.cols; ++c) {
        int x0 = 0, x1 = 0;
        Span(c, g.pitchX, e.x0, e.x1, x0, x1);
        for (int r = 0; r < g.rows; ++r) {
            int y0 = 0, y1 = 0;
            Span(r, g.pitchY, e.y0, e.y1, y0, y1);
            at(c, r) = Look(map, x0, x1, y0, y1);
        }
    }
    // A thin line that straddles two cells makes both walls; the one that
    // holds less of it is given up, so a line stays one cell thick.
    const auto darker = [&](int c, int r, double share) {
        return c >= 0 && r >= 0 && c < g.cols && r < g.rows && at(c, r).Wall() && at(c, r).share > share;
    };
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) {
            const Block b = at(c, r);
            bool wall = b.Wall();
            if (wall && b.share < 0.5) {
                const bool acrossRow = darker(c, r - 1, b.share) || darker(c, r + 1, b.share);
                const bool acrossColumn = darker(c - 1, r, b.share) || darker(c + 1, r, b.share);
                // Where two such lines meet, the cell goes only when both
                // lines are held more by neighbours.
                if (b.rowLine && b.columnLine)
                    wall = !(acrossRow && acrossColumn);
                else if (b.rowLine)
                    wall = !acrossRow;
                else if (b.columnLine)
                    wall = !acrossColumn;
            }
            const bool corner = (c == 0 || c == g.cols - 1) && (r == 0 || r == g.rows - 1);
            plan.board.cell[c][r] = wall || corner ? '1' : '0';
        }
    }

    // The outside is found with the frame as the picture shows it, so that
    // it is found also when the frame is closed afterwards.
    plan.maxDoorCells = MaxDoorCells(options, g.cols, g.rows);
    const editing::FloorPlan floor = FloorOf(plan.board);
    const std::vector<std::uint8_t> outside = editing::OutsideFloor(floor, plan.maxDoorCells);
    plan.places.assign(floor.floor.size(), PlanPlace::Building);
    bool building = false;
    for (std::size_t i = 0; i < outside.size(); ++i) {
        if (outside[i] != 0)
            plan.places[i] = PlanPlace::Outside;
        building = building || (floor.floor[i] != 0 && outside[i] == 0);
    }
    if (!building && std::find(floor.floor.begin(), floor.floor.end(), 1) != floor.floor.end()) {
        const bool scaled = options.cellSize > 0 && options.pxPerMetre > 0;
        const int keeps = DoorThatKeepsABuilding(floor, plan.maxDoorCells);
        const std::string widest = scaled
                                       ? Format("%g m", plan.maxDoorCells * options.cellSize)
                                       : Format("%d %s", plan.maxDoorCells, plan.maxDoorCells == 1 ? "cell" : "cells");
        error = "all the floor is outside the building: every opening of its outline is wider than a door of " + widest;
        if (keeps > 0)
            error += scaled ? Format("; --max-door %g keeps a building", keeps * options.cellSize)
                            : Format("; --max-door %d keeps a building", keeps);
        out = {};
        out.maxDoorCells = plan.maxDoorCells;
        out.doorKeepingABuilding = keeps;
        return false;
    }
    if (options.autoExits)
        DoorPassages(floor, outside, plan).LeadAll();
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            char& cell = plan.board.cell[c][r];
            switch (plan.Place(c, r)) {
            case PlanPlace::Outside:
                cell = '1';
                ++plan.outsideCells;
                break;
            case PlanPlace::Passage: cell = '0'; break;
            case PlanPlace::Building: break;
            }
            if ((c == 0 || r == 0 || c == g.cols - 1 || r == g.rows - 1) && !options.autoExits)
                cell = '1';
        }
    }

    // Around the frame clockwise from the top left corner, which is a wall,
    // so every opening is counted where it begins.
    std::vector<char> ring;
    for (int c = 0; c < g.cols; ++c)
        ring.push_back(plan.board.cell[c][0]);
    for (int r = 1; r < g.rows; ++r)
        ring.push_back(plan.board.cell[g.cols - 1][r]);
    for (int c = g.cols - 2; c >= 0; --c)
        ring.push_back(plan.board.cell[c][g.rows - 1]);
    for (int r = g.rows - 2; r >= 1; --r)
        ring.push_back(plan.board.cell[0][r]);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (ring[k] == '0') {
            ++plan.exitCells;
            if (k == 0 || ring[k - 1] != '0')
                ++plan.exits;
        }
    }
    for (int c = 0; c < g.cols; ++c)
        for (int r = 0; r < g.rows; ++r)
            plan.walls += plan.board.cell[c][r] == '1' ? 1 : 0;
    out = plan;
    return true;
}

std::string Describe(const ImportedPlan& plan)
{
    std::string text =
        Format("%d x %d cells, %d walls, %d %s (%d %s)", plan.board.cols, plan.board.rows, plan.walls, plan.exits,
               plan.exits == 1 ? "exit" : "exits", plan.exitCells, plan.exitCells == 1 ? "cell" : "cells");
    if (plan.outsideCells > 0)
        text +=
            Format(", %d %s outside the building walled", plan.outsideCells, plan.outsideCells == 1 ? "cell" : "cells");
    if (plan.ledDoors > 0)
        text += Format(", %d %s led to the frame (%d %s)", plan.ledDoors, plan.ledDoors == 1 ? "door" : "doors",
                       plan.passageCells, plan.passageCells == 1 ? "cell" : "cells");
    return text;
}

}  // namespace flarvik::plan
