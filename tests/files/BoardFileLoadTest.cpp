// Loading a board file onto the board: spans, new board, cells; and every
// refusal leaving the board, the spans and the settings as they were.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/NewBoard.h"
#include "board/Settings.h"
#include "files/BoardFile.h"
#include "files/TempDir.h"
#include "platform/Exceptions.h"

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Tests put known bytes through the loader and compare the resulting grids, spans and settings
// with worked values. The text covers the inside of the board: its first character lands in
// cells[1][1], the column index comes first, and each span is two more than the text's width or
// height. Some tests take the whole path through LoadBoardFile, while others call ReadBoardFile,
// or ParseBoardText followed by ApplyBoardText. A refusal must arrive as an exception, so each try
// block reports a failure if the call returns.
const char* const Example = "111\r\n031\r\n121\r\n141\r\n111\r\n";

// A board and its settings, on the heap: the grids are large.
struct Board {
    Settings settings{};
    CellGrid cells{};
    CellGrid next{};

    Board()
    {
        SetDefaultSettings(settings);
        // The spans come from the settings, so the defaults have to be set first.
        NewBoard(cells, next, settings.SpanCols, settings.SpanRows);
    }
};

TEST(BoardFileLoad, TheExampleSetsSpansCellsAndNothingElse)
{
    TempDir dir;
    const std::string path = dir.File("example.txt");
    WriteBytes(path, Example);

    auto board = std::make_unique<Board>();
    // Settings the file says nothing about must survive the load, while the fire and the person
    // placed inside the new spans must be gone afterwards.
    board->settings.BurnsToDeath = 9;
    board->settings.FireColor = 0x123456;
    board->cells[2][2].Fire = 1;
    board->next[3][3].Person = 4;
    board->cells[20][20].Person = 7;  // outside the new span area: left as it was
    LoadBoardFile(path, board->cells, board->next, board->settings);

    // Three characters per line and two margin columns give 5; five lines and two margin rows give
    // 7.
    EXPECT_EQ(board->settings.SpanCols, 5);
    EXPECT_EQ(board->settings.SpanRows, 7);
    EXPECT_EQ(board->settings.BurnsToDeath, 9);
    EXPECT_EQ(board->settings.FireColor, 0x123456u);
    EXPECT_EQ(board->cells[1][2], (Cell{0, 0, WallNone}));  // an exit
    EXPECT_EQ(board->cells[2][2], (Cell{0, 1, WallNone}));
    EXPECT_EQ(board->cells[2][3], (Cell{1, 0, WallNone}));
    EXPECT_EQ(board->cells[2][4], (Cell{1, 1, WallNone}));
    EXPECT_EQ(board->cells[3][1], (Cell{0, 0, WallSolid}));
    EXPECT_EQ(board->cells[0][0], (Cell{0, 0, WallNone}));   // margin as a new board leaves it
    EXPECT_EQ(board->cells[0][1], (Cell{0, 0, WallSolid}));
    EXPECT_EQ(board->next[3][3].Person, 0);
    EXPECT_EQ(board->cells[20][20].Person, 7);
    EXPECT_EQ(FormatBoardText(board->cells, 5, 7), Example);
}

TEST(BoardFileLoad, FrameCharactersGiveExitsAndCellsOnTheFrame)
{
    BoardText text;
    ParseBoardText("0131\r\n1001\r\n2111\r\n", "frame.txt", text);
    auto board = std::make_unique<Board>();
    ApplyBoardText(text, board->cells, board->next, board->settings);
    EXPECT_EQ(board->settings.SpanCols, 6);
    EXPECT_EQ(board->settings.SpanRows, 5);
    EXPECT_EQ(board->cells[1][1].Wall, WallNone);  // an exit in the corner
    EXPECT_EQ(board->cells[3][1].Person, 1);       // a person on the frame
    EXPECT_EQ(board->cells[1][3].Fire, 1);
    EXPECT_EQ(board->cells[1][3].Wall, WallNone);
}

TEST(BoardFileLoad, RefusedFilesLeaveEverythingAsItWas)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* bytes;
    } files[] = {
        {"short.txt", "111\r\n11\r\n111\r\n"},
        {"empty.txt", ""},
        {"emptyfirst.txt", "\n111\n"},
    };
    for (const auto& f : files) {
        const std::string path = dir.File(f.name);
        WriteBytes(path, f.bytes);
        auto board = std::make_unique<Board>();
        // These marks differ from a new board, so a loader that resets the grids before it refuses
        // the file would show up in the comparison below.
        board->cells[1][5].Wall = WallNone;
        board->cells[7][7].Person = 3;
        board->cells[8][8].Fire = 1;
        auto before = std::make_unique<Board>();
        *before = *board;
        try {
            LoadBoardFile(path, board->cells, board->next, board->settings);
            ADD_FAILURE() << f.name << ": accepted";
        } catch (const EBoardFormatError& e) {
            EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
        }
        EXPECT_TRUE(board->cells == before->cells) << f.name;
        EXPECT_TRUE(board->next == before->next) << f.name;
        EXPECT_TRUE(board->settings == before->settings) << f.name;
    }
}

TEST(BoardFileLoad, AFileThatCannotBeOpenedOrReadIsReportedByName)
{
    TempDir dir;
    // The second path is the folder itself: it exists but cannot be read as a file, and has to
    // give the same exception and message as a missing one.
    for (const std::string& path : {dir.File("missing.txt"), dir.Path().string()}) {
        BoardText text;
        try {
            ReadBoardFile(path, text);
            ADD_FAILURE() << path << ": accepted";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
        EXPECT_EQ(text.rows, 0);
    }
}

TEST(BoardFileLoad, ABoardOfAnotherSizeReplacesTheLastOne)
{
    TempDir dir;
    const std::string small = dir.File("small.txt");
    WriteBytes(small, "10\r\n01\r\n");
    auto board = std::make_unique<Board>();
    LoadBoardFile(small, board->cells, board->next, board->settings);
    EXPECT_EQ(board->settings.SpanCols, 4);
    EXPECT_EQ(board->settings.SpanRows, 4);
    EXPECT_EQ(FormatBoardText(board->cells, 4, 4), "10\r\n01\r\n");

    WriteBytes(small, Example);
    // The same grids and settings are used again, so the 4 by 4 spans of the first load must give
    // way to 5 by 7 with nothing of the small board left inside.
    LoadBoardFile(small, board->cells, board->next, board->settings);
    EXPECT_EQ(FormatBoardText(board->cells, board->settings.SpanCols, board->settings.SpanRows), Example);
}

// A pipe that never ends: the loader must refuse it from the first bytes
// that break a limit instead of reading on.
TEST(BoardFileLoad, AnEndlessStreamIsRefusedOnceItBreaksALimit)
{
    // Once the loader closes its end, the next write raises SIGPIPE, which would end the test
    // program. Ignored, it makes write return -1, and the writer's loop stops.
    std::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    const struct {
        const char* piece;
        const char* reason;
    } streams[] = {
        {"1\r\n", "more than 100 lines"},
        {"1111111111", "line 1 is longer than 100 characters"},
    };
    for (const auto& s : streams) {
        const std::string path = dir.File("pipe");
        // Both rounds use the same name, and mkfifo fails if the name is taken.
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&path, piece = std::string(s.piece)] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            while (fd >= 0 && ::write(fd, piece.data(), piece.size()) > 0) {
            }
            if (fd >= 0) {
                ::close(fd);
            }
        });
        BoardText text;
        try {
            ReadBoardFile(path, text);
            ADD_FAILURE() << "accepted";
        } catch (const EBoardFormatError& e) {
            EXPECT_NE(e.Message().find(s.reason), std::string::npos) << e.Message();
        }
        // The thread uses `path` by reference and must end before this round's variables go. It
        // ends only because the loader has closed the pipe.
        writer.join();
    }
}

}  // namespace
}  // namespace flarvik
