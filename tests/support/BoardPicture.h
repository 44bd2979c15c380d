#pragma once
// Boards drawn as text. A picture is the visible area, frame included, one
// string per row; character c of row r is Cells[c + 1][r + 1]:
//   '.' open floor        '#' solid wall        'H' hidden wall
//   'F' fire on floor     'X' fire on a wall
//   '1'..'9' a person with that counter on open floor (1 = never burned)
//   'P' same as '1'       '@' a person (counter 1) on a burning cell
//   'w' a person (counter 1) on a wall
// The board starts as a new board with spans of the picture's size + 2, so
// the margin ring is as a new board leaves it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/NewBoard.h"
#include "board/Settings.h"
#include "engine/Simulation.h"

namespace flarvik::test {

using Picture = std::vector<std::string>;

inline void DrawCell(CellRef cell, char ch)
{
    cell = Cell{};
    switch (ch) {
    case '.': break;
    case '#': cell.Wall = WallSolid; break;
    case 'H': cell.Wall = WallHidden; break;
    case 'F': cell.Fire = 1; break;
    case 'X': cell.Fire = 1; cell.Wall = WallSolid; break;
    case 'P': cell.Person = 1; break;
    case '@': cell.Person = 1; cell.Fire = 1; break;
    case 'w': cell.Person = 1; cell.Wall = WallSolid; break;
    default:
        if (ch >= '1' && ch <= '9') {
            cell.Person = static_cast<std::int8_t>(ch - '0');
            break;
        }
        throw std::invalid_argument(std::string("unknown picture character ") + ch);
    }
}

// Sets the spans from the picture, builds a new board and draws the picture
// over its visible area. Settings other than the spans are left alone.
inline void DrawBoard(Simulation& sim, const Picture& rows)
{
    const int visibleRows = static_cast<int>(rows.size());
    const int visibleCols = visibleRows == 0 ? 0 : static_cast<int>(rows[0].size());
    sim.Settings.SpanCols = visibleCols + 2;
    sim.Settings.SpanRows = visibleRows + 2;
    NewBoard(sim.Cells, sim.NextCells, sim.Settings.SpanCols, sim.Settings.SpanRows);
    for (int r = 0; r < visibleRows; ++r) {
        if (static_cast<int>(rows[r].size()) != visibleCols) {
            throw std::invalid_argument("picture rows differ in length");
        }
        for (int c = 0; c < visibleCols; ++c) {
            DrawCell(sim.Cells[c + 1][r + 1], rows[r][c]);
        }
    }
}

// A simulation with default settings and the board of the picture.
inline std::unique_ptr<Simulation> MakeSimulation(const Picture& rows)
{
    auto sim = std::make_unique<Simulation>();
    SetDefaultSettings(sim->Settings);
    DrawBoard(*sim, rows);
    return sim;
}

// The visible area back as text, one layer at a time, in the same layout.
// Fire layer: 'F' burning, '#' wall not burning, 'X' wall burning, '.' else.
inline Picture FireLayer(const CellGrid& cells, int spanCols, int spanRows)
{
    Picture out;
    for (int j = 1; j <= spanRows - 2; ++j) {
        std::string row;
        for (int i = 1; i <= spanCols - 2; ++i) {
            const Cell& cell = cells[i][j];
            if (cell.Wall != 0) {
                row += cell.Fire != 0 ? 'X' : '#';
            } else {
                row += cell.Fire != 0 ? 'F' : '.';
            }
        }
        out.push_back(row);
    }
    return out;
}

// People layer: the counter as a digit ('+' above 9, '-' negative), '#' a
// wall without a person, '.' open floor without a person.
inline Picture PersonLayer(const CellGrid& cells, int spanCols, int spanRows)
{
    Picture out;
    for (int j = 1; j <= spanRows - 2; ++j) {
        std::string row;
        for (int i = 1; i <= spanCols - 2; ++i) {
            const Cell& cell = cells[i][j];
            const int p = cell.Person;
            if (p == 0) {
                row += cell.Wall != 0 ? '#' : '.';
            } else if (p < 0) {
                row += '-';
            } else if (p > 9) {
                row += '+';
            } else {
                row += static_cast<char>('0' + p);
            }
        }
        out.push_back(row);
    }
    return out;
}

inline Picture FireLayer(const Simulation& sim)
{
    return FireLayer(sim.Cells, sim.Settings.SpanCols, sim.Settings.SpanRows);
}

inline Picture PersonLayer(const Simulation& sim)
{
    return PersonLayer(sim.Cells, sim.Settings.SpanCols, sim.Settings.SpanRows);
}

inline int CountPeople(const CellGrid& cells, int spanCols, int spanRows)
{
    int n = 0;
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            n += cells[i][j].Person != 0 ? 1 : 0;
        }
    }
    return n;
}

}  // namespace flarvik::test
