// Feeds arbitrary bytes to the board-file loader. After every input the
// board is either a valid board within the limits that saves and loads back
// unchanged, or the input was refused and nothing was touched. Reading the
// same bytes in two chunks must give the same result as reading them whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/Cell.h"
#include "board/Settings.h"
#include "files/BoardFile.h"
#include "files/BoardTextParser.h"
#include "platform/Exceptions.h"

namespace {

using namespace flarvik;

struct FuzzBoard {
    Settings settings{};
    CellGrid cells{};
    CellGrid next{};
};

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

bool SameText(const BoardText& a, const BoardText& b)
{
    return a == b;
}

bool SameBoard(const FuzzBoard& a, const FuzzBoard& b)
{
    return a.settings == b.settings && a.cells == b.cells && a.next == b.next;
}

// Parses `bytes` split at `cut`; returns whether it was accepted.
bool ParseInTwoChunks(std::string_view bytes, std::size_t cut, BoardText& out)
{
    const std::string name = "fuzz";
    try {
        BoardTextParser parser(name);
        if (parser.Feed(bytes.substr(0, cut))) {
            parser.Feed(bytes.substr(cut));
        }
        parser.Finish(out);
        return true;
    } catch (const EBoardFormatError&) {
        return false;
    }
}

FuzzBoard& Board()
{
    // Zero-initialised static storage, set up once with a recognisable board.
    static FuzzBoard board;
    static const bool ready = [] {
        SetDefaultSettings(board.settings);
        for (int i = 0; i < GridCapacity; ++i) {
            for (int j = 0; j < GridCapacity; ++j) {
                board.cells[i][j] = Cell{static_cast<std::uint8_t>((i + j) % 2), static_cast<std::int8_t>(i % 5),
                                         static_cast<std::uint8_t>(j % 3)};
                board.next[i][j].Person = static_cast<std::int8_t>(j % 7);
            }
        }
        return true;
    }();
    (void)ready;
    return board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzBoard& board = Board();
    static FuzzBoard before;
    before = board;

    static BoardText text;
    text.cols = -3;
    text.rows = -4;
    text.cell[0][0] = 'x';
    static BoardText untouched;
    untouched = text;

    bool accepted = true;
    try {
        ParseBoardText(bytes, "fuzz", text);
    } catch (const EBoardFormatError&) {
        accepted = false;
    }

    static BoardText chunked;
    chunked = untouched;
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    Check(ParseInTwoChunks(bytes, cut, chunked) == accepted);
    Check(SameText(chunked, text));

    if (!accepted) {
        Check(SameText(text, untouched));
        Check(SameBoard(board, before));
        return 0;
    }

    Check(text.cols >= 1 && text.cols <= MaxBoardTextSize);
    Check(text.rows >= 1 && text.rows <= MaxBoardTextSize);
    for (int i = 0; i < text.cols; ++i) {
        for (int j = 0; j < text.rows; ++j) {
            const char c = text.cell[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            Check(c >= '0' && c <= '4');
        }
    }

    ApplyBoardText(text, board.cells, board.next, board.settings);
    Check(board.settings.SpanCols == text.cols + 2 && board.settings.SpanRows == text.rows + 2);
    before.settings.SpanCols = board.settings.SpanCols;
    before.settings.SpanRows = board.settings.SpanRows;
    Check(before.settings == board.settings);
    // Nothing outside the new span area is written.
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            if (i >= board.settings.SpanCols || j >= board.settings.SpanRows) {
                Check(board.cells[i][j] == before.cells[i][j]);
                Check(board.next[i][j] == before.next[i][j]);
            }
        }
    }

    // What is on the board saves as the normalised text and loads back the same.
    const std::string saved = FormatBoardText(board.cells, board.settings.SpanCols, board.settings.SpanRows);
    Check(saved.size() == static_cast<std::size_t>(text.rows) * static_cast<std::size_t>(text.cols + 2));
    static BoardText again;
    ParseBoardText(saved, "saved", again);
    Check(SameText(again, text));
    return 0;
}
