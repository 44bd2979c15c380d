// Selections: copy, cut, paste, move and mirror, never touching the frame.
#include <gtest/gtest.h>

#include "editing/Selection.h"
#include "EditingBoards.h"

using namespace flarvik;
using namespace flarvik::test;
using namespace flarvik::editing;

namespace {

const Picture Board7 = {"#######", "#P#...#", "#F#...#", "#.....#", "#######"};

TEST(Selection, CopyAndPasteLeaveTheFrame)
{
    auto sim = MakeSimulation(Board7);
    // Areas name their first and last cells inclusively, so columns 1 to 2 and rows 1 to 2 give a
    // 2 by 2 clip.
    const CellClip clip = CopyArea(BoardOf(*sim), {1, 1, 2, 2});
    EXPECT_EQ(clip.cols, 2);
    EXPECT_EQ(clip.rows, 2);
    EXPECT_EQ(Drawn(*sim), Board7) << "copying changes nothing";
    // The position given is where the clip's top left cell lands: 'P' goes from (1,1) to (4,2),
    // and the wall at (2,2) to (5,3).
    EXPECT_EQ(PasteClip(BoardOf(*sim), clip, 4, 2), (CellArea{4, 2, 5, 3}));
    EXPECT_EQ(Drawn(*sim), (Picture{"#######", "#P#...#", "#F#.P##", "#...F##", "#######"}))
        << "the column that falls on the frame is left out";
}

TEST(Selection, CutLeavesFloorAndMoveCarriesTheCells)
{
    auto sim = MakeSimulation(Board7);
    const CellClip clip = CutArea(BoardOf(*sim), {0, 0, 2, 2});
    EXPECT_EQ(clip.cols, 3);
    // Clip cells are stored column by column, so column 1, row 1 is at 1 * 3 + 1 = 4, the person
    // without fire.
    EXPECT_EQ(clip.cells[static_cast<std::size_t>(1 * clip.rows + 1)], (Cell{0, 1, WallNone}));
    EXPECT_EQ(Drawn(*sim), (Picture{"#######", "#.....#", "#.....#", "#.....#", "#######"}));

    auto moved = MakeSimulation(Board7);
    // The last two arguments are a shift, not a target: (1,1) moved by 2 and 1 becomes (3,2).
    EXPECT_EQ(MoveArea(BoardOf(*moved), {1, 1, 2, 2}, 2, 1), (CellArea{3, 2, 4, 3}));
    EXPECT_EQ(Drawn(*moved), (Picture{"#######", "#.....#", "#..P#.#", "#..F#.#", "#######"}));
}

TEST(Selection, MirrorsTheInteriorPartOfTheArea)
{
    auto sim = MakeSimulation(Board7);
    // True swaps left and right: column c goes to 6 - c, so the person in column 1 ends in column
    // 5.
    MirrorArea(BoardOf(*sim), {0, 0, 6, 4}, true);
    EXPECT_EQ(Drawn(*sim), (Picture{"#######", "#...#P#", "#...#F#", "#.....#", "#######"}));
    // False swaps top and bottom, working on the result of the first mirror.
    MirrorArea(BoardOf(*sim), {5, 1, 5, 2}, false);
    EXPECT_EQ(Drawn(*sim), (Picture{"#######", "#...#F#", "#...#P#", "#.....#", "#######"}));
}

}  // namespace
