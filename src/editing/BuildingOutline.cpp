#include "editing/BuildingOutline.h"

#include <algorithm>

namespace flarvik::editing {

namespace {

// The plan inside a ring of floor as wide as the square, which stands for
// the ground around the building.
struct Padded {
    int pad = 0;
    int width = 0;
    int height = 0;
    std::vector<int> walls;  // walls above and left of (x, y), summed: (width + 1) x (height + 1)

    Padded(const FloorPlan& plan, int side) : pad(side), width(plan.cols + 2 * side), height(plan.rows + 2 * side)
    {
        walls.assign(static_cast<std::size_t>(width + 1) * (height + 1), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int c = x - pad;
                const int r = y - pad;
                const bool wall = c >= 0 && r >= 0 && c < plan.cols && r < plan.rows && !plan.IsFloor(c, r);
                Sum(x + 1, y + 1) = (wall ? 1 : 0) + Sum(x, y + 1) + Sum(x + 1, y) - Sum(x, y);
            }
        }
    }
    int& Sum(int x, int y) { return walls[static_cast<std::size_t>(y) * (width + 1) + x]; }
    // No wall in the square of `side` cells whose top left cell is (x, y).
    bool Clear(int x, int y, int side)
    {
        return Sum(x + side, y + side) - Sum(x, y + side) - Sum(x + side, y) + Sum(x, y) == 0;
    }
};

// The floor cells the moving square covers.
std::vector<std::uint8_t> CoveredFloor(const FloorPlan& plan, int side)
{
    Padded padded(plan, side);
    const int spotsX = padded.width - side + 1;
    const int spotsY = padded.height - side + 1;
    const auto spot = [&](int x, int y) { return static_cast<std::size_t>(y) * spotsX + x; };
    std::vector<std::uint8_t> reached(static_cast<std::size_t>(spotsX) * spotsY, 0);
    // Each square reached adds its cells through the corners of a
    // difference grid; summed, the grid counts the squares over each cell.
    std::vector<int> over(static_cast<std::size_t>(padded.width + 1) * (padded.height + 1), 0);
    const auto add = [&](int x, int y, int v) { over[static_cast<std::size_t>(y) * (padded.width + 1) + x] += v; };
    std::vector<std::pair<int, int>> queue{{0, 0}};
    reached[spot(0, 0)] = 1;
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const auto [x, y] = queue[k];
        add(x, y, 1);
        add(x + side, y, -1);
        add(x, y + side, -1);
        add(x + side, y + side, 1);
        const std::pair<int, int> steps[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : steps) {
            if (nx < 0 || ny < 0 || nx >= spotsX || ny >= spotsY || reached[spot(nx, ny)] != 0)
                continue;
            reached[spot(nx, ny)] = 1;
            if (padded.Clear(nx, ny, side))
                queue.push_back({nx, ny});
        }
    }
    std::vector<std::uint8_t> covered(plan.floor.size(), 0);
    std::vector<int> row(static_cast<std::size_t>(padded.width + 1), 0);  // column sums so far
    for (int y = 0; y < padded.height; ++y) {
        int across = 0;
        for (int x = 0; x < padded.width; ++x) {
            row[x] += over[static_cast<std::size_t>(y) * (padded.width + 1) + x];
            across += row[x];
            const int c = x - side;
            const int r = y - side;
            if (across > 0 && c >= 0 && r >= 0 && c < plan.cols && r < plan.rows)
                covered[plan.Index(c, r)] = 1;
        }
    }
    return covered;
}

}  // namespace

std::vector<std::uint8_t> OutsideFloor(const FloorPlan& plan, int maxDoor)
{
    if (plan.cols <= 0 || plan.rows <= 0)
        return {};
    // A square wider than the plan gets in only where the plan is open on
    // two sides at a corner, as any square does.
    const int side = std::clamp(maxDoor, 1, std::max(plan.cols, plan.rows) + 1) + 1;
    std::vector<std::uint8_t> outside = CoveredFloor(plan, side);

    // Strips of floor the square left along the outline: a group of floor
    // cells joined side by side is outside when each of them touches the
    // outside, or lies on the plan's edge.
    const auto outsideAt = [&](int c, int r) {
        return c < 0 || r < 0 || c >= plan.cols || r >= plan.rows || outside[plan.Index(c, r)] != 0;
    };
    std::vector<std::uint8_t> seen(plan.floor.size(), 0);
    std::vector<std::pair<int, int>> group;
    for (int r0 = 0; r0 < plan.rows; ++r0) {
        for (int c0 = 0; c0 < plan.cols; ++c0) {
            if (!plan.IsFloor(c0, r0) || outside[plan.Index(c0, r0)] != 0 || seen[plan.Index(c0, r0)] != 0)
                continue;
            group.assign(1, {c0, r0});
            seen[plan.Index(c0, r0)] = 1;
            bool strip = true;
            for (std::size_t k = 0; k < group.size(); ++k) {
                const auto [c, r] = group[k];
                bool touches = false;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        touches = touches || outsideAt(c + dc, r + dr);
                strip = strip && touches;
                const std::pair<int, int> steps[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
                for (const auto& [nc, nr] : steps) {
                    if (nc < 0 || nr < 0 || nc >= plan.cols || nr >= plan.rows)
                        continue;
                    const std::size_t i = plan.Index(nc, nr);
                    if (plan.floor[i] != 0 && outside[i] == 0 && seen[i] == 0) {
                        seen[i] = 1;
                        group.push_back({nc, nr});
                    }
                }
            }
            // Marked afterwards, so that one strip does not make its
            // neighbour look like one.
            if (strip)
                for (const auto& [c, r] : group)
                    seen[plan.Index(c, r)] = 2;
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i] == 2)
            outside[i] = 1;
    return outside;
}

}  // namespace flarvik::editing
