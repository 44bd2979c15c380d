// Exits found on drawn boards: runs of open frame cells, split at the
// corners by the clockwise walk, named by side and positions.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "study/Exits.h"
#include "support/BoardPicture.h"

namespace flarvik {
namespace {

// Keeps the exits in the order FindExits gives them, so a comparison checks the walk's order as
// well as the names.
std::vector<std::string> Names(const test::Picture& picture)
{
    const auto sim = test::MakeSimulation(picture);
    std::vector<std::string> names;
    for (const Exit& exit : FindExits(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows)) {
        names.push_back(exit.Name());
    }
    return names;
}

struct ExitCase {
    const char* What;
    test::Picture Board;
    std::vector<std::string> Names;
};

class ExitsOfBoard : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitsOfBoard, AreFoundClockwise)
{
    EXPECT_EQ(Names(GetParam().Board), GetParam().Names);
}

// Positions count from 1, from the left along the top and bottom and from the top along the other
// two sides, even where the walk runs the other way. A corner goes to the side that reaches it
// first: the open 3 x 3 frame has 8 cells, shared out as 3, 2, 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Boards, ExitsOfBoard,
    ::testing::Values(
        ExitCase{"no exit", {"#####", "#...#", "#####"}, {}},
        ExitCase{"one cell on each side",
                 {"##.##", "#...#", "....#", "#....", "#####", "###.#"},
                 {"top 3", "right 4", "bottom 4", "left 3"}},
        ExitCase{"a run along the top", {"#...#", "#...#", "#####"}, {"top 2-4"}},
        ExitCase{"the top-right corner belongs to the top, the cells below it to the right",
                 {"###..", "#....", "#...#", "#####"}, {"top 4-5", "right 2"}},
        ExitCase{"the bottom-right corner belongs to the right",
                 {"#####", "#...#", "#....", "###.."}, {"right 3-4", "bottom 4"}},
        ExitCase{"the bottom-left corner belongs to the bottom, the top-left to the top",
                 {".####", "....#", "#...#", "..###"}, {"top 1", "bottom 1-2", "left 2"}},
        ExitCase{"a hidden corner is a wall", {"H..#", "#..#", "####"}, {"top 2-3"}},
        ExitCase{"an open frame all round", {"...", "...", "..."}, {"top 1-3", "right 2-3", "bottom 1-2", "left 2"}},
        ExitCase{"one row", {"#..#."}, {"top 2-3", "top 5"}},
        ExitCase{"one column", {".", ".", "#", "."}, {"top 1", "right 2", "right 4"}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "one row" becomes
        // "one_row". Two descriptions must not differ in punctuation alone, or their names would
        // clash.
        std::string name;
        for (const char c : std::string(info.param.What)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(Exits, ColumnNamesTurnBlanksAndDashesIntoUnderscores)
{
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Exit{ExitSide::Top, 12, 14}.Column()), "exit_top_12_14");
    EXPECT_EQ((Exit{ExitSide::Right, 3, 3}.Column()), "exit_right_3");
    EXPECT_EQ((Exit{ExitSide::Bottom, 3, 7}.Name()), "bottom 3-7");
}

TEST(Exits, MapTellsTheExitOfEveryFrameCell)
{
    const auto sim = test::MakeSimulation({"##..#", "#...#", ".####"});
    const ExitMap map(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows);
    ASSERT_EQ(map.Exits().size(), 2u);
    // At takes coordinates one higher than the picture's, counted from 0, and answers with the
    // exit's number in clockwise order, or -1 where there is none.
    EXPECT_EQ(map.At(3, 1), 0);  // visible (2, 0)
    EXPECT_EQ(map.At(4, 1), 0);
    EXPECT_EQ(map.At(1, 3), 1);  // the bottom-left corner
    EXPECT_EQ(map.At(2, 2), -1);  // interior
    EXPECT_EQ(map.At(1, 1), -1);  // wall
}

}  // namespace
}  // namespace flarvik
