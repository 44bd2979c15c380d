/*
 * Turns checked board text into grid cells: the bytes pass through BoardTextParser into a
 * BoardText, and that is then laid on a freshly made board. The spans are set first because
 * NewBoard takes them, and the text goes on last.
 */
#include "board/NewBoard.h"
#include "files/BoardFile.h"
#include "files/BoardTextParser.h"

namespace flarvik {

namespace {

Cell CellFromChar(char c)
{
    Cell cell;
    switch (c) {
    case '1': cell.Wall = WallSolid; break;
    case '2': cell.Fire = 1; break;
    case '3': cell.Person = 1; break;
    case '4': cell.Fire = 1; cell.Person = 1; break;
    default: break;
    }
    return cell;
}

}  // namespace

void ParseBoardText(std::string_view bytes, const std::string& name, BoardText& out)
{
    BoardTextParser parser(name);
    parser.Feed(bytes);
    parser.Finish(out);
}

void PlaceBoardText(const BoardText& text, CellGrid& cells)
{
    // The text counts from 0 and the grid from 1, so text cell [0][0] lands in cells[1][1] and the
    // ring at index 0 is not written.
    for (int i = 1; i <= text.cols; ++i) {
        for (int j = 1; j <= text.rows; ++j) {
            cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                CellFromChar(text.cell[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
        }
    }
}

void ApplyBoardText(const BoardText& text, CellGrid& cells, CellGrid& nextCells, Settings& settings)
{
    settings.SpanRows = text.rows + 2;
    settings.SpanCols = text.cols + 2;
    NewBoard(cells, nextCells, settings.SpanCols, settings.SpanRows);
    PlaceBoardText(text, cells);
}

void LoadBoardFile(const std::string& path, CellGrid& cells, CellGrid& nextCells, Settings& settings)
{
    BoardText text;
    // A refused file throws here, before the grids or settings are touched.
    ReadBoardFile(path, text);
    ApplyBoardText(text, cells, nextCells, settings);
}

}  // namespace flarvik
