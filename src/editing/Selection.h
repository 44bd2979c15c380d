#pragma once
// A selected rectangle of cells: copied, cut, pasted, moved and mirrored.
// Only interior cells are ever written, so the outer wall stays as it is
// wherever a piece is pasted.

#include <vector>

#include "editing/CellArea.h"

namespace flarvik::editing {

// Cells taken from a board, column after column: cells[c * rows + r].
struct CellClip {
    int cols = 0;
    int rows = 0;
    std::vector<Cell> cells;

    bool Empty() const { return cols == 0 || rows == 0; }
    bool operator==(const CellClip&) const = default;
};

// The cells of the area (as far as it lies on the board).
CellClip CopyArea(const Board& board, const CellArea& area);

// Copies the area, then makes its interior cells open floor.
CellClip CutArea(const Board& board, const CellArea& area);

// Writes the clip with its top left at (c, r); what falls outside the
// interior is left out. Returns the area the clip covers.
CellArea PasteClip(const Board& board, const CellClip& clip, int c, int r);

// Mirrors the area's interior cells left to right (or top to bottom).
void MirrorArea(const Board& board, const CellArea& area, bool leftToRight);

// Moves the contents of the area by (dc, dr): the area becomes floor and
// its contents land at the new place. Returns the area moved to.
CellArea MoveArea(const Board& board, const CellArea& area, int dc, int dr);

}  // namespace flarvik::editing
