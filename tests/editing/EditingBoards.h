#pragma once
// Boards of the editing tests drawn as text (the characters of
// support/BoardPicture.h) and read back the same way.

#include <memory>

#include "editing/CellArea.h"
#include "support/BoardPicture.h"

namespace flarvik::test {

inline char CellChar(const Cell& cell)
{
    if (cell.Person != 0) {
        if (cell.Wall != 0)
            return 'w';
        if (cell.Fire != 0)
            return '@';
        return cell.Person == 1 ? 'P' : static_cast<char>('0' + cell.Person);
    }
    if (cell.Fire != 0)
        return cell.Wall != 0 ? 'X' : 'F';
    if (cell.Wall == WallHidden)
        return 'H';
    return cell.Wall != 0 ? '#' : '.';
}

inline Picture Drawn(const Simulation& sim)
{
    Picture out;
    for (int r = 0; r < sim.Settings.SpanRows - 2; ++r) {
        std::string row;
        for (int c = 0; c < sim.Settings.SpanCols - 2; ++c)
            row += CellChar(sim.Cells[c + 1][r + 1]);
        out.push_back(row);
    }
    return out;
}

// The board of a simulation for the editing functions.
inline editing::Board BoardOf(Simulation& sim)
{
    return {sim.Cells, sim.Settings.SpanCols, sim.Settings.SpanRows};
}

}  // namespace flarvik::test
