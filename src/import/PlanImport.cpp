/*
 * Reduces a picture to a map of dark and light pixels, finds the rectangle that holds the dark
 * ones, and lays a grid of cells over it. Each cell is first measured on its own; only then are
 * walls decided, because thinning a line compares a cell with its neighbours. The frame is closed
 * last, and the finished board is walked to count walls and exits. Failures return false with one
 * line of text and leave the caller's plan untouched.
 */
#include "import/PlanImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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
    // In RGB32 each pixel is one QRgb, which is what the cast of the scan line below relies on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    DarkMap map{rgb.width(), rgb.height(), {}};
    map.dark.resize(static_cast<std::size_t>(map.width) * map.height);
    for (int y = 0; y < map.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < map.width; ++x) {
            const bool below = qGray(line[x]) < threshold;
            // The inequality flips the test when invert is set. At threshold 128, grey 127 is dark
            // and 128 is not; inverted, 128 is dark and 127 is not.
            map.dark[static_cast<std::size_t>(y) * map.width + x] = below != invert ? 1 : 0;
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

// Picks the grid in one of three ways: from the cell size and scale, from the wanted width, or by
// giving the longer side as many cells as fit. A grid that is too large is refused in the first
// two; the third cannot exceed the limit.
bool ChooseGrid(const Extent& e, const ImportOptions& o, Grid& g, std::string& error)
{
    const int w = e.Width();
    const int h = e.Height();
    if (o.cellSize > 0 || o.pxPerMetre > 0) {
        if (!(o.cellSize > 0 && o.pxPerMetre > 0)) {
            error = "--cell-size and --scale go together";
            return false;
        }
        const double pitch = o.cellSize * o.pxPerMetre;
        // Rounds up, so a last, partly covered cell is kept: at 0.5 m and 20 pixels per metre the
        // pitch is 10, and 605 pixels need 61 columns. The tiny subtraction stops a rounding error
        // such as 60.0000000001 from adding a column.
        g = {static_cast<int>(std::ceil(w / pitch - 1e-9)), static_cast<int>(std::ceil(h / pitch - 1e-9)), pitch, pitch};
        if (g.cols > MaxCells || g.rows > MaxCells) {
            // The finest cells that still give at most 100 x 100, rounded up to centimetres.
            const double fits = std::ceil(std::max(w, h) / (MaxCells * o.pxPerMetre) * 100.0) / 100.0;
            error = Format("the plan needs %d x %d cells of %g m; at most %d x %d fit, with cells of at least %.2f m",
                           g.cols, g.rows, o.cellSize, MaxCells, MaxCells, fits);
            return false;
        }
    } else if (o.width > 0) {
        const double pitch = static_cast<double>(w) / o.width;
        // The vertical pitch is filled in further down, once the number of rows has passed the
        // check.
        g = {o.width, std::max(1, static_cast<int>(std::lround(h / pitch))), pitch, 0};
        if (o.width > MaxCells || g.rows > MaxCells) {
            // The widest board whose rows still fit: an extent of 500 x 1000 at width 80 would
            // need 160 rows, and the text offers 50.
            const int fits = std::max(1, std::min(MaxCells, static_cast<int>(std::floor(MaxCells * static_cast<double>(w) / h))));
            error = Format("a width of %d cells needs %d rows; at most %d x %d fit, with a width of at most %d",
                           o.width, g.rows, MaxCells, MaxCells, fits);
            return false;
        }
        // Rows are whole, so the pitch is taken anew to make them fill the height exactly. 800 x
        // 590 at width 40 gives 29.5, rounded to 30 rows of about 19.67 pixels.
        g.pitchY = static_cast<double>(h) / g.rows;
    } else if (w >= h) {
        g.cols = std::min(w, MaxCells);
        // As h is at most w, the rows never outnumber the columns. 1200 x 800 becomes 100 x 67
        // cells.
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
    // All cells are measured before any wall is given up, so the outcome does not depend on the
    // order in which cells are visited.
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
        // The share must be strictly greater, so two cells holding equal parts of a line both stay
        // walls rather than both vanishing.
        return c >= 0 && r >= 0 && c < g.cols && r < g.rows && at(c, r).Wall() && at(c, r).share > share;
    };
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) {
            const Block b = at(c, r);
            bool wall = b.Wall();
            // Cells at least half dark are never thinned. A line with 1 pixel row in one 12 x 12
            // cell and 3 in the cell below has shares of 0.08 and 0.25, so the upper cell is given
            // up.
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
            const bool frame = c == 0 || r == 0 || c == g.cols - 1 || r == g.rows - 1;
            const bool corner = (c == 0 || c == g.cols - 1) && (r == 0 || r == g.rows - 1);
            // Corners are walls even with automatic exits; the count of openings below depends on
            // it.
            if (frame && (corner || !options.autoExits))
                wall = true;
            plan.board.cell[c][r] = wall ? '1' : '0';
        }
    }

    // Around the frame clockwise from the top left corner, which is a wall,
    // so every opening is counted where it begins.
    std::vector<char> ring;
    for (int c = 0; c < g.cols; ++c)
        ring.push_back(plan.board.cell[c][0]);
    for (int r = 1; r < g.rows; ++r)
        ring.push_back(plan.board.cell[g.cols - 1][r]);
    // Each side leaves out the corners already taken, so every frame cell appears once: 10 x 8
    // cells make a ring of 32.
    for (int c = g.cols - 2; c >= 0; --c)
        ring.push_back(plan.board.cell[c][g.rows - 1]);
    for (int r = g.rows - 2; r >= 1; --r)
        ring.push_back(plan.board.cell[0][r]);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (ring[k] == '0') {
            ++plan.exitCells;
            // An opening is counted at its first cell. A stretch 1100101 has 3 exit cells in 2
            // openings.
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
    return Format("%d x %d cells, %d walls, %d %s (%d %s)", plan.board.cols, plan.board.rows, plan.walls, plan.exits,
                  plan.exits == 1 ? "exit" : "exits", plan.exitCells, plan.exitCells == 1 ? "cell" : "cells");
}

}  // namespace flarvik::plan
