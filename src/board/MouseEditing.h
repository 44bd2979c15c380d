#pragma once
// What a mouse press or a pointer move over the board view does to the board,
// free of any window code. Cells are addressed by their board-view (visible)
// indices c, r; the cell edited is cells[c + 1][r + 1].

#include <cstdint>
#include <string_view>

#include "board/Cell.h"

namespace flarvik {

// What dragging the mouse over the board edits, from a press that edits
// until the next release.
enum : std::int32_t {
    DragNone = 0,
    DragPersons = 1,
    DragFire = 2,
    DragWalls = 3,
};

enum class CellClass { FrameCorner, FrameSide, Interior };

enum class PressButton { Left, Right, Middle };

// The left-button brush, read from the brush button's caption.
enum class Brush { Fire, Walls, Neither };

// Caption texts of the brush button (UTF-8).
inline constexpr std::string_view FireBrushCaption = "Ogień";
inline constexpr std::string_view WallsBrushCaption = "Ściany";

// True when (c, r) is one of the board's visible cells.
bool IsBoardCell(int c, int r, int spanCols, int spanRows);

// Class of a visible cell. On a board one or two cells wide every cell of
// the first and last row is a corner (and likewise for one or two rows).
CellClass ClassifyCell(int c, int r, int spanCols, int spanRows);

// Each toggle reverses one field and leaves the other two alone.
void ToggleFire(CellRef cell);      // 0 -> 1, anything else -> 0
void TogglePerson(CellRef cell);    // 0 -> 1 (unhurt), anything else -> 0
void ToggleWall(CellRef cell);      // 0 -> solid, anything else -> 0
void ToggleCornerWall(CellRef cell);  // solid -> hidden, anything else -> solid

// Exact, case-sensitive comparison: first with the fire caption, then with
// the walls caption.
Brush BrushFromCaption(std::string_view caption);

// The caption after a click on the brush button.
std::string_view NextBrushCaption(std::string_view caption);

// Edits the board cell (c, r) for a press and returns the drag mode that
// follows. A press that edits nothing returns `dragMode` unchanged.
std::int32_t PressEdit(CellGrid& cells, int c, int r, int spanCols, int spanRows, PressButton button,
                       Brush brush, std::int32_t dragMode);

// Edits the board cell (c, r) that the pointer has just entered during a
// drag of kind `dragMode`.
void MoveEdit(CellGrid& cells, int c, int r, int spanCols, int spanRows, std::int32_t dragMode);

}  // namespace flarvik
