/*
 * Turns the visible cells of a grid into board text, row by row, and hands the finished string to
 * WriteFileAtomically, so formatting is over before the disk is touched.
 */
#include "files/AtomicFileWrite.h"
#include "files/BoardFile.h"

namespace flarvik {

namespace {

char CharFromCell(const Cell& cell)
{
    // Tested first, so a wall that also holds fire or a person is written as "1" and reads back as
    // a wall alone.
    if (cell.Wall != 0) {
        return '1';
    }
    if (cell.Fire != 0 && cell.Person == 0) {
        return '2';
    }
    if (cell.Fire == 0 && cell.Person != 0) {
        return '3';
    }
    if (cell.Fire != 0 && cell.Person != 0) {
        return '4';
    }
    return '0';
}

}  // namespace

std::string FormatBoardText(const CellGrid& cells, int spanCols, int spanRows)
{
    std::string text;
    if (spanCols < 3 || spanRows < 3 || spanCols > GridCapacity || spanRows > GridCapacity) {
        return text;
    }
    // A row is spanCols - 2 characters plus CR LF, so spanCols bytes: spans 7 and 6 give 7 * 4 =
    // 28.
    text.reserve(static_cast<std::size_t>(spanCols) * static_cast<std::size_t>(spanRows - 2));
    for (int j = 1; j <= spanRows - 2; ++j) {
        for (int i = 1; i <= spanCols - 2; ++i) {
            text += CharFromCell(cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        }
        text += "\r\n";
    }
    return text;
}

void SaveBoardFile(const std::string& path, const CellGrid& cells, int spanCols, int spanRows)
{
    WriteFileAtomically(path, FormatBoardText(cells, spanCols, spanRows));
}

}  // namespace flarvik
