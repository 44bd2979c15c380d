// The board edits of mouse presses and drags, without any window.
#include <gtest/gtest.h>

#include <functional>

#include "board/MouseEditing.h"
#include "support/CellCompare.h"

using namespace flarvik;


namespace {

// Spans count the visible cells plus one margin cell at each end, while c and r count visible
// cells from 0, so the last column is spanCols - 3: for span 52 that is 49. A cell is a corner
// when its column and its row are both first or last, a side when just one of them is, and
// interior otherwise.
TEST(CellClasses, ByPositionAndBoardSize)
{
    struct Case {
        int spanCols, spanRows, c, r;
        CellClass expected;
    };
    // On very small boards one index can be first and last at once. With spans 3 x 6 column 0 is
    // both, so rows 0 and 3 give corners, rows 1 and 2 give sides, and no interior is left.
    const Case cases[] = {
        // default 50 x 50 board
        {52, 52, 0, 0, CellClass::FrameCorner},
        {52, 52, 49, 0, CellClass::FrameCorner},
        {52, 52, 0, 49, CellClass::FrameCorner},
        {52, 52, 49, 49, CellClass::FrameCorner},
        {52, 52, 1, 0, CellClass::FrameSide},
        {52, 52, 0, 48, CellClass::FrameSide},
        {52, 52, 49, 20, CellClass::FrameSide},
        {52, 52, 20, 49, CellClass::FrameSide},
        {52, 52, 1, 1, CellClass::Interior},
        {52, 52, 48, 48, CellClass::Interior},
        // 3 x 3: only the centre is interior
        {5, 5, 1, 1, CellClass::Interior},
        {5, 5, 1, 0, CellClass::FrameSide},
        {5, 5, 2, 1, CellClass::FrameSide},
        {5, 5, 2, 2, CellClass::FrameCorner},
        // one or two cells wide: first and last row are all corners
        {3, 6, 0, 0, CellClass::FrameCorner},
        {3, 6, 0, 3, CellClass::FrameCorner},
        {3, 6, 0, 1, CellClass::FrameSide},
        {4, 6, 1, 0, CellClass::FrameCorner},
        {4, 6, 1, 2, CellClass::FrameSide},
        // two rows high: first and last column are all corners
        {7, 4, 0, 1, CellClass::FrameCorner},
        {7, 4, 2, 1, CellClass::FrameSide},
        {3, 3, 0, 0, CellClass::FrameCorner},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ClassifyCell(k.c, k.r, k.spanCols, k.spanRows), k.expected)
            << "spans " << k.spanCols << "x" << k.spanRows << " cell " << k.c << "," << k.r;
}

// With spans 12 x 7 the last cell is 9,4, and 10,0 and 0,5 are the first ones past the edges.
// Those still have a place in the grid, in the margin, so a bound that is off by one would show up
// as an edited margin cell and not as a crash.
TEST(CellClasses, BoardCellBounds)
{
    struct Case {
        int c, r;
        bool expected;
    };
    const Case cases[] = {{0, 0, true}, {9, 4, true}, {-1, 0, false}, {0, -1, false},
                          {10, 0, false}, {0, 5, false}, {-1, -1, false}};
    for (const Case& k : cases)  // 10 x 5 visible cells
        EXPECT_EQ(IsBoardCell(k.c, k.r, 12, 7), k.expected) << k.c << "," << k.r;
}

TEST(Toggles, ReverseOneFieldOnly)
{
    using Toggle = std::function<void(Cell&)>;
    // Cells are written as Fire, Person, Wall. The before values carry something in the fields a
    // toggle must keep, such as Person 3 under ToggleFire.
    struct Case {
        const char* name;
        Toggle toggle;
        Cell before, after;
    };
    // A person toggle asks only whether the field is zero: 1 and 4 both become 0, and 0 becomes 1.
    // ToggleWall turns solid and hidden alike into none, while ToggleCornerWall swaps solid and
    // hidden and makes an open corner solid, so it never opens a corner.
    const Case cases[] = {
        {"fire on", ToggleFire, {0, 3, WallSolid}, {1, 3, WallSolid}},
        {"fire off", ToggleFire, {1, 0, WallHidden}, {0, 0, WallHidden}},
        {"person on", TogglePerson, {1, 0, WallSolid}, {1, 1, WallSolid}},
        {"unhurt person off", TogglePerson, {0, 1, WallNone}, {0, 0, WallNone}},
        {"burned person off", TogglePerson, {1, 4, WallNone}, {1, 0, WallNone}},
        {"wall on", ToggleWall, {1, 2, WallNone}, {1, 2, WallSolid}},
        {"wall off", ToggleWall, {1, 2, WallSolid}, {1, 2, WallNone}},
        {"hidden wall off", ToggleWall, {0, 0, WallHidden}, {0, 0, WallNone}},
        {"corner solid to hidden", ToggleCornerWall, {1, 1, WallSolid}, {1, 1, WallHidden}},
        {"corner hidden to solid", ToggleCornerWall, {0, 0, WallHidden}, {0, 0, WallSolid}},
        {"open corner to solid", ToggleCornerWall, {0, 2, WallNone}, {0, 2, WallSolid}},
    };
    for (const Case& k : cases) {
        Cell cell = k.before;
        k.toggle(cell);
        EXPECT_EQ(cell, k.after) << k.name;
    }
}

// Letter case and a trailing space both count. A caption that matches neither brush gives Neither,
// and its next caption is "Ogień", so one switch from an unknown caption leads back to a known
// brush.
TEST(Brush, CaptionsComparedExactly)
{
    struct Case {
        std::string_view caption;
        Brush brush;
        std::string_view next;
    };
    const Case cases[] = {
        {"Ogień", Brush::Fire, "Ściany"},   {"Ściany", Brush::Walls, "Ogień"},
        {"ogień", Brush::Neither, "Ogień"}, {"Ogień ", Brush::Neither, "Ogień"},
        {"ŚCIANY", Brush::Neither, "Ogień"}, {"", Brush::Neither, "Ogień"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(BrushFromCaption(k.caption), k.brush) << k.caption;
        EXPECT_EQ(NextBrushCaption(k.caption), k.next) << k.caption;
    }
}

// A 10 x 10 board (spans 12) with one test cell at a time.
class BoardEdit : public ::testing::Test {
protected:
    static constexpr int Span = 12;
    CellGrid cells{};

    // Turns visible coordinates into grid indices: index 0 is the margin, so cell 0,0 is stored at
    // [1][1] and cell 9,9 at [10][10].
    CellRef At(int c, int r) { return cells[c + 1][r + 1]; }
};

struct PressCase {
    const char* name;
    int c, r;
    PressButton button;
    Brush brush;
    Cell before, after;
    // PressEdit returns the mode for the drag that follows, or the mode it was given when the
    // press edits nothing.
    std::int32_t dragMode;  // expected after the press
};

constexpr std::int32_t Unchanged = 77;  // a drag mode no press produces

TEST_F(BoardEdit, PressByClassButtonAndBrush)
{
    const Cell floor{0, 0, WallNone};
    const Cell solid{0, 0, WallSolid};
    const Cell hidden{0, 0, WallHidden};
    const Cell open{0, 0, WallNone};
    // The class of the cell decides first. On the frame the button and the brush make no
    // difference and the result is DragWalls; in the interior the button picks the edit, and the
    // brush matters for the left button alone.
    const PressCase cases[] = {
        // frame corner: every button and brush toggles solid/hidden
        {"corner left fire", 0, 0, PressButton::Left, Brush::Fire, solid, hidden, DragWalls},
        {"corner left walls", 9, 0, PressButton::Left, Brush::Walls, hidden, solid, DragWalls},
        {"corner left neither", 0, 9, PressButton::Left, Brush::Neither, solid, hidden, DragWalls},
        {"corner right", 9, 9, PressButton::Right, Brush::Fire, {0, 1, WallSolid}, {0, 1, WallHidden},
         DragWalls},
        {"corner middle, open", 0, 0, PressButton::Middle, Brush::Fire, open, solid, DragWalls},
        // frame side: every button opens or closes the wall, no person
        {"side left fire", 3, 0, PressButton::Left, Brush::Fire, solid, open, DragWalls},
        {"side left walls", 0, 3, PressButton::Left, Brush::Walls, open, solid, DragWalls},
        {"side left neither", 9, 3, PressButton::Left, Brush::Neither, solid, open, DragWalls},
        {"side right", 3, 9, PressButton::Right, Brush::Fire, solid, open, DragWalls},
        {"side middle", 3, 9, PressButton::Middle, Brush::Walls, open, solid, DragWalls},
        {"side hidden opens", 3, 0, PressButton::Left, Brush::Fire, hidden, open, DragWalls},
        // interior
        {"fire on", 4, 4, PressButton::Left, Brush::Fire, floor, {1, 0, WallNone}, DragFire},
        {"fire off", 4, 4, PressButton::Left, Brush::Fire, {1, 2, WallSolid}, {0, 2, WallSolid}, DragFire},
        {"fire on wall", 4, 4, PressButton::Left, Brush::Fire, {0, 1, WallSolid}, {1, 1, WallSolid},
         DragFire},
        {"wall brush on", 4, 4, PressButton::Left, Brush::Walls, {1, 1, WallNone}, {1, 1, WallSolid},
         DragWalls},
        {"wall brush off", 4, 4, PressButton::Left, Brush::Walls, solid, floor, DragWalls},
        {"unknown brush", 4, 4, PressButton::Left, Brush::Neither, floor, floor, Unchanged},
        {"person on", 4, 4, PressButton::Right, Brush::Fire, {1, 0, WallSolid}, {1, 1, WallSolid},
         DragPersons},
        {"burned person off", 4, 4, PressButton::Right, Brush::Walls, {0, 3, WallNone}, floor,
         DragPersons},
        {"middle no edit", 4, 4, PressButton::Middle, Brush::Fire, {1, 1, WallNone}, {1, 1, WallNone},
         Unchanged},
    };
    for (const PressCase& k : cases) {
        // The grid is shared by all cases, so the start value is written anew each time. Cells
        // left over from earlier cases stay in place.
        At(k.c, k.r) = k.before;
        // Passing Unchanged as the current mode separates "kept the old mode" from "reset to
        // DragNone", which would look the same if DragNone were passed.
        const std::int32_t mode = PressEdit(cells, k.c, k.r, Span, Span, k.button, k.brush, Unchanged);
        EXPECT_EQ(At(k.c, k.r), k.after) << k.name;
        EXPECT_EQ(mode, k.dragMode) << k.name;
    }
}

TEST_F(BoardEdit, PressTouchesOnlyItsCell)
{
    const CellGrid before = cells;
    PressEdit(cells, 4, 5, Span, Span, PressButton::Right, Brush::Fire, DragNone);
    // The fixture starts with a zeroed grid, so putting the pressed cell back to Cell{} must
    // restore the copy taken before. The comparison covers the whole grid, margin and unused
    // columns included, and says nothing about the edit itself.
    At(4, 5) = Cell{};
    EXPECT_TRUE(cells == before);
}

// The mode alone picks the edit here, with no button or brush. Unlike a press, a fire or person
// drag also changes frame cells and leaves their wall as it is. DragWalls still follows the cell
// class: a solid corner turns hidden, a solid side opens.
TEST_F(BoardEdit, MoveByDragMode)
{
    struct Case {
        const char* name;
        int c, r;
        std::int32_t dragMode;
        Cell before, after;
    };
    const Case cases[] = {
        {"fire on corner", 0, 0, DragFire, {0, 0, WallSolid}, {1, 0, WallSolid}},
        {"fire on side", 5, 0, DragFire, {0, 0, WallSolid}, {1, 0, WallSolid}},
        {"fire off interior", 5, 5, DragFire, {1, 1, WallNone}, {0, 1, WallNone}},
        {"person on corner", 9, 9, DragPersons, {0, 0, WallHidden}, {0, 1, WallHidden}},
        {"person off side", 0, 5, DragPersons, {0, 2, WallNone}, {0, 0, WallNone}},
        {"person on interior", 5, 5, DragPersons, {1, 0, WallNone}, {1, 1, WallNone}},
        {"walls corner", 9, 0, DragWalls, {0, 0, WallSolid}, {0, 0, WallHidden}},
        {"walls side", 9, 5, DragWalls, {0, 0, WallSolid}, {0, 0, WallNone}},
        {"walls interior", 5, 5, DragWalls, {1, 1, WallNone}, {1, 1, WallSolid}},
        {"none", 5, 5, DragNone, {1, 1, WallSolid}, {1, 1, WallSolid}},
        {"none on frame", 5, 0, DragNone, {0, 0, WallSolid}, {0, 0, WallSolid}},
    };
    for (const Case& k : cases) {
        At(k.c, k.r) = k.before;
        MoveEdit(cells, k.c, k.r, Span, Span, k.dragMode);
        EXPECT_EQ(At(k.c, k.r), k.after) << k.name;
    }
}

}  // namespace
