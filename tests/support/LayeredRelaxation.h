#pragma once
// The exit-distance field by plain layered relaxation: the slow, obviously
// correct method that the breadth-first search is checked and timed against.
// Pass after pass over the span area, every cell holding level - 1 gives
// level to each unnumbered neighbour it may move to.

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/Regions.h"

namespace flarvik::test {

inline bool MoveAllowed(const CellGrid& cells, int spanCols, int spanRows, int i, int j, int di,
                        int dj)
{
    const int ni = i + di;
    const int nj = j + dj;
    if (!InSpanArea(ni, nj, spanCols, spanRows)) {
        return false;
    }
    if (cells[ni][nj].Wall != WallNone) {
        return false;
    }
    if (di != 0 && dj != 0) {
        return cells[ni][j].Wall == WallNone && cells[i][nj].Wall == WallNone;
    }
    return true;
}

inline void LayeredRelaxation(const CellGrid& cells, int spanCols, int spanRows,
                              DistanceGrid& distance)
{
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            const bool exit = OnFrameLine(i, j, spanCols, spanRows) && cells[i][j].Wall == WallNone;
            distance[i][j] = exit ? 0 : Unreached;
        }
    }
    // left, right, up, down, up-left, down-left, up-right, down-right
    static constexpr int kDi[8] = {-1, +1, 0, 0, -1, -1, +1, +1};
    static constexpr int kDj[8] = {0, 0, -1, +1, -1, +1, -1, +1};
    bool changed = true;
    for (int level = 1; changed; ++level) {
        changed = false;
        for (int i = 0; i < spanCols; ++i) {
            for (int j = 0; j < spanRows; ++j) {
                if (distance[i][j] != level - 1) {
                    continue;
                }
                for (int d = 0; d < 8; ++d) {
                    if (!MoveAllowed(cells, spanCols, spanRows, i, j, kDi[d], kDj[d])) {
                        continue;
                    }
                    std::int32_t& target = distance[i + kDi[d]][j + kDj[d]];
                    if (target == Unreached) {
                        target = level;
                        changed = true;
                    }
                }
            }
        }
    }
}

}  // namespace flarvik::test
