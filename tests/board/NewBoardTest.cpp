/*
 * Runs NewBoard on two grids and checks what it writes and what it leaves alone. One test starts
 * from zeroed grids with the default settings and counts the walls by region. The other fills both
 * grids with junk first, so a cell that was skipped or wrongly written can be told apart, and
 * repeats this for several span sizes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/Cell.h"
#include "board/NewBoard.h"
#include "board/Settings.h"

namespace flarvik {
namespace {

// Every cell of both grids set to something a new board must clear, or must
// leave alone outside the span area.
constexpr Cell kJunk{1, 7, WallHidden};

struct Grids {
    CellGrid cells{};
    CellGrid next{};
    void FillWithJunk()
    {
        for (auto& column : cells) {
            column.fill(kJunk);
        }
        for (auto& column : next) {
            column.fill(kJunk);
        }
    }
};

// A junk cell counts as untouched only if all three fields survived.
bool SameCell(const Cell& a, const Cell& b)
{
    return a.Fire == b.Fire && a.Person == b.Person && a.Wall == b.Wall;
}

TEST(NewBoard, StartUpBoard)
{
    Settings s;
    SetDefaultSettings(s);
    auto g = std::make_unique<Grids>();  // zero, as at program start
    NewBoard(g->cells, g->next, s.SpanCols, s.SpanRows);
    const CellGrid& c = g->cells;

    // Visible cells 1 to 50 along each of the four frame lines; the corners are visited twice.
    for (int k = 1; k <= 50; ++k) {
        EXPECT_EQ(c[k][1].Wall, WallSolid) << k;
        EXPECT_EQ(c[k][50].Wall, WallSolid) << k;
        EXPECT_EQ(c[1][k].Wall, WallSolid) << k;
        EXPECT_EQ(c[50][k].Wall, WallSolid) << k;
    }
    EXPECT_EQ(c[2][2].Wall, WallNone);
    EXPECT_EQ(c[0][1].Wall, WallSolid);
    EXPECT_EQ(c[1][0].Wall, WallSolid);
    EXPECT_EQ(c[0][0].Wall, WallNone);
    EXPECT_EQ(c[0][2].Wall, WallNone);

    int frameWalls = 0;
    int interiorOpen = 0;
    int marginWalls = 0;
    for (int i = 0; i < 52; ++i) {
        for (int j = 0; j < 52; ++j) {
            // The margin is tested first because the frame lines run on into it. Each of the 52 x
            // 52 cells thus falls into one region only.
            const bool margin = i == 0 || j == 0 || i == 51 || j == 51;
            const bool frame = !margin && (i == 1 || j == 1 || i == 50 || j == 50);
            if (margin) {
                marginWalls += c[i][j].Wall != 0;
            } else if (frame) {
                frameWalls += c[i][j].Wall == WallSolid;
            } else {
                interiorOpen += c[i][j].Wall == WallNone;
            }
        }
    }
    // Four sides of 50 cells share four corners: 4 * 50 - 4 = 196.
    EXPECT_EQ(frameWalls, 196);
    EXPECT_EQ(interiorOpen, 48 * 48);
    // Both ends of each frame line lie in the margin, for example [0][1] and [51][1], which makes
    // 4 * 2 = 8.
    EXPECT_EQ(marginWalls, 8);
}

// Over the span area: walls exactly on the four frame lines (which also take
// in eight margin cells), no fire and no people in either grid, NextCells'
// walls untouched. Outside the span area nothing changes.
class NewBoardSpans : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(NewBoardSpans, ClearsTheSpanAreaOnly)
{
    const auto [spanCols, spanRows] = GetParam();
    auto g = std::make_unique<Grids>();
    g->FillWithJunk();
    NewBoard(g->cells, g->next, spanCols, spanRows);

    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            SCOPED_TRACE(testing::Message() << "[" << i << "][" << j << "]");
            const Cell& c = g->cells[i][j];
            const Cell& n = g->next[i][j];
            if (i >= spanCols || j >= spanRows) {
                EXPECT_TRUE(SameCell(c, kJunk));
                EXPECT_TRUE(SameCell(n, kJunk));
                continue;
            }
            const bool frameLine = i == 1 || j == 1 || i == spanCols - 2 || j == spanRows - 2;
            EXPECT_EQ(c.Wall, frameLine ? WallSolid : WallNone);
            EXPECT_EQ(c.Fire, 0);
            EXPECT_EQ(c.Person, 0);
            EXPECT_EQ(n.Fire, 0);
            EXPECT_EQ(n.Person, 0);
            // NextCells keeps its old walls, so the junk value must still be there.
            EXPECT_EQ(n.Wall, kJunk.Wall);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewBoardSpans,
                         ::testing::Values(std::pair{5, 5}, std::pair{52, 52}, std::pair{12, 12},
                                           std::pair{7, 30}, std::pair{102, 102},
                                           std::pair{102, 5}, std::pair{3, 4}));

}  // namespace
}  // namespace flarvik
