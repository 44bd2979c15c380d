// The candidate changes found on boards drawn as text.

#include <gtest/gtest.h>

#include <algorithm>

#include "designsearch/Changes.h"
#include "study/StudyBoards.h"

namespace flarvik::search {
namespace {

using test::MakeStudyBoard;
using test::Picture;

std::vector<Change> ChangesOf(const Picture& picture, ChangeRules rules)
{
    const auto board = MakeStudyBoard(picture);
    return FindChanges(board->Cells, board->Settings.SpanCols, board->Settings.SpanRows, rules);
}

ChangeRules Only(ChangeKind kind, int width = 2)
{
    ChangeRules rules;
    rules.Kinds = KindSet();
    rules.Kinds.Add(kind);
    rules.WidthCells = width;
    return rules;
}

std::vector<std::string> Texts(const std::vector<Change>& changes)
{
    std::vector<std::string> texts;
    for (const Change& c : changes) {
        std::string text = CellsText(c.Cells);
        if (c.OnFrame) {
            text.append(" ").append(c.OnFrame->Name());
        }
        texts.push_back(text);
    }
    return texts;
}

const Picture Room = {
    "###..###", "#......#", "#......#", "#...#..#", "########",
};

TEST(Changes, AddedExitsRunClockwiseAlongTheFrameWhereFloorIsInsideAndSkipCorners)
{
    // Width 2: the top between the corners, minus the existing exit; the
    // right side; the bottom where column 4's wall is not inside; the left.
    EXPECT_EQ(Texts(ChangesOf(Room, Only(ChangeKind::AddExit))),
              (std::vector<std::string>{"1:0 2:0 top 2-3", "5:0 6:0 top 6-7", "7:1 7:2 right 2-3", "7:2 7:3 right 3-4",
                                        "5:4 6:4 bottom 6-7", "2:4 3:4 bottom 3-4", "1:4 2:4 bottom 2-3",
                                        "0:2 0:3 left 3-4", "0:1 0:2 left 2-3"}));
    EXPECT_EQ(ChangesOf(Room, Only(ChangeKind::AddExit, 7)).size(), 0u);
    EXPECT_EQ(ChangesOf(Room, Only(ChangeKind::AddExit, 1)).size(), 4u + 3 + 5 + 3);
}

TEST(Changes, MirrorPositionsAreKeptApart)
{
    const std::vector<std::string> texts = Texts(ChangesOf(Room, Only(ChangeKind::AddExit)));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1:0 2:0 top 2-3"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "5:0 6:0 top 6-7"), texts.end());
}

TEST(Changes, AnExitWidensByOneCellAtEitherEndAndClosesWhole)
{
    EXPECT_EQ(Texts(ChangesOf(Room, Only(ChangeKind::WidenExit))),
              (std::vector<std::string>{"2:0 top 3-5", "5:0 top 4-6"}));
    EXPECT_EQ(Texts(ChangesOf(Room, Only(ChangeKind::CloseExit))), (std::vector<std::string>{"3:0 4:0 top 4-5"}));
    // An exit at a corner cannot widen past it.
    EXPECT_EQ(Texts(ChangesOf({".####", "#...#", "#####"}, Only(ChangeKind::WidenExit))),
              (std::vector<std::string>{"1:0 top 1-2"}));
}

TEST(Changes, ADoorGoesThroughAStraightWallBetweenTwoFloorAreasThroughItsWholeThickness)
{
    const Picture rooms = {
        "##########", "#........#", "#........#", "####.#####", "####.#####", "#........#", "##########",
    };
    // Two cells thick: a door of width 2 opens four cells; one beside the
    // gap at column 4 and one at column 5 would run into the gap.
    const std::vector<std::string> texts = Texts(ChangesOf(rooms, Only(ChangeKind::OpenWall)));
    EXPECT_EQ(texts, (std::vector<std::string>{"1:3 2:3 1:4 2:4", "2:3 3:3 2:4 3:4", "5:3 6:3 5:4 6:4",
                                               "6:3 7:3 6:4 7:4", "7:3 8:3 7:4 8:4"}));
    // A block thicker than a wall (five cells) is no wall.
    const Picture block = {"#####", "#...#", "#####", "#####", "#####", "#####", "#####", "#...#", "#####"};
    EXPECT_TRUE(ChangesOf(block, Only(ChangeKind::OpenWall, 1)).empty());
    const Picture wall = {"#####", "#...#", "#####", "#####", "#####", "#####", "#...#", "#####"};
    EXPECT_EQ(Texts(ChangesOf(wall, Only(ChangeKind::OpenWall, 3))),
              (std::vector<std::string>{"1:2 2:2 3:2 1:3 2:3 3:3 1:4 2:4 3:4 1:5 2:5 3:5"}));
}

TEST(Changes, ACellSetFoundTwiceIsKeptOnceAndTheMaskLimitsEveryCell)
{
    // A pillar with floor on every side is a door downwards and one to the
    // right, the same cell.
    const Picture pillar = {"#####", "#...#", "#.#.#", "#...#", "#####"};
    EXPECT_EQ(Texts(ChangesOf(pillar, Only(ChangeKind::OpenWall, 1))), (std::vector<std::string>{"2:2"}));

    BoardText maskText;
    maskText.cols = 8;
    maskText.rows = 5;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 5; ++r) {
            maskText.cell[c][r] = (r == 0 && c <= 3) ? '0' : '1';
        }
    }
    const CellMask mask = MaskOfBoard(maskText);
    ChangeRules rules;
    rules.Allowed = &mask;
    // Closing the exit would touch 4:0, outside the mask.
    EXPECT_EQ(Texts(ChangesOf(Room, rules)), (std::vector<std::string>{"1:0 2:0 top 2-3", "2:0 top 3-5"}));
}

TEST(Changes, ApplyingAChangeOpensOrClosesItsWallsOnly)
{
    const auto board = MakeStudyBoard(Room);
    const std::vector<Change> changes =
        FindChanges(board->Cells, board->Settings.SpanCols, board->Settings.SpanRows, ChangeRules{});
    CellGrid cells = board->Cells;
    ApplyChange(cells, changes.front());  // the first added exit
    EXPECT_EQ(cells[2][1].Wall, WallNone);
    EXPECT_EQ(cells[3][1].Wall, WallNone);
    const auto close =
        std::find_if(changes.begin(), changes.end(), [](const Change& c) { return c.Kind == ChangeKind::CloseExit; });
    ApplyChange(cells, *close);
    EXPECT_EQ(cells[4][1].Wall, WallSolid);
    EXPECT_EQ(cells[5][1].Wall, WallSolid);
}

TEST(Changes, AnExitWidthInMetresIsRoundedUpToWholeCells)
{
    struct Case {
        double Metres;
        double CellSize;
        int Cells;
    };
    for (const Case& c : {Case{1.0, 0.5, 2}, Case{1.0, 0.4, 3}, Case{0.6, 0.2, 3}, Case{0.1, 0.5, 1}, Case{2.0, 0.3, 7},
                          Case{1.2, 0.4, 3}}) {
        EXPECT_EQ(WidthInCells(c.Metres, c.CellSize), c.Cells) << c.Metres << " m at " << c.CellSize;
    }
}

TEST(Changes, KindNamesReadBack)
{
    for (const ChangeKind kind : ChangeKinds) {
        EXPECT_EQ(FindChangeKind(ChangeKindName(kind)), kind);
    }
    EXPECT_FALSE(FindChangeKind("add exit"));
}

}  // namespace
}  // namespace flarvik::search
