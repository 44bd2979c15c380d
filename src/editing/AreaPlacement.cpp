/*
 * Lists the cells of an area that qualify, then draws from that list with a generator seeded
 * afresh on each call. Counting and placing people share one list, so a number worked out from a
 * density fits while board and area stay the same. The list's order and the order of the draws
 * together decide which cells a seed gives; changing either moves the places.
 */
#include "editing/AreaPlacement.h"

#include <cmath>
#include <random>
#include <vector>

#include "editing/BuildingOutline.h"
#include "editing/DrawingTools.h"

namespace flarvik::editing {

namespace {

template <typename Test>
std::vector<CellPos> CellsWhere(const Board& board, const CellArea& area, Test test)
{
    std::vector<CellPos> cells;
    const CellArea in = board.Interior();
    for (int c = std::max(area.c0, in.c0); c <= std::min(area.c1, in.c1); ++c)
        for (int r = std::max(area.r0, in.r0); r <= std::min(area.r1, in.r1); ++r)
            if (test(Cell(board.At(c, r))))
                cells.push_back({c, r});
    return cells;
}

bool FreeForPerson(const Cell& cell) { return cell.Wall == WallNone && cell.Person == 0 && cell.Fire == 0; }

// The cells of the building where a person can be put.
std::vector<CellPos> PlacesForPeople(const Board& board, const CellArea& area)
{
    FloorPlan plan{board.Cols(), board.Rows(), {}};
    plan.floor.resize(static_cast<std::size_t>(plan.cols) * plan.rows);
    for (int r = 0; r < plan.rows; ++r)
        for (int c = 0; c < plan.cols; ++c)
            plan.floor[plan.Index(c, r)] = board.At(c, r).Wall == WallNone ? 1 : 0;
    // Judged on the whole board, frame included, since an opening that leads into the area may lie
    // beyond it.
    const std::vector<std::uint8_t> outside = OutsideFloor(plan, DefaultMaxDoor(plan.cols, plan.rows));
    std::vector<CellPos> cells = CellsWhere(board, area, FreeForPerson);
    std::erase_if(cells, [&](const CellPos& p) { return outside[plan.Index(p.c, p.r)] != 0; });
    return cells;
}

// 0..n-1 from the generator alone: the standard distributions may differ
// between libraries, the generator's numbers do not.
std::size_t Below(std::mt19937& random, std::size_t n)
{
    // The largest value kept, so that each remainder is equally likely: for n = 3 only 4294967295
    // is drawn again. n must not be 0.
    const std::uint32_t limit = std::mt19937::max() - (std::mt19937::max() % n + 1) % n;
    for (;;) {
        const std::uint32_t v = random();
        if (v <= limit)
            return v % n;
    }
}

}  // namespace

int FreeCells(const Board& board, const CellArea& area)
{
    return static_cast<int>(PlacesForPeople(board, area).size());
}

int PlacePeople(const Board& board, const CellArea& area, int count, std::uint32_t seed)
{
    std::vector<CellPos> cells = PlacesForPeople(board, area);
    std::mt19937 random(seed);
    // A negative count is caught before the cast, which would turn it into a huge number and fill
    // every free cell.
    const std::size_t n = count <= 0 ? 0 : std::min(cells.size(), static_cast<std::size_t>(count));
    // The first n of a partial shuffle.
    for (std::size_t k = 0; k < n; ++k) {
        // Draws from position k on, so a cell already taken cannot come up again.
        std::swap(cells[k], cells[k + Below(random, cells.size() - k)]);
        board.At(cells[k].c, cells[k].r).Person = 1;
    }
    return static_cast<int>(n);
}

int PeopleForDensity(const Board& board, const CellArea& area, double percent)
{
    const double p = std::clamp(percent, 0.0, 100.0);
    // Halves round up: 50 per cent of 37 free cells is 18.5, giving 19.
    return static_cast<int>(std::lround(FreeCells(board, area) * p / 100.0));
}

bool PlaceFireAtRandom(const Board& board, const CellArea& area, std::uint32_t seed)
{
    // Unlike people, fire may land outside the building or on an occupied cell.
    const std::vector<CellPos> cells =
        CellsWhere(board, area, [](const Cell& cell) { return cell.Wall == WallNone && cell.Fire == 0; });
    if (cells.empty())
        return false;
    std::mt19937 random(seed);
    const CellPos p = cells[Below(random, cells.size())];
    board.At(p.c, p.r).Fire = 1;
    return true;
}

}  // namespace flarvik::editing
