#pragma once
// The mouse over the board view without the window: what a press, a move
// and a release of the pointer do to the board and to the drag state. The
// window and the page both hand their pointer events to it, so the rules of
// mouse editing are written once. Cells are the view's visible (c, r); a
// pointer off the board's cells is (-1, -1).

#include <cstdint>

#include "board/MouseEditing.h"

namespace flarvik::editing {

// The drag state the window keeps as DragMode, LastCol and LastRow.
struct PointerDrag {
    std::int32_t& DragMode;
    std::int32_t& LastCol;
    std::int32_t& LastRow;
};

// True when the event handled the cell (c, r): the view selects it and
// repaints it.
bool PointerPress(CellGrid& cells, int spanCols, int spanRows, const PointerDrag& drag, int c, int r,
                  PressButton button, Brush brush);
bool PointerMove(CellGrid& cells, int spanCols, int spanRows, const PointerDrag& drag, int c, int r);
void PointerRelease(const PointerDrag& drag);

}  // namespace flarvik::editing
