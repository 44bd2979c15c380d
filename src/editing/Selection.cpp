/*
 * Copies, cuts, pastes, mirrors and moves rectangles of cells by way of a CellClip, which stores
 * them column after column, cell (i, j) at i * rows + j. Copying takes frame cells too, but the
 * writing functions change interior cells only, so the outer wall stays as it is.
 */
#include "editing/Selection.h"

#include <utility>

namespace flarvik::editing {

CellClip CopyArea(const Board& board, const CellArea& area)
{
    const CellArea a = board.Clip(area);
    CellClip clip;
    if (a.Empty())
        return clip;
    clip.cols = a.Cols();
    clip.rows = a.Rows();
    for (int c = a.c0; c <= a.c1; ++c)
        for (int r = a.r0; r <= a.r1; ++r)
            clip.cells.push_back(board.At(c, r));
    return clip;
}

CellClip CutArea(const Board& board, const CellArea& area)
{
    CellClip clip = CopyArea(board, area);
    const CellArea a = board.Clip(area);
    // Frame cells are in the clip but are not cleared on the board.
    for (int c = a.c0; c <= a.c1; ++c)
        for (int r = a.r0; r <= a.r1; ++r)
            if (board.IsInterior(c, r))
                board.At(c, r) = Cell{};
    return clip;
}

CellArea PasteClip(const Board& board, const CellClip& clip, int c, int r)
{
    for (int i = 0; i < clip.cols; ++i)
        for (int j = 0; j < clip.rows; ++j)
            if (board.IsInterior(c + i, r + j))
                board.At(c + i, r + j) = clip.cells[static_cast<std::size_t>(i * clip.rows + j)];
    // The full rectangle of the clip, even where parts of it fell outside the interior and were
    // not written.
    return {c, r, c + clip.cols - 1, r + clip.rows - 1};
}

void MirrorArea(const Board& board, const CellArea& area, bool leftToRight)
{
    // Only the interior part of the area turns, so no frame cell moves.
    const CellArea a = board.Clip(area);
    const CellArea in = board.Interior();
    const CellArea m{std::max(a.c0, in.c0), std::max(a.r0, in.r0), std::min(a.c1, in.c1), std::min(a.r1, in.r1)};
    if (m.Empty())
        return;
    // The cells are read from a copy, since writing in place would overwrite cells still to be
    // read. With 4 columns and leftToRight, column 0 takes column 3 and column 1 takes column 2.
    const CellClip clip = CopyArea(board, m);
    for (int i = 0; i < clip.cols; ++i) {
        for (int j = 0; j < clip.rows; ++j) {
            const int si = leftToRight ? clip.cols - 1 - i : i;
            const int sj = leftToRight ? j : clip.rows - 1 - j;
            board.At(m.c0 + i, m.r0 + j) = clip.cells[static_cast<std::size_t>(si * clip.rows + sj)];
        }
    }
}

CellArea MoveArea(const Board& board, const CellArea& area, int dc, int dr)
{
    // Clipped before the shift, so the target matches the clip's first cell: an area starting at
    // column -2 moved by 3 lands at column 3.
    const CellArea a = board.Clip(area);
    if (a.Empty())
        return a;
    // The source is cleared before pasting; the other way round, the clearing would wipe pasted
    // cells where the two places overlap.
    const CellClip clip = CutArea(board, a);
    return PasteClip(board, clip, a.c0 + dc, a.r0 + dr);
}

}  // namespace flarvik::editing
