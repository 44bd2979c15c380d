// --assign through flarvik-batch: two groups in a corridor, each assigned
// to the exit behind the other, cross; the file is refused by line and by
// what the board holds; a study keeps it and its shards join with it; the
// classic model and a study of several boards refuse it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/BatchProgram.h"
#include "files/TempDir.h"

namespace flarvik {
namespace {

using test::RunProgram;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A corridor of 20 cells with an exit at either end; three people near
// its left end, two near its right one.
const char* const Corridor = "11111111111111111111\n"
                             "03300000000000000330\n"
                             "00300000000000000000\n"
                             "11111111111111111111\n";

// The left three to the right exit, the right two to the left one.
const char* const Crossing = "# x y ex ey\n"
                             "1 1 19 1\n"
                             "2 1 19 1\n"
                             "2 2 19 2\n"
                             "17 1 0 1\n"
                             "18 1 0 1\n";

class AssignedExits : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(board, Corridor);
        WriteBytes(assign, Crossing);
    }
    std::vector<std::string> Run(std::vector<std::string> more) const
    {
        std::vector<std::string> args{board, "-g", "60", "-r", "3", "-s", "5", "--model", "extended"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    TempDir tmp;
    const std::string board = tmp.File("corridor.txt");
    const std::string assign = tmp.File("corridor.assign");
};

TEST_F(AssignedExits, TheGroupsCrossToTheirExits)
{
    ASSERT_EQ(RunProgram(tmp, Run({"--assign", assign, "--out", tmp.File("s")})).status, 0);
    const std::string runs = ReadBytes(tmp.File("s") + "/runs.csv");
    // Everybody out in every run, three by the right exit and two by the
    // left one; by the nearest exits it would be two and three.
    const std::string header = runs.substr(0, runs.find('\n'));
    EXPECT_NE(header.find("exit_right_2_3,exit_left_2_3"), std::string::npos) << header;
    std::size_t line = runs.find('\n') + 1;
    for (int run = 1; run <= 3; ++run) {
        const std::string row = runs.substr(line, runs.find('\n', line) - line);
        EXPECT_NE(row.find(",5,0,"), std::string::npos) << row;      // rescued, left on the board
        EXPECT_NE(row.find(",3,2,0,0,"), std::string::npos) << row;  // by each exit; nobody off the floor
        line = runs.find('\n', line) + 1;
    }
}

TEST_F(AssignedExits, AStudyKeepsTheFileAndItsShardsJoinWithIt)
{
    ASSERT_EQ(RunProgram(tmp, Run({"--assign", assign, "--out", tmp.File("s")})).status, 0);
    const std::string json = ReadBytes(tmp.File("s") + "/study.json");
    EXPECT_NE(json.find("\"--assign\", \"" + assign + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"assign\": {\"file\": \"assign.txt\", \"people\": 5, \"checksum\": \"fnv1a64:"),
              std::string::npos)
        << json;
    const std::string copy = ReadBytes(tmp.File("s") + "/assign.txt");
    EXPECT_NE(copy.find("\n2 2 19 2\n17 1 0 1\n18 1 0 1\n"), std::string::npos) << copy;
    for (const char* shard : {"1/2", "2/2"}) {
        const std::string dir = tmp.File(std::string("part") + shard[0]);
        ASSERT_EQ(RunProgram(tmp, Run({"--assign", assign, "--out", dir, "--shard", shard})).status, 0);
    }
    ASSERT_EQ(RunProgram(tmp, {"--merge", tmp.File("m"), tmp.File("part1"), tmp.File("part2")}).status, 0);
    for (const char* file : {"runs.csv", "maps.csv", "assign.txt", "study.json"}) {
        EXPECT_EQ(ReadBytes(tmp.File("m") + "/" + file), ReadBytes(tmp.File("s") + "/" + file)) << file;
    }
    // A shard whose copy was changed is refused.
    WriteBytes(tmp.File("part2") + "/assign.txt", copy + "1 2 0 2\n");
    const auto refused = RunProgram(tmp, {"--merge", tmp.File("m2"), tmp.File("part1"), tmp.File("part2")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the files differ from their checksum"), std::string::npos) << refused.err;
}

TEST_F(AssignedExits, RefusalsNameTheFault)
{
    struct Case {
        std::string text;  // the file; empty: the options alone are wrong
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string file = tmp.File("bad.assign");
    const Case cases[] = {
        {"", {board, "--assign", assign}, 2, "flarvik-batch: --assign needs --model extended\n"},
        {"",
         {board, board, "--model", "extended", "--assign", assign, "--out", tmp.File("x")},
         2,
         "flarvik-batch: --assign goes with one BOARD: its cells are that board's\n"},
        {"1 1 19 1\n1 1 19 2\n",
         {board, "--model", "extended", "--assign", file},
         1,
         "flarvik-batch: " + file + ": the cell 1 1 is assigned twice\n"},
        {"1 1 19 1\nfrom here\n",
         {board, "--model", "extended", "--assign", file},
         1,
         "flarvik-batch: " + file + ": line 2 is not \"x y ex ey\": 'from here'\n"},
        {"5 1 19 1\n",
         {board, "--model", "extended", "--assign", file},
         1,
         "flarvik-batch: " + file + ": nobody stands on the cell 5 1\n"},
        {"1 1 19 0\n",
         {board, "--model", "extended", "--assign", file},
         1,
         "flarvik-batch: " + file + ": the cell 19 0 assigned to 1 1 is no exit (an open cell of the frame)\n"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty())
            WriteBytes(file, c.text);
        const auto outcome = RunProgram(tmp, c.args);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.message);
        EXPECT_FALSE(std::filesystem::exists(tmp.File("x")));
    }
}

}  // namespace
}  // namespace flarvik
