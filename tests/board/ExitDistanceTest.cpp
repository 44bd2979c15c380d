#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

#include "board/ExitDistance.h"
#include "board/NewBoard.h"
#include "support/BoardMakers.h"
#include "support/BoardPicture.h"
#include "support/LayeredRelaxation.h"

namespace flarvik {
namespace {

using test::MakeSimulation;

constexpr std::int32_t kUntouched = 0x5EEDBEEF;

// The distance grid with sentinel words on both sides, so writes outside
// indices 0..101 show up.
struct GuardedDistance {
    std::array<std::int32_t, 512> before;
    DistanceGrid grid;
    std::array<std::int32_t, 512> after;

    GuardedDistance()
    {
        before.fill(kUntouched);
        after.fill(kUntouched);
        for (auto& column : grid) {
            column.fill(kUntouched);
        }
    }
    bool GuardsIntact() const
    {
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (before[k] != kUntouched || after[k] != kUntouched) {
                return false;
            }
        }
        return true;
    }
};
static_assert(sizeof(GuardedDistance) == sizeof(DistanceGrid) + 2 * 512 * sizeof(std::int32_t),
              "guards sit right against the grid");

// Compares the span area with the expected table (rows of columns) and checks
// that nothing outside the span area was written.
void ExpectField(const GuardedDistance& d, int spanCols, int spanRows,
                 const std::vector<std::vector<int>>& rows)
{
    ASSERT_EQ(static_cast<int>(rows.size()), spanRows);
    for (int j = 0; j < spanRows; ++j) {
        ASSERT_EQ(static_cast<int>(rows[j].size()), spanCols);
        for (int i = 0; i < spanCols; ++i) {
            EXPECT_EQ(d.grid[i][j], rows[j][i]) << "[" << i << "][" << j << "]";
        }
    }
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            if (i >= spanCols || j >= spanRows) {
                ASSERT_EQ(d.grid[i][j], kUntouched) << "[" << i << "][" << j << "]";
            }
        }
    }
    EXPECT_TRUE(d.GuardsIntact());
}

constexpr int W = -1;  // a wall, always Unreached

TEST(ExitDistance, WorkedExampleWholeSpanArea)
{
    // 6 x 5 visible, exit [1][3], interior walls [3][2] and [3][3].
    auto sim = MakeSimulation({
        "######",
        "#.#..#",
        "..#..#",
        "#....#",
        "######",
    });
    const std::vector<std::vector<int>> expected = {
        {-1, W, -1, -1, -1, -1, W, -1},
        {W, W, W, W, W, W, W, W},
        {2, W, 2, W, 6, 6, W, -1},
        {1, 0, 1, W, 5, 5, W, -1},
        {2, W, 2, 3, 4, 5, W, -1},
        {W, W, W, W, W, W, W, W},
        {-1, W, -1, -1, -1, -1, W, -1},
    };
    auto fast = std::make_unique<GuardedDistance>();
    ComputeExitDistance(sim->Cells, 8, 7, fast->grid);
    ExpectField(*fast, 8, 7, expected);

    // The reference the random boards are checked against agrees as well.
    auto slow = std::make_unique<GuardedDistance>();
    test::LayeredRelaxation(sim->Cells, 8, 7, slow->grid);
    ExpectField(*slow, 8, 7, expected);
}

TEST(ExitDistance, BoardsWithoutReachableExits)
{
    const std::vector<test::Picture> boards = {
        // a new board: no exit at all
        {"#####", "#...#", "#...#", "#...#", "#####"},
        // hidden corners are walls, not exits
        {"H###H", "#...#", "#...#", "#...#", "H###H"},
    };
    for (const auto& picture : boards) {
        auto sim = MakeSimulation(picture);
        auto d = std::make_unique<GuardedDistance>();
        ComputeExitDistance(sim->Cells, 7, 7, d->grid);
        ExpectField(*d, 7, 7, std::vector<std::vector<int>>(7, std::vector<int>(7, -1)));
    }
}

TEST(ExitDistance, CornerExitBoxedInByWalls)
{
    // [1][1] open, its frame neighbours [2][1] and [1][2] walls: the interior
    // [2][2] and the margin cells [0][0], [0][2], [2][0] lie diagonally past a
    // wall, and [0][1], [1][0] are walls.
    auto sim = MakeSimulation({".###", "#..#", "#..#", "####"});
    auto d = std::make_unique<GuardedDistance>();
    ComputeExitDistance(sim->Cells, 6, 6, d->grid);
    std::vector<std::vector<int>> expected(6, std::vector<int>(6, -1));
    expected[1][1] = 0;
    ExpectField(*d, 6, 6, expected);
}

TEST(ExitDistance, CornerOpenHiddenOrSolid)
{
    // The corner [1][1] beside the exit [2][1]: open it is an exit too, a
    // hidden or solid wall it is a wall; nothing else changes.
    const std::vector<std::vector<int>> openCorner = {
        {-1, W, 1, 2, W, -1},
        {W, 0, 0, W, W, W},
        {-1, W, 1, 2, W, -1},
        {-1, W, 2, 2, W, -1},
        {W, W, W, W, W, W},
        {-1, W, -1, -1, W, -1},
    };
    for (const char corner : {'.', 'H', '#'}) {
        SCOPED_TRACE(corner);
        auto sim = MakeSimulation({std::string(1, corner) + ".##", "#..#", "#..#", "####"});
        auto d = std::make_unique<GuardedDistance>();
        ComputeExitDistance(sim->Cells, 6, 6, d->grid);
        auto expected = openCorner;
        expected[1][1] = corner == '.' ? 0 : -1;
        ExpectField(*d, 6, 6, expected);
    }
}

TEST(ExitDistance, WallsTouchingAtCornersCloseADiagonal)
{
    // Walls [3][2] and [2][3] meet at a corner between [2][2] and [3][3].
    const test::Picture closed = {
        "#.###",
        "#.#.#",
        "##..#",
        "#...#",
        "#####",
    };
    auto sim = MakeSimulation(closed);
    auto d = std::make_unique<GuardedDistance>();
    ComputeExitDistance(sim->Cells, 7, 7, d->grid);
    EXPECT_EQ(d->grid[2][2], 1);
    for (const auto& [i, j] : {std::pair{3, 3}, {4, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}) {
        EXPECT_EQ(d->grid[i][j], -1) << "[" << i << "][" << j << "] behind the corner";
    }

    // With a second exit below, the cell behind the corner is reached around
    // the walls: 3 moves, not 2 through the closed diagonal.
    auto around = closed;
    around[4] = "#.###";
    sim = MakeSimulation(around);
    ComputeExitDistance(sim->Cells, 7, 7, d->grid);
    EXPECT_EQ(d->grid[2][4], 1);
    EXPECT_EQ(d->grid[3][4], 2);
    EXPECT_EQ(d->grid[3][3], 3);
    EXPECT_EQ(d->grid[4][2], 4);
}

TEST(ExitDistance, LargestBoardStaysInsideTheGrid)
{
    // Spans 102: the margin at index 101 takes part, nothing beyond is written.
    auto cells = std::make_unique<CellGrid>();  // a heap block of its own
    auto next = std::make_unique<CellGrid>();
    NewBoard(*cells, *next, 102, 102);
    (*cells)[100][50].Wall = WallNone;  // exit on the right frame
    (*cells)[50][100].Wall = WallNone;  // exit on the bottom frame
    auto d = std::make_unique<GuardedDistance>();
    ComputeExitDistance(*cells, 102, 102, d->grid);

    EXPECT_TRUE(d->GuardsIntact());
    EXPECT_EQ(d->grid[100][50], 0);
    EXPECT_EQ(d->grid[101][50], 1);
    EXPECT_EQ(d->grid[101][49], 2);
    EXPECT_EQ(d->grid[101][51], 2);
    EXPECT_EQ(d->grid[101][2], 49);   // along the margin up to the wall at [101][1]
    EXPECT_EQ(d->grid[101][1], -1);
    EXPECT_EQ(d->grid[101][0], -1);
    EXPECT_EQ(d->grid[50][101], 1);
    EXPECT_EQ(d->grid[99][101], 50);  // up to the wall at [100][101]
    EXPECT_EQ(d->grid[101][101], -1);
    EXPECT_EQ(d->grid[99][99], 50);  // exits are entered only straight on

    auto ref = std::make_unique<GuardedDistance>();
    test::LayeredRelaxation(*cells, 102, 102, ref->grid);
    EXPECT_EQ(d->grid, ref->grid);
}

TEST(ExitDistance, SerpentineMatchesTheLayeredRelaxation)
{
    auto cells = std::make_unique<CellGrid>();
    auto next = std::make_unique<CellGrid>();
    test::BuildSerpentine(*cells, *next, 102, 102);
    auto d = std::make_unique<GuardedDistance>();
    auto ref = std::make_unique<GuardedDistance>();
    ComputeExitDistance(*cells, 102, 102, d->grid);
    test::LayeredRelaxation(*cells, 102, 102, ref->grid);
    EXPECT_EQ(d->grid, ref->grid);
    EXPECT_TRUE(d->GuardsIntact());
    // The far end of the last corridor, rows 2, 4, ..., 98, is thousands of
    // moves away: 49 corridors of 98 cells joined by 48 gaps.
    EXPECT_EQ(d->grid[1][2], 0);
    EXPECT_EQ(d->grid[2][2], 1);
    EXPECT_GT(d->grid[2][98], 4000);
}

// Random spans (1 to 100 visible cells each way), walls, exits, hidden
// corners and junk outside the span area, against the plain relaxation.
TEST(ExitDistance, RandomBoardsMatchTheLayeredRelaxation)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> span(3, 102);
    std::uniform_real_distribution<double> density(0.0, 0.5);
    auto cells = std::make_unique<CellGrid>();
    auto next = std::make_unique<CellGrid>();
    auto d = std::make_unique<GuardedDistance>();
    auto ref = std::make_unique<DistanceGrid>();
    for (int board = 0; board < 300; ++board) {
        const int spanCols = span(rng);
        const int spanRows = span(rng);
        test::RandomBoardShape shape;
        shape.wallChance = density(rng);
        shape.exitChance = density(rng) * 0.2;
        test::FillRandomBoard(*cells, *next, spanCols, spanRows, rng, shape);
        // Older values outside the span area, now and then Unreached, which
        // a search running past the span edge would take for unvisited.
        const std::int32_t outside = board % 2 == 0 ? kUntouched : Unreached;
        for (auto& column : d->grid) {
            column.fill(outside);
        }
        ComputeExitDistance(*cells, spanCols, spanRows, d->grid);
        test::LayeredRelaxation(*cells, spanCols, spanRows, *ref);
        for (int i = 0; i < GridCapacity; ++i) {
            for (int j = 0; j < GridCapacity; ++j) {
                const std::int32_t want =
                    i < spanCols && j < spanRows ? (*ref)[i][j] : outside;
                ASSERT_EQ(d->grid[i][j], want)
                    << "board " << board << " spans " << spanCols << "x" << spanRows << " ["
                    << i << "][" << j << "]";
            }
        }
        ASSERT_TRUE(d->GuardsIntact());
    }
}

}  // namespace
}  // namespace flarvik
