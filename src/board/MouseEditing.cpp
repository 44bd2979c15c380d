/*
 * Turns a press or pointer move on a visible cell into a change of one of its three fields.
 * PressEdit picks the field from the cell's class, the button and the brush, and returns a drag
 * mode; handing that value to MoveEdit makes the cells entered later change in the same way. Both
 * index the grid without a bounds check, so (c, r) must already satisfy IsBoardCell.
 */
#include "board/MouseEditing.h"

namespace flarvik {

namespace {

CellRef At(CellGrid& cells, int c, int r) { return cells[c + 1][r + 1]; }

}  // namespace

bool IsBoardCell(int c, int r, int spanCols, int spanRows)
{
    return c >= 0 && r >= 0 && c <= spanCols - 3 && r <= spanRows - 3;
}

CellClass ClassifyCell(int c, int r, int spanCols, int spanRows)
{
    // With spans of 52 the visible indices run 0..49, so (0, 49) is a corner, (0, 7) a side and
    // (1, 1) interior.
    const int lastCol = spanCols - 3;
    const int lastRow = spanRows - 3;
    const bool onSideColumn = c == 0 || c == lastCol;
    const bool onSideRow = r == 0 || r == lastRow;
    if (onSideColumn && onSideRow)
        return CellClass::FrameCorner;
    if (onSideColumn || onSideRow)
        return CellClass::FrameSide;
    return CellClass::Interior;
}

void ToggleFire(CellRef cell) { cell.Fire = cell.Fire == 0 ? 1 : 0; }

void TogglePerson(CellRef cell) { cell.Person = cell.Person == 0 ? 1 : 0; }

void ToggleWall(CellRef cell) { cell.Wall = cell.Wall == WallNone ? WallSolid : WallNone; }

// A corner is never left open: solid and hidden alternate, and an open corner turns solid first.
void ToggleCornerWall(CellRef cell) { cell.Wall = cell.Wall == WallSolid ? WallHidden : WallSolid; }

Brush BrushFromCaption(std::string_view caption)
{
    if (caption == FireBrushCaption)
        return Brush::Fire;
    if (caption == WallsBrushCaption)
        return Brush::Walls;
    return Brush::Neither;
}

std::string_view NextBrushCaption(std::string_view caption)
{
    return caption == FireBrushCaption ? WallsBrushCaption : FireBrushCaption;
}

std::int32_t PressEdit(CellGrid& cells, int c, int r, int spanCols, int spanRows, PressButton button,
                       Brush brush, std::int32_t dragMode)
{
    const CellRef cell = At(cells, c, r);
    // The class comes first: on the frame every button edits the wall.
    switch (ClassifyCell(c, r, spanCols, spanRows)) {
    case CellClass::FrameCorner:
        ToggleCornerWall(cell);
        return DragWalls;
    case CellClass::FrameSide:
        ToggleWall(cell);
        return DragWalls;
    case CellClass::Interior:
        break;
    }
    // Reached by interior cells only. A middle press, or a left press with neither brush, edits
    // nothing and keeps the current drag mode.
    switch (button) {
    case PressButton::Left:
        if (brush == Brush::Fire) {
            ToggleFire(cell);
            return DragFire;
        }
        if (brush == Brush::Walls) {
            ToggleWall(cell);
            return DragWalls;
        }
        return dragMode;
    case PressButton::Right:
        TogglePerson(cell);
        return DragPersons;
    case PressButton::Middle:
        return dragMode;
    }
    return dragMode;
}

void MoveEdit(CellGrid& cells, int c, int r, int spanCols, int spanRows, std::int32_t dragMode)
{
    const CellRef cell = At(cells, c, r);
    switch (dragMode) {
    case DragFire:
        ToggleFire(cell);
        break;
    case DragPersons:
        TogglePerson(cell);
        break;
    case DragWalls:
        // Classified again for each cell entered, so a wall drag that runs into a corner swaps
        // solid and hidden there instead of opening it.
        if (ClassifyCell(c, r, spanCols, spanRows) == CellClass::FrameCorner)
            ToggleCornerWall(cell);
        else
            ToggleWall(cell);
        break;
    default:
        break;
    }
}

}  // namespace flarvik
