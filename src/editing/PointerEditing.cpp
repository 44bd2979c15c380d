#include "editing/PointerEditing.h"

namespace flarvik::editing {

bool PointerPress(CellGrid& cells, int spanCols, int spanRows, const PointerDrag& drag, int c, int r,
                  PressButton button, Brush brush)
{
    // Stored before the test, so a press off the cells leaves (-1, -1).
    drag.LastCol = c;
    drag.LastRow = r;
    if (!IsBoardCell(c, r, spanCols, spanRows))
        return false;
    drag.DragMode = PressEdit(cells, c, r, spanCols, spanRows, button, brush, drag.DragMode);
    return true;
}

bool PointerMove(CellGrid& cells, int spanCols, int spanRows, const PointerDrag& drag, int c, int r)
{
    if (!IsBoardCell(c, r, spanCols, spanRows))
        return false;
    // A cell is handled once each time the pointer enters it.
    if (c == drag.LastCol && r == drag.LastRow)
        return false;
    drag.LastCol = c;
    drag.LastRow = r;
    MoveEdit(cells, c, r, spanCols, spanRows, drag.DragMode);
    return true;
}

void PointerRelease(const PointerDrag& drag)
{
    drag.DragMode = DragNone;
}

}  // namespace flarvik::editing
