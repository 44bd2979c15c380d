// The drawing tools on small boards drawn as text: what each material does
// to a cell, lines, rectangles, flood fills and exits along the frame.
#include <gtest/gtest.h>

#include <functional>

#include "editing/DrawingTools.h"
#include "EditingBoards.h"

using namespace flarvik;
using namespace flarvik::test;
using namespace flarvik::editing;

namespace {

// Cells go in and come out as characters, so one row covers wall, fire and person together.
// Drawing a wall on '@' must yield '#': a person left behind would read back as 'w', and a fire
// left behind as 'X'.
TEST(Materials, WhatEachDoesToACell)
{
    struct Case {
        char before;
        Material material;
        Stroke stroke;
        char after;
    };
    // A digit is the value of Person and 'P' stands for 1. Drawing people on '3' must therefore
    // leave 3, not reset it to 1, while erasing people sets it to 0 and gives '.'. Floor clears
    // the cell with either stroke, as the last two rows show.
    const Case cases[] = {
        {'.', Material::Walls, Stroke::Draw, '#'},
        {'@', Material::Walls, Stroke::Draw, '#'},  // a wall drawn is a plain wall
        {'#', Material::Walls, Stroke::Erase, '.'},
        {'w', Material::Walls, Stroke::Erase, 'P'},
        {'.', Material::Fire, Stroke::Draw, 'F'},
        {'P', Material::Fire, Stroke::Draw, '@'},
        {'#', Material::Fire, Stroke::Draw, '#'},  // no fire on walls
        {'@', Material::Fire, Stroke::Erase, 'P'},
        {'.', Material::People, Stroke::Draw, 'P'},
        {'F', Material::People, Stroke::Draw, '@'},
        {'3', Material::People, Stroke::Draw, '3'},  // keeps the burns
        {'#', Material::People, Stroke::Draw, '#'},
        {'3', Material::People, Stroke::Erase, '.'},
        {'@', Material::People, Stroke::Erase, 'F'},
        {'@', Material::Floor, Stroke::Draw, '.'},
        {'w', Material::Floor, Stroke::Erase, '.'},
    };
    for (const Case& k : cases) {
        Cell cell;
        DrawCell(cell, k.before);
        Apply(cell, k.material, k.stroke);
        // The enums are cast to int so that a failure message can print them.
        EXPECT_EQ(CellChar(cell), k.after) << k.before << " material " << static_cast<int>(k.material)
                                           << " stroke " << static_cast<int>(k.stroke);
    }
}

// The cells come in drawing order, both ends included, so the line from (2,2) to (0,0) starts at
// (2,2). Equal ends give one cell, not an empty list.
TEST(Lines, StepThroughNeighboursFromEndToEnd)
{
    EXPECT_EQ(LineCells({0, 0}, {3, 0}), (std::vector<CellPos>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(LineCells({2, 2}, {0, 0}), (std::vector<CellPos>{{2, 2}, {1, 1}, {0, 0}}));
    EXPECT_EQ(LineCells({1, 1}, {1, 1}), (std::vector<CellPos>{{1, 1}}));
    // Two columns across and five rows down make max(2, 5) + 1 = 6 cells. The row is the longer
    // direction and advances by exactly 1 per cell, while the column may stay or shift by 1. Which
    // rows take the shift is left open here.
    const std::vector<CellPos> steep = LineCells({0, 0}, {2, 5});
    // Fatal on failure, so back() is never called on an empty list.
    ASSERT_EQ(steep.size(), 6u);
    EXPECT_EQ(steep.back(), (CellPos{2, 5}));
    for (std::size_t k = 1; k < steep.size(); ++k) {
        EXPECT_LE(std::abs(steep[k].c - steep[k - 1].c), 1);
        EXPECT_EQ(steep[k].r - steep[k - 1].r, 1);
    }
}

// One use of a tool: the board before, the call, and the whole board expected after it, so a stray
// change elsewhere also fails the case.
struct ToolCase {
    const char* what;
    Picture before;
    std::function<void(const Board&)> tool;
    Picture after;
};

// The tool gets a Board built over the cells of sim, and its changes are read back from sim
// itself. The simulation must therefore outlive the call.
void Check(const ToolCase& k)
{
    auto sim = MakeSimulation(k.before);
    k.tool(BoardOf(*sim));
    EXPECT_EQ(Drawn(*sim), k.after) << k.what;
}

// Positions are column first, counted from 0 at the top left frame corner, so on this 7 by 5 board
// the interior is columns 1 to 5 and rows 1 to 3. Ends outside the board are accepted: the line
// from column -1 to 7 changes nothing beyond columns 1 to 5.
TEST(Tools, DrawOnTheInteriorOnly)
{
    const Picture empty = {"#######", "#.....#", "#.....#", "#.....#", "#######"};
    // Spanning takes opposite corners in either order: (5,3) and (1,1) cover columns 1 to 5 and
    // rows 1 to 3, whose outline leaves columns 2 to 4 of row 2 free.
    const ToolCase cases[] = {
        {"a line across the frame stops at it", empty,
         [](const Board& b) { DrawLine(b, {-1, 2}, {7, 2}, Material::Walls, Stroke::Draw); },
         {"#######", "#.....#", "#######", "#.....#", "#######"}},
        {"a diagonal line of fire", empty,
         [](const Board& b) { DrawLine(b, {1, 1}, {3, 3}, Material::Fire, Stroke::Draw); },
         {"#######", "#F....#", "#.F...#", "#..F..#", "#######"}},
        {"a rectangle's outline", empty,
         [](const Board& b) { DrawRectangle(b, CellArea::Spanning(5, 3, 1, 1), false, Material::Walls, Stroke::Draw); },
         {"#######", "#######", "##...##", "#######", "#######"}},
        {"a filled rectangle of people, walls left alone",
         {"#######", "#..#..#", "#..#..#", "#.....#", "#######"},
         [](const Board& b) { DrawRectangle(b, {2, 1, 4, 2}, true, Material::People, Stroke::Draw); },
         {"#######", "#.P#P.#", "#.P#P.#", "#.....#", "#######"}},
        {"an eraser of walls over the whole board keeps the frame",
         {"#######", "#.#.#.#", "#.#.#.#", "#.....#", "#######"},
         [](const Board& b) { DrawRectangle(b, {0, 0, 6, 4}, true, Material::Walls, Stroke::Erase); },
         {"#######", "#.....#", "#.....#", "#.....#", "#######"}},
    };
    for (const ToolCase& k : cases)
        Check(k);
}

// The start cell decides what is filled: from a free cell the fill runs through cells without
// walls, from a wall cell through connected walls. A person does not stop it.
TEST(Tools, FloodFillsOneConnectedArea)
{
    const Picture rooms = {"#########", "#..#....#", "#..#.P..#", "####....#", "#..#....#", "#########"};
    // The wall fill from (1,1) covers the 2 by 2 room and stops at the wall in row 3, so the room
    // below stays open. The erasing fill from (3,2) follows column 3 and row 3 but leaves the
    // frame cells they touch standing.
    const ToolCase cases[] = {
        {"fire on the floor of the big room, its person included", rooms,
         [](const Board& b) { FloodFill(b, 6, 1, Material::Fire, Stroke::Draw); },
         {"#########", "#..#FFFF#", "#..#F@FF#", "####FFFF#", "#..#FFFF#", "#########"}},
        {"walls fill the small room and nothing diagonal to it", rooms,
         [](const Board& b) { FloodFill(b, 1, 1, Material::Walls, Stroke::Draw); },
         {"#########", "####....#", "####.P..#", "####....#", "#..#....#", "#########"}},
        {"a stretch of wall erased, up to the frame", rooms,
         [](const Board& b) { FloodFill(b, 3, 2, Material::Floor, Stroke::Draw); },
         {"#########", "#.......#", "#....P..#", "#.......#", "#.......#", "#########"}},
        {"a fill started on the frame does nothing", rooms,
         [](const Board& b) { FloodFill(b, 0, 2, Material::Fire, Stroke::Draw); }, rooms},
    };
    for (const ToolCase& k : cases)
        Check(k);
}

// The opposite of the other tools: here the frame changes and the interior is left alone. Corners
// stay walls even when the area covers them.
TEST(Tools, ExitsAlongTheFrameButNotItsCorners)
{
    const Picture empty = {"######", "#....#", "#....#", "######"};
    // Spanning(6, 0, -1, 0) reaches past both corners, yet just columns 1 to 4 open. The area {0,
    // 0, 2, 3} touches three sides and opens two cells on each. Closing also removes a person
    // standing in the exit, as the 'P' at (0,1) becomes '#'.
    const ToolCase cases[] = {
        {"the top side opened, corners kept", empty,
         [](const Board& b) { SetExits(b, CellArea::Spanning(6, 0, -1, 0), true); },
         {"#....#", "#....#", "#....#", "######"}},
        {"a stretch of the right side", empty,
         [](const Board& b) { SetExits(b, {5, 1, 5, 2}, true); },
         {"######", "#.....", "#.....", "######"}},
        {"interior cells in the area stay", empty,
         [](const Board& b) { SetExits(b, {0, 0, 2, 3}, true); },
         {"#..###", ".....#", ".....#", "#..###"}},
        {"closing makes a plain wall", {"#..###", "P....#", "#....#", "######"},
         [](const Board& b) { SetExits(b, {0, 0, 5, 1}, false); },
         {"######", "#....#", "#....#", "######"}},
    };
    for (const ToolCase& k : cases)
        Check(k);
}

}  // namespace
