#pragma once
// Boards built by rule rather than drawn: random boards for property tests
// and the two benchmark boards.

#include <random>

#include "board/Cell.h"
#include "board/NewBoard.h"
#include "board/Regions.h"

namespace flarvik::test {

// A new board whose interior walls form a serpentine of one-cell corridors:
// rows 2, 4, 6, ... are corridors, the rows between them are walls with one
// gap at alternating ends, and the only exit is the left end of the first
// corridor, [1][2].
inline void BuildSerpentine(CellGrid& cells, CellGrid& nextCells, int spanCols, int spanRows)
{
    NewBoard(cells, nextCells, spanCols, spanRows);
    const int first = 2;
    const int last = spanCols - 3;
    bool gapRight = true;
    for (int j = 3; j <= spanRows - 3; j += 2) {
        for (int i = first; i <= last; ++i) {
            cells[i][j].Wall = WallSolid;
        }
        cells[gapRight ? last : first][j].Wall = WallNone;
        gapRight = !gapRight;
    }
    cells[1][2].Wall = WallNone;
}

// True on the open cells of the serpentine's corridors (interior, no wall).
inline bool OnOpenInterior(const CellGrid& cells, int i, int j, int spanCols, int spanRows)
{
    return InInterior(i, j, spanCols, spanRows) && cells[i][j].Wall == WallNone;
}

// Fills the span area of a board with random walls, fire and people, the
// frame with random exits, hidden corners now and then, and puts fire and
// people on walls, the frame and the margin too, as mouse editing and edits
// between generations can leave them. NextCells is cleared as a new board
// does. Cells outside the span area get open, burning, peopled junk.
struct RandomBoardShape {
    double wallChance = 0.25;
    double exitChance = 0.2;
    double fireChance = 0.15;
    double personChance = 0.2;
    double strayChance = 0.02;  // fire or people where nobody moves them
};

inline void FillRandomBoard(CellGrid& cells, CellGrid& nextCells, int spanCols, int spanRows,
                            std::mt19937& rng, const RandomBoardShape& shape = {})
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            cells[i][j] = Cell{1, 3, WallNone};
            nextCells[i][j] = Cell{1, 3, WallNone};
        }
    }
    NewBoard(cells, nextCells, spanCols, spanRows);
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            const CellRef cell = cells[i][j];
            if (InInterior(i, j, spanCols, spanRows)) {
                if (u(rng) < shape.wallChance) {
                    cell.Wall = WallSolid;
                }
                if (u(rng) < shape.fireChance) {
                    cell.Fire = 1;
                }
                if (u(rng) < shape.personChance) {
                    cell.Person = static_cast<std::int8_t>(1 + static_cast<int>(u(rng) * 4));
                }
            } else if (InFrame(i, j, spanCols, spanRows)) {
                if (u(rng) < shape.exitChance) {
                    cell.Wall = WallNone;
                }
                if (u(rng) < shape.strayChance) {
                    cell.Fire = 1;
                }
                if (u(rng) < shape.strayChance) {
                    cell.Person = 1;
                }
            } else if (u(rng) < shape.strayChance) {
                cell.Person = 1;
            }
        }
    }
    // Corners are sometimes hidden walls, which block like solid ones.
    const int corners[4][2] = {
        {1, 1}, {spanCols - 2, 1}, {1, spanRows - 2}, {spanCols - 2, spanRows - 2}};
    for (const auto& c : corners) {
        if (InFrame(c[0], c[1], spanCols, spanRows) && u(rng) < 0.2) {
            cells[c[0]][c[1]].Wall = WallHidden;
        }
    }
}

}  // namespace flarvik::test
