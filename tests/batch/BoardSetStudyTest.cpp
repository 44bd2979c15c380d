// Studies of several boards through flarvik-batch: every board on the same
// seeds, each board's part the study of that board alone, shards merged
// into the whole, and the refusals before anything runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch/BatchProgram.h"
#include "files/TempDir.h"
#include "study/BoardSet.h"

namespace flarvik {
namespace {

using test::RunProgram;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Exits at the top and the bottom, a fire, twelve people.
const char* const TwoExits = "1100111111\r\n"
                             "1330300331\r\n"
                             "1032203001\r\n"
                             "1302200301\r\n"
                             "1003033001\r\n"
                             "1111111101\r\n";
// Another size, one exit on the right.
const char* const OneExit = "1111111\r\n"
                            "1303031\r\n"
                            "1020300\r\n"
                            "1330301\r\n"
                            "1111111\r\n";

// Every file under `dir` by its path inside it.
std::map<std::string, std::string> TreeBytes(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), dir).string()] = ReadBytes(entry.path().string());
        }
    }
    return files;
}

class BoardSetStudy : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(first, TwoExits);
        WriteBytes(second, OneExit);
    }

    std::vector<std::string> Study(std::vector<std::string> more) const
    {
        std::vector<std::string> args{first, second, "-g", "12", "-r", "3", "-s", "40", "--sweep", "burns=2,5"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    TempDir tmp;
    const std::string first = tmp.File("two.txt");
    const std::string second = tmp.File("one.txt");
};

TEST_F(BoardSetStudy, EveryBoardsPartIsTheStudyOfThatBoardAlone)
{
    const auto outcome = RunProgram(tmp, Study({"--out", tmp.File("set"), "--label", "dwa", "--label", "jedno"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "2 boards (dwa, jedno) x 2 settings x 3 runs of 12 generations, seeds 40 to 42, in " +
                               tmp.File("set") + "\n");
    for (const auto& [board, label] : {std::pair{first, "dwa"}, std::pair{second, "jedno"}}) {
        const std::string alone = tmp.File(std::string("alone-") + label);
        ASSERT_EQ(
            RunProgram(tmp, {board, "-g", "12", "-r", "3", "-s", "40", "--sweep", "burns=2,5", "--out", alone}).status,
            0);
        EXPECT_EQ(TreeBytes(tmp.File(std::string("set/studies/") + label)), TreeBytes(alone)) << label;
        EXPECT_EQ(ReadBytes(tmp.File(std::string("set/boards/") + label + ".txt")), ReadBytes(alone + "/board.txt"));
    }

    // The files of all boards: a board's lines are its own study's, led by
    // its label, runs.csv without the exits' columns (which the boards do
    // not share); the same seeds on both.
    const std::string runs = ReadBytes(tmp.File("set/runs.csv"));
    EXPECT_TRUE(runs.starts_with("board,setting,run,seed,exit_seek,burns,")) << runs;
    EXPECT_EQ(runs.find("exit_top"), std::string::npos);
    EXPECT_EQ(runs.find("exit_right"), std::string::npos);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1 + 2 * 2 * 3);
    for (const char* seed : {"\ndwa,2,3,42,50,5,", "\njedno,2,3,42,50,5,"}) {
        EXPECT_NE(runs.find(seed), std::string::npos) << seed;
    }
    const std::string alone = ReadBytes(tmp.File("alone-jedno/maps.csv"));
    const std::string maps = ReadBytes(tmp.File("set/maps.csv"));
    const std::string firstCell =
        alone.substr(alone.find('\n') + 1, alone.find('\n', alone.find('\n') + 1) - alone.find('\n'));
    EXPECT_NE(maps.find("\njedno," + firstCell), std::string::npos) << firstCell;
    EXPECT_TRUE(ReadBytes(tmp.File("set/flows.csv")).starts_with("board,setting,generation,exit,rescued\ndwa,1,1,"));

    const std::string json = ReadBytes(tmp.File("set/study.json"));
    for (const std::string& part :
         {std::string("\"board\": \"jedno\",\n      \"file\": \"boards/jedno.txt\""), std::string("\"cols\": 7"),
          std::string("\"column\": \"exit_right_3\""), std::string("\"study\": \"studies/dwa\"")}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

// With another movement model, the study of all boards names the model,
// what its sweep varies and the scale as each board's own study does.
TEST_F(BoardSetStudy, AnotherModelAndItsSweepAreNamedAsEachBoardNamesThem)
{
    const auto value = [](const std::string& json, const std::string& key) {
        const std::size_t at = json.find("\"" + key + "\": ");
        return at == std::string::npos ? std::string("(none)") : json.substr(at, json.find_first_of(",\n", at) - at);
    };
    for (const std::string sweep : {"friction=0.1,0.5", ""}) {
        SCOPED_TRACE(sweep);
        const std::string out = tmp.File("set" + std::to_string(sweep.size()));
        std::vector<std::string> args{first, second, "-g", "12", "-r", "2", "-s", "40", "--model", "extended", "--out", out};
        if (!sweep.empty()) {
            args.insert(args.end(), {"--sweep", sweep});
        }
        const auto outcome = RunProgram(tmp, args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string whole = ReadBytes(out + "/study.json");
        const std::string board = ReadBytes(out + "/studies/two/study.json");
        EXPECT_NE(whole.find("\"model\": \"extended\""), std::string::npos) << whole;
        for (const char* key : {"model", "cell_size", "step_time", "step_time_s"}) {
            EXPECT_EQ(value(whole, key), value(board, key)) << key;
        }
        if (!sweep.empty()) {
            EXPECT_NE(whole.find("\"name\": \"friction\",\n      \"values\": [\n        0.1,\n        0.5\n      ]"),
                      std::string::npos)
                << whole;
            EXPECT_EQ(whole.find("\"burns\",\n      \"values\": []"), std::string::npos);
        }
    }
}

TEST_F(BoardSetStudy, TheRecordedCommandRepeatsTheStudy)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("a"), "-j", "3"})).status, 0);
    // Labels by default from the file names; the options in another order.
    const auto typed = RunProgram(tmp, {"--sweep=burns=2,5", "-s40", first, "--runs", "3", "-j1", second, "-g", "12",
                                        "--label", "two", "--label", "one", "--out", tmp.File("b")});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(TreeBytes(tmp.File("a")), TreeBytes(tmp.File("b")));
    const std::string json = ReadBytes(tmp.File("a/study.json"));
    EXPECT_NE(json.find("\"command\": [\n    \"flarvik-batch\",\n    \"" + first + "\",\n    \"" + second +
                        "\",\n    \"-g\""),
              std::string::npos)
        << json;
}

TEST_F(BoardSetStudy, ShardsMergedAreTheWholeStudy)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("whole")})).status, 0);
    // Seven shards of six runs a board: one of them runs nothing.
    std::vector<std::string> merge{"--merge", tmp.File("merged")};
    for (int k = 7; k >= 1; --k) {
        const std::string dir = tmp.File("part" + std::to_string(k));
        const auto outcome = RunProgram(tmp, Study({"--shard", std::to_string(k) + "/7", "--out", dir}));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        merge.push_back(dir);
    }
    const auto outcome = RunProgram(tmp, merge);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(TreeBytes(tmp.File("merged")), TreeBytes(tmp.File("whole")));

    // A set with a shard missing is refused, and leaves nothing behind.
    merge.pop_back();
    merge[1] = tmp.File("refused");
    const auto refused = RunProgram(tmp, merge);
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("refused"))) << refused.err;
}

TEST_F(BoardSetStudy, ABoardListAddsBoardsRelativeToItsFolder)
{
    std::filesystem::create_directory(tmp.File("plans"));
    WriteBytes(tmp.File("plans/one.txt"), OneExit);
    WriteBytes(tmp.File("plans/list"), "# the variants\none.txt\n\n");
    ASSERT_EQ(RunProgram(tmp, {first, "--board-list", tmp.File("plans/list"), "-g", "12", "-r", "3", "-s", "40",
                               "--sweep", "burns=2,5", "--out", tmp.File("listed")})
                  .status,
              0);
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("given")})).status, 0);
    auto listed = TreeBytes(tmp.File("listed"));
    auto given = TreeBytes(tmp.File("given"));
    // The command names the list's board by its path; the runs are the same.
    for (const char* name : {"runs.csv", "generations.csv", "maps.csv", "flows.csv", "boards/one.txt"}) {
        EXPECT_EQ(listed.at(name), given.at(name)) << name;
    }
}

// Lists and labels that no study can use are refused before anything runs,
// in one short line however long what they hold.
TEST_F(BoardSetStudy, HostileListsAndLabelsAreRefusedInOneShortLine)
{
    WriteBytes(tmp.File("long-line"), "one.txt\n" + std::string(300000, 'x'));
    WriteBytes(tmp.File("huge"), std::string(2 << 20, '#') + "\none.txt\n");
    std::string many;
    for (int k = 0; k <= 10000; ++k) {
        many += "missing.txt\n";
    }
    WriteBytes(tmp.File("many"), many);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--board-list", tmp.File("long-line")}, "line 2 is longer than 4096 bytes"},
        {{"--board-list", tmp.File("huge")}, "is longer than 1 MiB"},
        {{"--board-list", tmp.File("many")}, "names more than 10000 boards"},
        {{"--board-list", "/dev/null"}, "is not a file"},
        {{"--label", std::string(MaxBoardLabelBytes + 1, 'a'), "--label", "b"}, "longer than 230 bytes"},
        {{"--label", std::string(100000, 'a'), "--label", "b"}, "longer than 230 bytes"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{first, second, "-g", "2", "-r", "1", "-s", "1", "--out", tmp.File("x")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = RunProgram(tmp, args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err.substr(0, 300);
        EXPECT_LT(outcome.err.size(), 400u) << c.message;
        EXPECT_FALSE(std::filesystem::exists(tmp.File("x")));
    }
    // The longest label is one every file of the study can be named by.
    const std::string longest(MaxBoardLabelBytes, 'l');
    const auto kept = RunProgram(tmp, {first, second, "-g", "2", "-r", "1", "-s", "1", "--label", longest, "--label",
                                       "b", "--out", tmp.File("longest")});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(std::filesystem::exists(tmp.File("longest/studies/" + longest + "/study.json")));
}

// A list names its boards in a text written on any system: a byte-order
// mark and CR LF line ends are no part of the names. A text file that is no
// board, listed or not, is refused before anything runs.
TEST_F(BoardSetStudy, AListFromAnyEditorAndNoTextThatIsNoBoard)
{
    WriteBytes(tmp.File("windows-list"), "\xEF\xBB\xBFone.txt\r\n# a comment\r\n");
    const auto listed = RunProgram(tmp, {first, "--board-list", tmp.File("windows-list"), "-g", "2", "-r", "1", "-s",
                                         "1", "--out", tmp.File("listed")});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(std::filesystem::exists(tmp.File("listed/boards/one.txt")));

    WriteBytes(tmp.File("notes.txt"), "Plans of the second floor, to be checked\n");
    WriteBytes(tmp.File("notes-list"), "one.txt\nnotes.txt\n");
    for (const std::vector<std::string>& boards :
         {std::vector<std::string>{first, "--board-list", tmp.File("notes-list")},
          std::vector<std::string>{first, tmp.File("notes.txt")}}) {
        std::vector<std::string> args = boards;
        args.insert(args.end(), {"-g", "2", "-r", "1", "-s", "1", "--out", tmp.File("x")});
        const auto outcome = RunProgram(tmp, args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "flarvik-batch: " + tmp.File("notes.txt") +
                                   " line 1 has characters other than 0-4: not a board file\n");
        EXPECT_FALSE(std::filesystem::exists(tmp.File("x")));
    }
}

TEST_F(BoardSetStudy, BadUsageIsRefusedBeforeAnythingRuns)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-r", "2"}, "more than one BOARD given"},
        {{"-", "--out", "x"}, "not from standard input"},
        {{"--label", "a", "--out", "x"}, "1 --label for 2 boards"},
        {{"--label", "a", "--label", "a", "--out", "x"}, "the label 'a' is given to two boards"},
        {{"--label", "a,b", "--out", "x"}, "a board's label holds a space, a comma"},
        {{"--label", "../up", "--out", "x"}, "may not start with '.'"},
        {{"--board-list", "missing", "--out", "x"}, "cannot read the board list 'missing'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{first, second};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = RunProgram(tmp, args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(tmp.File("x")));
    }
}

}  // namespace
}  // namespace flarvik
