// Writing the board file: the characters, the round trip, and saving that
// never damages an existing file.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>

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

// Turns grids into board-file text, saves them and compares the bytes on disk with worked values.
// The zeroed pair of grids lives on the heap and is filled by NewBoard, by LoadBoardFile or cell
// by cell. Spans handed to FormatBoardText and SaveBoardFile include a margin of one cell on every
// side, so spans of 5 by 5 write three lines of three characters, each ended by CR LF. The failure
// tests expect EFCreateError and then look at what remains in the folder.
struct Grids {
    CellGrid cells{};
    CellGrid next{};
};

std::string Repeat(char c, int times)
{
    return std::string(static_cast<std::size_t>(times), c);
}

TEST(BoardFileSave, AFreshStartBoardIs2600Bytes)
{
    Settings settings;
    SetDefaultSettings(settings);
    auto g = std::make_unique<Grids>();
    NewBoard(g->cells, g->next, settings.SpanCols, settings.SpanRows);
    const std::string text = FormatBoardText(g->cells, settings.SpanCols, settings.SpanRows);

    std::string expected = Repeat('1', 50) + "\r\n";
    // The default spans are 52 by 52, which leaves 50 lines of 50 characters. Rows 2 to 49 are
    // floor between two wall cells, and with CR LF the size is 50 * 52 = 2600 bytes.
    for (int row = 2; row <= 49; ++row) {
        expected += "1" + Repeat('0', 48) + "1\r\n";
    }
    expected += Repeat('1', 50) + "\r\n";
    EXPECT_EQ(text.size(), 2600u);
    EXPECT_EQ(text, expected);
}

TEST(BoardFileSave, EachCellTakesTheFirstMatchingCharacter)
{
    // A wall of either kind wins over fire and person, so {0, 3, WallHidden} gives '1'. Without a
    // wall, fire and person together give '4', fire alone '2' and a person alone '3'. Any Person
    // value other than 0 counts, even -7.
    const struct {
        Cell cell;
        char expected;
    } cases[] = {
        {{0, 0, WallNone}, '0'},  {{1, 0, WallSolid}, '1'}, {{0, 3, WallHidden}, '1'},
        {{1, 0, WallNone}, '2'},  {{0, 1, WallNone}, '3'},  {{0, 4, WallNone}, '3'},
        {{1, -7, WallNone}, '4'}, {{1, 5, WallNone}, '4'},
    };
    auto g = std::make_unique<Grids>();
    for (const auto& c : cases) {
        g->cells[1][1] = c.cell;
        // Spans of 3 by 3 leave cells[1][1] as the only cell written.
        EXPECT_EQ(FormatBoardText(g->cells, 3, 3), std::string(1, c.expected) + "\r\n");
    }
}

TEST(BoardFileSave, SavedBoardsLoadBackAsTheyWereSaved)
{
    TempDir dir;
    const std::string path = dir.File("round.txt");
    const std::string boards[] = {
        "111\r\n031\r\n121\r\n141\r\n111\r\n",
        "3\r\n",
        "10\r\n01\r\n",
        "1011\r\n1231\r\n0401\r\n1111\r\n",
    };
    auto g = std::make_unique<Grids>();
    Settings settings;
    SetDefaultSettings(settings);
    for (const auto& board : boards) {
        WriteBytes(path, board);
        LoadBoardFile(path, g->cells, g->next, settings);
        // The spans are those the load has just set, so each board is saved at its own size
        // although the grids are shared.
        SaveBoardFile(path, g->cells, settings.SpanCols, settings.SpanRows);
        EXPECT_EQ(ReadBytes(path), board);
    }
    // What the file does not keep: burn counts, hidden corners, fire or a
    // person on a wall.
    g->cells[3][2].Person = 4;
    // The last board, "1011" over "1231", is still loaded. Cell [1][1] is a wall and stays '1'
    // when hidden; cell [4][1] is a wall too, and hides the fire and person put on it. The saved
    // bytes therefore do not change.
    g->cells[1][1].Wall = WallHidden;
    g->cells[4][1].Fire = 1;
    g->cells[4][1].Person = 2;
    SaveBoardFile(path, g->cells, settings.SpanCols, settings.SpanRows);
    EXPECT_EQ(ReadBytes(path), boards[3]);
    LoadBoardFile(path, g->cells, g->next, settings);
    EXPECT_EQ(g->cells[3][2].Person, 1);
    EXPECT_EQ(g->cells[1][1].Wall, WallSolid);
    EXPECT_EQ(g->cells[4][1].Fire, 0);
    EXPECT_EQ(g->cells[4][1].Person, 0);
}

TEST(BoardFileSave, ReplacingAFileLeavesNoTemporaryFileBehind)
{
    TempDir dir;
    const std::string path = dir.File("plan.txt");
    WriteBytes(path, "old contents");
    auto g = std::make_unique<Grids>();
    NewBoard(g->cells, g->next, 5, 5);
    SaveBoardFile(path, g->cells, 5, 5);
    EXPECT_EQ(ReadBytes(path), "111\r\n101\r\n111\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plan.txt"});
}

void ExpectCannotCreate(const std::string& path, const CellGrid& cells)
{
    try {
        SaveBoardFile(path, cells, 5, 5);
        ADD_FAILURE() << path << ": saved";
    } catch (const EFCreateError& e) {
        // The message ends with the path exactly as given, so an empty path leaves nothing after
        // "file ".
        EXPECT_EQ(e.Message(), "Cannot create file " + path);
    }
}

TEST(BoardFileSave, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft)
{
    TempDir dir;
    auto g = std::make_unique<Grids>();
    NewBoard(g->cells, g->next, 5, 5);

    ExpectCannotCreate(dir.File("no-such-folder/plan.txt"), g->cells);
    ExpectCannotCreate("", g->cells);

    // The name of a folder: the folder stays and no temporary file remains.
    std::filesystem::create_directory(dir.File("folder"));
    ExpectCannotCreate(dir.File("folder"), g->cells);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder"});
}

// A file-size limit makes the write fail part-way, as a full disk would.
TEST(BoardFileSave, AFailedWriteLeavesTheExistingFileUntouched)
{
    TempDir dir;
    const std::string path = dir.File("plan.txt");
    WriteBytes(path, "keep me");
    auto g = std::make_unique<Grids>();
    // Spans of 102 give 100 lines of 102 bytes, 10200 in all, well past the limit of 1000 set
    // below.
    NewBoard(g->cells, g->next, 102, 102);

    // Passing the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards without special
    // rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    try {
        SaveBoardFile(path, g->cells, 102, 102);
    } catch (const EFCreateError& e) {
        // The result is kept in a flag and checked after the old limit is back, because the limit
        // holds for every file this process writes, including test output sent to a file.
        refused = e.Message() == "Cannot create file " + path;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadBytes(path), "keep me");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plan.txt"});
}

}  // namespace
}  // namespace flarvik
