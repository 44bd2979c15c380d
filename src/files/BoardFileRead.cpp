#include <cstdio>
#include <memory>

#include "board/NewBoard.h"
#include "files/BoardFile.h"
#include "files/BoardTextParser.h"
#include "platform/Exceptions.h"

namespace flarvik {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

void ReadBoardFile(const std::string& path, BoardText& out)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw EFOpenError(CannotOpenFileMessage(path));
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);  // the chunk below is the only buffer
    BoardTextParser parser(path);
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0 && !parser.Feed(std::string_view(buffer, got))) {
            break;  // the text ended at a NUL byte
        }
        if (got < sizeof buffer) {
            if (std::ferror(file.get())) {
                throw EFOpenError(CannotOpenFileMessage(path));  // e.g. a folder
            }
            break;
        }
    }
    parser.Finish(out);
}

void ParseBoardText(std::string_view bytes, const std::string& name, BoardText& out)
{
    BoardTextParser parser(name);
    parser.Feed(bytes);
    parser.Finish(out);
}

void PlaceBoardText(const BoardText& text, CellGrid& cells)
{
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
    ReadBoardFile(path, text);
    ApplyBoardText(text, cells, nextCells, settings);
}

}  // namespace flarvik
