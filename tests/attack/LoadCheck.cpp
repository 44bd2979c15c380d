#include "LoadCheck.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <optional>

#include "BoardInvariants.h"
#include "board/NewBoard.h"
#include "board/Settings.h"
#include "files/BoardFile.h"

namespace flarvik::attack {

namespace {

// A board that no file can produce: every field set somewhere, a hidden
// corner, the next-generation grid holding people, and settings away from
// their defaults.
struct MarkedBoard {
    CellGrid cells{};
    CellGrid next{};
    Settings settings{};

    MarkedBoard()
    {
        SetDefaultSettings(settings);
        settings.SpanCols = 23;
        settings.SpanRows = 17;
        settings.BurnsToDeath = 9;
        NewBoard(cells, next, settings.SpanCols, settings.SpanRows);
        cells[1][1].Wall = WallHidden;
        cells[1][5].Wall = WallNone;
        for (int i = 2; i < 20; i += 3) {
            cells[i][4].Person = static_cast<std::int8_t>(i);
            cells[i][6].Fire = 1;
            next[i][8].Person = 1;
        }
        // Beyond the spans, where only a new board of a larger size reaches.
        cells[60][60].Fire = 1;
    }
};

// The visible area as the text describes it.
bool HoldsText(const CellGrid& cells, const Settings& settings, const BoardText& text)
{
    if (settings.SpanCols != text.cols + 2 || settings.SpanRows != text.rows + 2)
        return false;
    for (int c = 0; c < text.cols; ++c) {
        for (int r = 0; r < text.rows; ++r) {
            const char ch = text.cell[c][r];
            const Cell expected{static_cast<std::uint8_t>(ch == '2' || ch == '4'),
                                static_cast<std::int8_t>(ch == '3' || ch == '4'),
                                static_cast<std::uint8_t>(ch == '1' ? WallSolid : WallNone)};
            if (!(cells[c + 1][r + 1] == expected))
                return false;
        }
    }
    return true;
}

// Runs one way of loading on a fresh marked board; returns whether it
// accepted, and adds what went wrong.
template <class Load>
bool TryLoad(const char* way, const std::optional<BoardText>& parsed, Load load, std::vector<std::string>& faults)
{
    MarkedBoard board;
    const MarkedBoard before;
    bool accepted = true;
    try {
        load(board);
    } catch (const std::exception&) {
        accepted = false;
    }
    const std::string prefix = std::string(way) + ": ";
    if (accepted != parsed.has_value())
        faults.push_back(prefix + (accepted ? "accepted a file the parser refuses" : "refused a file the parser takes"));
    if (!accepted) {
        if (!(board.cells == before.cells) || !(board.next == before.next) || !(board.settings == before.settings))
            faults.push_back(prefix + "a refused file changed the board");
        return false;
    }
    for (const auto& fault : BoardFaults(board.cells, board.next, board.settings.SpanCols, board.settings.SpanRows))
        faults.push_back(prefix + fault);
    Settings others = board.settings;
    others.SpanCols = before.settings.SpanCols;
    others.SpanRows = before.settings.SpanRows;
    if (!(others == before.settings))
        faults.push_back(prefix + "a load changed settings other than the spans");
    if (parsed && !HoldsText(board.cells, board.settings, *parsed))
        faults.push_back(prefix + "the board does not hold what the file says");
    if (!(board.cells[60][60] == before.cells[60][60]) && board.settings.SpanCols <= 60)
        faults.push_back(prefix + "a load wrote beyond the new spans");
    return true;
}

}  // namespace

LoadVerdict CheckBoardLoad(const std::string& path)
{
    LoadVerdict verdict;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<BoardText> parsed;
    try {
        BoardText text;
        ParseBoardText(bytes, path, text);
        parsed = text;
    } catch (const std::exception&) {
    }

    // The window: the regular file read whole, then placed on a new board.
    static BoardText loaded;
    verdict.accepted = TryLoad("window", parsed, [&](MarkedBoard& b) {
        ReadRegularBoardFile(path, loaded);
        ApplyBoardText(loaded, b.cells, b.next, b.settings);
    }, verdict.faults);
    // The headless tools.
    TryLoad("headless", parsed, [&](MarkedBoard& b) { LoadBoardFile(path, b.cells, b.next, b.settings); },
            verdict.faults);
    return verdict;
}

}  // namespace flarvik::attack
