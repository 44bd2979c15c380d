// flarvik-search run as a user runs it: its usage, its folder, the command
// that repeats it and a search in parts joined round by round.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "batch/BatchProgram.h"
#include "files/TempDir.h"

namespace flarvik::test {
namespace {

using ::flarvik::testing::TempDir;

// A long room beside a spreading fire (designsearch/SearchBoards.h draws it too).
constexpr const char* LongRoom = "1101111111111111111111111111\r\n"
                                 "1220000000000000000000000001\r\n"
                                 "1220000000000000000000000331\r\n"
                                 "1000000000000000000000000331\r\n"
                                 "1000000000000000000000000331\r\n"
                                 "1111111111111111111111111111\r\n";

// Shares RunProgram with the tests of the batch program and differs in the program path. The tests
// judge the exit status and the two output streams it returns.
Outcome Search(const TempDir& dir, const std::vector<std::string>& args)
{
    return RunProgram(dir, args, nullptr, "/dev/null", FLARVIK_SEARCH_PATH);
}

// Binary mode keeps the \r\n of the boards as written. The unnamed stream closes at the end of its
// statement, so the file is complete when its path is returned.
std::string WriteBoard(const TempDir& dir, const char* name, const std::string& text)
{
    std::ofstream(dir.File(name), std::ios::binary) << text;
    return dir.File(name);
}

// Keys are paths relative to the folder, so two folders in different places are equal when their
// files have the same names and bytes. Directories are not recorded, so an empty one makes no
// difference.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] = testing::ReadBytes(entry.path().string());
        }
    }
    return files;
}

// Fixes the seed, the fire and the run limit, so the searches of different tests can be compared
// file by file. `more` adds what a test varies, such as the folder or a shard.
std::vector<std::string> LongRoomSearch(const std::string& board, std::vector<std::string> more)
{
    std::vector<std::string> args{
        board, "-g", "40", "-s", "3", "--fire", "1,8,1,8", "--changes", "add-exit,close-exit", "--max-runs", "3000"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(SearchProgram, BadUsageIsOneLineAndStatusTwo)
{
    const TempDir dir;
    const std::string board = WriteBoard(dir, "room.txt", LongRoom);
    // A mask of 3 rows cannot fit the 6 rows of the room, which is what the --allowed case needs.
    WriteBoard(dir, "small.txt", "111\r\n101\r\n111\r\n");
    // Each entry pairs the arguments with a part of the expected message, and otherwise gives
    // usable values so that the named fault is the one reported.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{board, "--out", dir.File("o"), "--changes", "add-door"}, "bad value 'add-door' for --changes"},
        {{board, "--out", dir.File("o"), "--objective", "lives"}, "bad value 'lives' for --objective"},
        {{board, "--out", dir.File("o"), "--budget", "0"}, "bad value '0' for --budget"},
        {{board, "--out", dir.File("o"), "--beam", "3"}, "--beam needs --budget of 2 or more"},
        {{board, "--out", dir.File("o"), "--exit-width", "1.5"}, "the width is whole cells"},
        {{board, board, "--out", dir.File("o")}, "a search takes one BOARD"},
        {{board, "--out", dir.File("o"), "--sweep", "burns=3,5"}, "do not go with a search"},
        {{board, "--out", dir.File("o"), "--model", "extended", "--assign", dir.File("assign.txt")},
         "--assign does not go with a search"},
        {{board}, "a search needs --out DIR"},
        {{board, "--out", dir.File("o"), "--allowed", dir.File("small.txt")}, "the mask of --allowed is 3 x 3 cells"},
        {{board, "--out", dir.File("o"), "--shard", "1/2"}, "--shard needs --seed"},
        {{board, "--max-runs"}, "option --max-runs needs a value"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome o = Search(dir, args);
        EXPECT_EQ(o.status, 2) << message;
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;  // and the --help line
        // Bad usage must be found before the output folder is made. The cases share the name "o",
        // so a folder made by one would fail those after it too.
        EXPECT_FALSE(std::filesystem::exists(dir.File("o")));
    }
    const Outcome help = Search(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The help offers the run options the search takes, not those it refuses.
    EXPECT_NE(help.out.find("--door-flow J"), std::string::npos);
    EXPECT_EQ(help.out.find("--assign"), std::string::npos);
    // FLARVIK_VERSION has to be a string literal, as it is joined to the text before it at compile
    // time.
    EXPECT_EQ(FirstLine(Search(dir, {"--version"}).out), "flarvik-search " FLARVIK_VERSION);
}

TEST(SearchProgram, TheFolderRepeatsItselfFromItsCommand)
{
    const TempDir dir;
    const std::string board = WriteBoard(dir, "room.txt", LongRoom);
    // This search runs with -j 3 and its repeat with -j 1, so the equal trees below also show that
    // -j does not change the result.
    const Outcome first = Search(dir, LongRoomSearch(board, {"--out", dir.File("first"), "-j", "3"}));
    ASSERT_EQ(first.status, 0) << first.err;
    // Progress and the best candidate go to the error stream; the standard output stays empty.
    EXPECT_TRUE(first.out.empty());
    EXPECT_NE(first.err.find("pairing: every candidate runs the plan's seeds; the classic model"), std::string::npos);
    EXPECT_NE(first.err.find("best: add-exit 27:"), std::string::npos) << first.err;
    const auto json = nlohmann::json::parse(testing::ReadBytes(dir.File("first/study.json")));
    EXPECT_EQ(json["program"], "flarvik-search");
    // The recorded command has no --out and no -j, since either would make the two study.json
    // files differ. It does hold "-r 20", which was not given: the default is written out, so a
    // repeat does not depend on it.
    EXPECT_EQ(json["command"], (nlohmann::json{"flarvik-search", board, "-g", "40", "-r", "20", "-s", "3", "--fire",
                                               "1,8,1,8", "--changes", "add-exit,close-exit", "--max-runs", "3000"}));
    EXPECT_EQ(json["search"]["objective"], "deaths");
    std::vector<std::string> again = json["command"].get<std::vector<std::string>>();
    // The first word is the program's name, which Search supplies through its path, so it must not
    // be passed on as an argument.
    again.erase(again.begin());
    again.insert(again.end(), {"--out", dir.File("again"), "-j", "1"});
    ASSERT_EQ(Search(dir, again).status, 0);
    EXPECT_EQ(Tree(dir.File("first")), Tree(dir.File("again")));
    // Equal trees could both lack the result, so this makes sure that a ranking was written.
    EXPECT_EQ(testing::ReadBytes(dir.File("first/ranking.csv")).substr(0, 5), "rank,");

    // A folder that holds results is refused, and stays as it was.
    const Outcome refused = Search(dir, LongRoomSearch(board, {"--out", dir.File("first"), "--objective", "time"}));
    // Status 1 marks a sound command that the state of the folder forbids; faulty usage gives 2.
    EXPECT_EQ(refused.status, 1);
    // The repeat serves as an untouched copy of what the first folder held before the refused
    // search.
    EXPECT_EQ(Tree(dir.File("first")), Tree(dir.File("again")));
}

TEST(SearchProgram, AnExitWidthInMetresFollowsTheScale)
{
    const TempDir dir;
    const std::string board = WriteBoard(dir, "room.txt", LongRoom);
    struct Case {
        std::vector<std::string> Args;
        int Cells;
    };
    // Without --exit-width the exit is 1 m wide, so cells of 0.4 m need 2.5 and get 3. An exit of
    // 0.5 m with cells of 0.3 m needs 1.67 and gets 2. With no scale the default is 2 cells and
    // --exit-width itself counts cells.
    const Case cases[] = {
        {{"--model", "extended"}, 2},  // 1 m at 0.5 m a cell
        {{"--model", "extended", "--cell-size", "0.4"}, 3},
        {{"--cell-size", "0.3", "--exit-width", "0.5"}, 2},
        {{}, 2},
        {{"--exit-width", "3"}, 3},
    };
    // Numbers the output folders, as a search refuses one that already holds results.
    int k = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args{board,
                                      "-g",
                                      "5",
                                      "-s",
                                      "1",
                                      "--changes",
                                      "add-exit",
                                      "--max-runs",
                                      "200",
                                      "--out",
                                      dir.File(std::to_string(++k))};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const Outcome o = Search(dir, args);
        ASSERT_EQ(o.status, 0) << o.err;
        const auto json = nlohmann::json::parse(testing::ReadBytes(dir.File(std::to_string(k) + "/study.json")));
        EXPECT_EQ(json["search"]["exit_width_cells"], c.Cells) << k;
    }
}

TEST(SearchProgram, ASearchInPartsJoinedRoundByRoundIsTheSearchOnOneMachine)
{
    const TempDir dir;
    const std::string board = WriteBoard(dir, "room.txt", LongRoom);
    // The reference: the same search in one go, which the last merge has to match file by file.
    ASSERT_EQ(Search(dir, LongRoomSearch(board, {"--out", dir.File("whole")})).status, 0);

    // Round 1 from the board, then each round from the merge before.
    std::string from;
    // The loop is meant to end at the break. The limit only stops a search that never finishes,
    // and then the comparison of trees below fails.
    for (int round = 1; round < 20; ++round) {
        // The layout matters further down: merge[0] is the option, merge[1] the joined folder and
        // merge[2] to merge[4] the three parts.
        std::vector<std::string> merge{"--merge", dir.File(std::string("m").append(std::to_string(round)))};
        for (int k = 1; k <= 3; ++k) {
            const std::string part =
                dir.File(std::string("r").append(std::to_string(round)).append("-").append(std::to_string(k)));
            // Only round 1 names the board and the search options. Later rounds take them from the
            // merged folder, and --continue refuses to have them changed.
            std::vector<std::string> args =
                from.empty() ? LongRoomSearch(board, {}) : std::vector<std::string>{"--continue", from};
            args.insert(args.end(), {"--shard", std::to_string(k) + "/3", "--out", part, "-j", "2"});
            const Outcome o = Search(dir, args);
            ASSERT_EQ(o.status, 0) << o.err;
            merge.push_back(part);
        }
        // Round 2 is the first with parts of an earlier round at hand, so both refusals are tried
        // here, before the proper merge.
        if (round == 2) {
            // A part missing, or one of another round, is refused.
            const Outcome missing = Search(dir, {merge[0], merge[1], merge[2], merge[3]});
            EXPECT_EQ(missing.status, 1);
            EXPECT_NE(missing.err.find("shard 3 of 3 of round 2 is missing"), std::string::npos) << missing.err;
            // The part has the right shard number, 3 of 3, but comes from round 1, so the number
            // alone must not be enough to accept it.
            const Outcome mixed = Search(dir, {merge[0], merge[1], merge[2], merge[3], dir.File("r1-3")});
            EXPECT_EQ(mixed.status, 1);
            // The refused merges may not leave their folder behind, as the proper merge writes to
            // the same path next.
            EXPECT_FALSE(std::filesystem::exists(merge[1]));
        }
        const Outcome joined = Search(dir, merge);
        ASSERT_EQ(joined.status, 0) << joined.err;
        from = merge[1];
        // A ranking is written only when the search is over, so its presence marks the last round;
        // until then the program names the command for the next one.
        if (std::filesystem::exists(from + "/ranking.csv")) {
            break;
        }
        EXPECT_NE(joined.err.find("flarvik-search --continue " + from), std::string::npos) << joined.err;
        // A merged round is no finished search: the report and the reader say so.
    }
    // The match covers study.json too, so the joined folder must not show that the search was done
    // in parts.
    EXPECT_EQ(Tree(dir.File("whole")), Tree(from));
    // Going on from a finished search is refused.
    const Outcome over = Search(dir, {"--continue", from, "--out", dir.File("x")});
    // The folder `from` now holds the finished search, so there is no round left to run.
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("the search is over"), std::string::npos);
}

TEST(SearchProgram, ContinueTakesOnlyWhereAndHowItRuns)
{
    const TempDir dir;
    const std::string board = WriteBoard(dir, "room.txt", LongRoom);
    // A single shard still covers just one round and has to be merged before the search can go on.
    ASSERT_EQ(Search(dir, LongRoomSearch(board, {"--shard", "1/1", "--out", dir.File("r1")})).status, 0);
    ASSERT_EQ(Search(dir, {"--merge", dir.File("m1"), dir.File("r1")}).status, 0);
    // The objective is part of what the folder already fixes, and changing it midway would mix two
    // searches. It is refused as bad usage, with status 2.
    const Outcome changed = Search(dir, {"--continue", dir.File("m1"), "--objective", "time", "--out", dir.File("x")});
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("give only --shard, --out, --force and -j"), std::string::npos) << changed.err;
    // The rest of the search here, without --shard: the same folder as the whole search.
    ASSERT_EQ(Search(dir, {"--continue", dir.File("m1"), "--out", dir.File("rest")}).status, 0);
    ASSERT_EQ(Search(dir, LongRoomSearch(board, {"--out", dir.File("whole")})).status, 0);
    // One round run as a shard and the rest in one go must end in the same files as a search that
    // was never split.
    EXPECT_EQ(Tree(dir.File("whole")), Tree(dir.File("rest")));
    // A shard's own folder is not a merged round, so it cannot be continued. The command is well
    // formed, hence status 1.
    const Outcome shard = Search(dir, {"--continue", dir.File("r1"), "--out", dir.File("y")});
    EXPECT_EQ(shard.status, 1);
}

}  // namespace
}  // namespace flarvik::test
