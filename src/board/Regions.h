#pragma once
// The regions of a board with spans (spanCols, spanRows), each span being the
// number of visible columns (rows) plus 2. All ranges are inclusive:
//   span area    0..spanCols-1 x 0..spanRows-1
//   margin ring  the outermost ring of the span area; never shown or edited
//   frame        the outer wall of the building, the outermost visible ring
//   interior     2..spanCols-3 x 2..spanRows-3, where fire and people live
// The visible area is frame + interior; visible cell (c, r) is Cells[c+1][r+1].

namespace flarvik {

constexpr bool InSpanArea(int i, int j, int spanCols, int spanRows)
{
    return i >= 0 && j >= 0 && i <= spanCols - 1 && j <= spanRows - 1;
}

constexpr bool InMarginRing(int i, int j, int spanCols, int spanRows)
{
    return InSpanArea(i, j, spanCols, spanRows) &&
           (i == 0 || j == 0 || i == spanCols - 1 || j == spanRows - 1);
}

constexpr bool InVisibleArea(int i, int j, int spanCols, int spanRows)
{
    return i >= 1 && j >= 1 && i <= spanCols - 2 && j <= spanRows - 2;
}

constexpr bool InInterior(int i, int j, int spanCols, int spanRows)
{
    return i >= 2 && j >= 2 && i <= spanCols - 3 && j <= spanRows - 3;
}

constexpr bool InFrame(int i, int j, int spanCols, int spanRows)
{
    return InVisibleArea(i, j, spanCols, spanRows) && !InInterior(i, j, spanCols, spanRows);
}

// True on the four lines the frame lies on. Over the whole span area this
// also picks the eight margin cells where those lines cross the margin ring.
constexpr bool OnFrameLine(int i, int j, int spanCols, int spanRows)
{
    return i == 1 || j == 1 || i == spanCols - 2 || j == spanRows - 2;
}

}  // namespace flarvik
