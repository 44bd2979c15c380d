#pragma once
// What must hold of the board after anything the user or a run does: spans
// the grids can hold, a margin ring with the walls of a new board and never
// fire or a person, field values the rules know, hidden walls only on the
// frame corners, and no fire in the next-generation grid outside the
// interior. Each broken rule is one line of text, so an attack can print
// what it found.

#include <string>
#include <vector>

#include "board/Cell.h"
#include "board/Regions.h"

namespace flarvik::attack {

// `minSpan` is 5 after the size dialog or a new board, 3 after loading a
// file, which may be as small as one row or one column.
inline std::vector<std::string> BoardFaults(const CellGrid& cells, const CellGrid& next, int spanCols,
                                            int spanRows, int minSpan = 3)
{
    std::vector<std::string> faults;
    const auto at = [](int i, int j) {
        std::string text(1, '[');  // built up, not "[" + ..., which GCC 12 takes for an overlapping copy
        text += std::to_string(i);
        text += "][";
        text += std::to_string(j);
        text += ']';
        return text;
    };
    if (spanCols < minSpan || spanCols > GridCapacity || spanRows < minSpan || spanRows > GridCapacity) {
        faults.push_back("spans " + std::to_string(spanCols) + " x " + std::to_string(spanRows));
        return faults;
    }
    const auto corner = [&](int i, int j) {
        return (i == 1 || i == spanCols - 2) && (j == 1 || j == spanRows - 2);
    };
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            const Cell c = cells[i][j];
            const Cell n = next[i][j];
            if (c.Fire > 1 || c.Person < 0 || c.Wall > WallHidden)
                faults.push_back("field values at " + at(i, j));
            if (InMarginRing(i, j, spanCols, spanRows)) {
                const std::uint8_t wall = OnFrameLine(i, j, spanCols, spanRows) ? WallSolid : WallNone;
                if (c.Wall != wall || c.Fire != 0 || c.Person != 0)
                    faults.push_back("margin cell " + at(i, j));
            } else if (c.Wall == WallHidden && !corner(i, j)) {
                faults.push_back("hidden wall off the corners at " + at(i, j));
            }
            if (!InInterior(i, j, spanCols, spanRows) && n.Fire != 0)
                faults.push_back("next-generation fire outside the interior at " + at(i, j));
        }
    }
    return faults;
}

}  // namespace flarvik::attack
