/*
 * Resets fire and people in both grids but writes walls in cells alone.
 */
#include "board/NewBoard.h"

#include "board/Regions.h"

namespace flarvik {

void NewBoard(CellGrid& cells, CellGrid& nextCells, int spanCols, int spanRows)
{
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            const CellRef c = cells[i][j];
            const CellRef n = nextCells[i][j];
            c.Fire = 0;
            c.Person = 0;
            n.Fire = 0;
            n.Person = 0;
            // With spans of 52, columns and rows 1 and 50 become walls.
            c.Wall = OnFrameLine(i, j, spanCols, spanRows) ? WallSolid : WallNone;
        }
    }
}

}  // namespace flarvik
