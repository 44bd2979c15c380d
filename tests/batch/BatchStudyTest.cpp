// Studies through flarvik-batch as a user runs them: --out, --sweep,
// --shard and --merge, and the refusals before anything runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/TempDir.h"
#include "batch/BatchProgram.h"

namespace flarvik {
namespace {

using test::FirstLine;
using test::RunProgram;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Exits at the top and the bottom, a fire, twelve people.
const char* const Building =
    "1100111111\r\n"
    "1330300331\r\n"
    "1032203001\r\n"
    "1302200301\r\n"
    "1003033001\r\n"
    "1111111101\r\n";

// Reads a folder into a map from file name to contents. Comparing two such maps checks the set of
// files and every byte at once, and because the keys leave out the folder's path, folders in
// different places can be equal. The map also sorts the names, since directory iteration has no
// fixed order.
std::map<std::string, std::string> FolderBytes(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// Gives each test its own temporary folder with the building in it, and a base study that the
// tests extend with their own options. The study has two sweeps of two values, so 4 settings with
// 5 runs each on seeds 77 to 81.
class BatchStudy : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(board, Building); }

    // Extra options go after the base ones, so a test can override an earlier value, for instance
    // -r 5 with -r 1. The folder is left to the caller, as the base has no --out.
    std::vector<std::string> Study(std::vector<std::string> more) const
    {
        // The list burns=2,5 gives its values directly, while exit-seek=20:80:60 goes from 20 to
        // 80 in steps of 60 and so gives 20 and 80.
        std::vector<std::string> args{board, "-g", "9", "-r", "5", "-s", "77", "--sweep", "burns=2,5",
                                      "--sweep", "exit-seek=20:80:60"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    TempDir tmp;
    // Members are initialised in the order of declaration, so tmp has to stay above board, whose
    // path is taken from it.
    const std::string board = tmp.File("building.txt");
};

TEST_F(BatchStudy, WritesTheFolderAndNothingOnStdout)
{
    const auto outcome = RunProgram(tmp, Study({"--out", tmp.File("study")}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "4 settings x 5 runs of 9 generations, seeds 77 to 81, in " + tmp.File("study") + "\n");
    const auto files = FolderBytes(tmp.File("study"));
    EXPECT_EQ(files.size(), 6u);
    // The folder keeps the board byte for byte, line breaks included, so the study can be repeated
    // from the folder.
    EXPECT_EQ(files.at("board.txt"), Building);
    const std::string& runs = files.at("runs.csv");
    // One header line and 4 x 5 rows make 21 line breaks.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 21);
    // Setting 3 is burns 5 with exit-seek 20: the first sweep varies slowest.
    EXPECT_NE(runs.find("\n3,1,77,20,5,0,1,3,3,4,9,12,"), std::string::npos);
    const std::string& json = files.at("study.json");
    // The recorded command closes right after the second sweep: --out is left out of it, which is
    // what lets equal studies in different folders have equal files.
    EXPECT_NE(json.find("\"command\": [\"flarvik-batch\", \"" + board +
                        "\", \"-g\", \"9\", \"-r\", \"5\", \"-s\", \"77\", \"--sweep\", \"burns=2,5\", \"--sweep\", "
                        "\"exit-seek=20:80:60\"],"),
              std::string::npos)
        << json;
    // Sweeps are recorded in the order typed and as the values they stand for, so the range
    // 20:80:60 appears as 20 and 80.
    EXPECT_NE(json.find("\"sweep\": [\n    {\"name\": \"burns\", \"values\": [2, 5]},\n"
                        "    {\"name\": \"exit-seek\", \"values\": [20, 80]}\n  ],"),
              std::string::npos);
}

// The command in study.json must therefore be rebuilt from the settings and not copied from the
// arguments. Order, long or short names and the thread count leave no trace, nor does a --fire
// that repeats the default 1,3,3,4, nor a --burns that the sweep replaces.
TEST_F(BatchStudy, SameStudyTypedTwoWaysWritesTheSameFolder)
{
    const auto first = RunProgram(tmp, Study({"--out", tmp.File("a"), "--burns", "3"}));
    const auto second = RunProgram(tmp, {"--sweep=burns=2,5", "--seed=77", "-j", "2", "--runs", "5", "--out=" + tmp.File("b"),
                                         "--sweep", "exit-seek=20:80:60", "--generations=9", "--fire=1,3,3,4", board});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(FolderBytes(tmp.File("a")), FolderBytes(tmp.File("b")));
}

// The fields of a CSV line.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The comma is searched for in the condition and start then moves past it, so two commas in a
    // row give an empty field. The rest after the last comma is added below, which makes n commas
    // n + 1 fields. Quotes have no special meaning here.
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
        fields.push_back(line.substr(start, comma - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts when its line break is found, so text that ends in one gives no empty line at
    // the end, and a last line without a break is dropped.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST_F(BatchStudy, EveryRowIsTheRunOfItsSeed)
{
    // Six runs from seed 4294967294 use 4294967294, 4294967295, 0, 1, 2 and 3, so the wrap past 32
    // bits happens inside the batch and must be the same in the table and in the study.
    const auto plain = RunProgram(tmp, {board, "-g", "9", "-r", "6", "-s", "4294967294", "--group"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(RunProgram(tmp, {board, "-g", "9", "-r", "6", "-s", "4294967294", "--group", "--out", tmp.File("s")})
                  .status,
              0);
    const std::vector<std::string> runs = Lines(plain.out);
    const std::vector<std::string> study = Lines(ReadBytes(tmp.File("s/runs.csv")));
    // Both sizes are a header and six rows. They are asserted because the loop indexes both lists
    // with the same k.
    ASSERT_EQ(runs.size(), 7u);
    ASSERT_EQ(study.size(), 7u);
    for (std::size_t k = 1; k < runs.size(); ++k) {
        // run,seed,people,dead,crushed,rescued against
        // setting,run,seed,...,dead(12),crushed,rescued,left(15)
        const auto a = Fields(runs[k]);
        const auto b = Fields(study[k]);
        // The plain table's people column counts those still on the board, which the study calls
        // left and puts last, so a[2] is moved to the end before comparing.
        EXPECT_EQ((std::vector<std::string>{a[0], a[1], a[3], a[4], a[5], a[2]}),
                  (std::vector<std::string>{b[1], b[2], b[12], b[13], b[14], b[15]}));
    }
}

TEST_F(BatchStudy, ThreadsAndFolderNameChangeNoByte)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("a"), "-j", "1"})).status, 0);
    ASSERT_EQ(RunProgram(tmp, Study({"-j4", "--out=" + tmp.File("b")})).status, 0);
    EXPECT_EQ(FolderBytes(tmp.File("a")), FolderBytes(tmp.File("b")));
}

TEST_F(BatchStudy, ShardsMergedAreTheWholeStudy)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("whole")})).status, 0);
    std::vector<std::string> merge{"--merge", tmp.File("merged")};
    // The shards are made and listed as 3, 1, 2, so the merge has to order them by their own
    // number and not by their place on the command line. Neither the 5 runs nor the 20 rows divide
    // evenly by 3, so uneven shares are covered too.
    for (const char* k : {"3", "1", "2"}) {
        const std::string dir = tmp.File(std::string("part") + k);
        const auto outcome = RunProgram(tmp, Study({"--shard", std::string(k) + "/3", "--out", dir}));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        merge.push_back(dir);
    }
    EXPECT_TRUE(std::filesystem::exists(tmp.File("part2/counts.csv")));
    const auto outcome = RunProgram(tmp, merge);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "3 shards joined in " + tmp.File("merged") + "\n");
    // The merged folder must equal the whole study in every file, so nothing in it may tell that
    // shards were used, not even the recorded command.
    EXPECT_EQ(FolderBytes(tmp.File("merged")), FolderBytes(tmp.File("whole")));
}

TEST_F(BatchStudy, MergeRefusesAnIncompleteSet)
{
    // Shard 2 of 3 is left out on purpose. A gap in the middle cannot be found by looking at the
    // first and last shard alone.
    for (const char* k : {"1", "3"}) {
        ASSERT_EQ(RunProgram(tmp, Study({"--shard", std::string(k) + "/3", "--out", tmp.File(k)})).status, 0);
    }
    const auto outcome = RunProgram(tmp, {"--merge", tmp.File("merged"), tmp.File("1"), tmp.File("3")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: shard 2/3 is missing\n");
    // The set is checked before any result is written, so no partial table is left that could pass
    // for a whole study.
    EXPECT_FALSE(std::filesystem::exists(tmp.File("merged/runs.csv")));
}

TEST_F(BatchStudy, BadStudyOptionsAreRefusedBeforeAnythingRuns)
{
    // The base study already sweeps burns, so one more valid sweep of it is a duplicate, while
    // burns=4:2:1 is refused for its range first. The --save and --trajectories cases add -r 1 to
    // override the five runs; otherwise the rule about a single run could answer first.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--sweep", "speed=1,2"},
         "flarvik-batch: bad sweep 'speed=1,2': NAME is one of exit-seek, burns, group, lonely, crowd, birth-min, "
         "birth-max"},
        {{"--sweep", "group=0,2"}, "flarvik-batch: bad value '2' in sweep 'group=0,2': group takes a whole number "
                                   "from 0 to 1"},
        {{"--sweep=burns=4:2:1"}, "flarvik-batch: bad sweep 'burns=4:2:1': FROM is greater than TO"},
        {{"--sweep", "burns=1,2"}, "flarvik-batch: setting burns is swept twice"},
        {{"--shard", "4/3"}, "flarvik-batch: bad value '4/3' for --shard: expected K/N, whole numbers with 1 <= K <= N"},
        {{"--shard", "0/3"}, "flarvik-batch: bad value '0/3' for --shard: expected K/N, whole numbers with 1 <= K <= N"},
        {{"--shard", "2"}, "flarvik-batch: bad value '2' for --shard: expected K/N, whole numbers with 1 <= K <= N"},
        {{"--out", ""}, "flarvik-batch: option --out needs a folder name"},
        {{"--save", "x.txt", "-r", "1"}, "flarvik-batch: --save does not go with --out"},
        {{"--model", "extended", "--trajectories", "t.txt", "-r", "1"},
         "flarvik-batch: --trajectories does not go with --out"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = Study(c.args);
        // The folder goes last, after the options under test, so the empty --out has to be refused
        // even though a good one follows.
        args.push_back("--out");
        args.push_back(tmp.File("never"));
        const auto outcome = RunProgram(tmp, args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(FirstLine(outcome.err), c.message);
        EXPECT_EQ(outcome.out, "");
        // Refusal has to come before the folder is made, as a leftover folder would suggest that a
        // study had started.
        EXPECT_FALSE(std::filesystem::exists(tmp.File("never"))) << c.message;
    }
}

TEST_F(BatchStudy, StudyOptionsNeedAFolderAndShardsASeed)
{
    // Without a given seed each shard would start from its own clock seed, and the parts could not
    // form one study. --merge takes its settings from the shard folders, so even -j is refused
    // with it.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{board, "--sweep", "burns=1,2"}, "flarvik-batch: --sweep needs --out DIR"},
        {{board, "-s", "1", "--shard", "1/2"}, "flarvik-batch: --shard needs --out DIR"},
        {{board, "--shard", "1/2", "--out", tmp.File("x")},
         "flarvik-batch: --shard needs --seed, so that every shard runs the same seeds"},
        {{"--merge", tmp.File("x")}, "flarvik-batch: --merge needs the folder to write and at least one shard folder"},
        {{"--merge", "-j", "2", tmp.File("x"), tmp.File("y")},
         "flarvik-batch: --merge takes no other option than the folders, not -j"},
    };
    for (const auto& c : cases) {
        const auto outcome = RunProgram(tmp, c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(FirstLine(outcome.err), c.message);
    }
}

TEST_F(BatchStudy, AFolderWithFilesIsReplacedOnlyWithForce)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("s")})).status, 0);
    // This copy is the reference for both later checks: the refused study must leave the folder as
    // it was, and the forced one must write the same bytes again.
    const auto first = FolderBytes(tmp.File("s"));
    const auto again = RunProgram(tmp, Study({"--out", tmp.File("s"), "--burns", "2"}));
    // The command line itself is sound and the state of the disk is the trouble, so the status is
    // 1 and not 2.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "flarvik-batch: " + tmp.File("s") + " holds files already: a study goes into a new or empty "
                                                             "folder\n");
    EXPECT_EQ(FolderBytes(tmp.File("s")), first);
    ASSERT_EQ(RunProgram(tmp, Study({"--force", "--out", tmp.File("s")})).status, 0);
    EXPECT_EQ(FolderBytes(tmp.File("s")), first);
    EXPECT_EQ(RunProgram(tmp, {board, "--force"}).status, 2);  // only with --out
}

TEST_F(BatchStudy, AFolderThatCannotBeMadeFails)
{
    // A regular file stands where a parent folder would be needed, so the folder cannot be created
    // even by root.
    WriteBytes(tmp.File("file"), "x");
    const auto outcome = RunProgram(tmp, Study({"--out", tmp.File("file/study")}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: cannot create the folder " + tmp.File("file/study") + "\n");
}

TEST_F(BatchStudy, AnExtendedStudyNamesItsModelAndUnits)
{
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("a"), "--model", "extended", "--cell-size", "0.4"})).status, 0);
    const std::string json = ReadBytes(tmp.File("a") + "/study.json");
    EXPECT_NE(json.find("\"model\": \"extended\""), std::string::npos);
    // The step time follows from the cell size: 0.4 / 1.33 gives this value. It is compared with
    // all its digits, so printing fewer would fail.
    EXPECT_NE(json.find("\"step_time_s\": 0.3007518796992481"), std::string::npos);
    const std::string runs = ReadBytes(tmp.File("a") + "/runs.csv");
    // The extended model's columns go between birth_max and generations. Everything from
    // generations on therefore moves to the right, and field positions that hold for the classic
    // table do not hold here.
    EXPECT_EQ(runs.substr(0, runs.find("generations")),
              "setting,run,seed,exit_seek,burns,group,lonely,crowd,birth_min,birth_max,model,cell_size,friction,"
              "sensitivity,speed_mean,speed_sd,speed_min,speed_max,premovement_min,premovement_max,step_time,");
    EXPECT_NE(runs.find("\n1,1,77,20,2,0,1,3,3,4,extended,0.4,0.3,"), std::string::npos);
    ASSERT_EQ(RunProgram(tmp, Study({"--out", tmp.File("b"), "--model", "extended", "--cell-size", "0.4", "-j", "3"}))
                  .status,
              0);
    EXPECT_EQ(FolderBytes(tmp.File("a")), FolderBytes(tmp.File("b")));
}

TEST_F(BatchStudy, AnExtendedStudyInShardsIsTheWholeStudy)
{
    // The range 0.1:0.5:0.4 gives two values of friction, which doubles the four base settings to
    // eight and the runs to 40. It also takes fractional values through the shard files and back.
    const std::vector<std::string> extended{"--model", "extended", "--sweep", "friction=0.1:0.5:0.4"};
    std::vector<std::string> whole = extended;
    // The whole study runs on one thread and the shards on the default number, so the comparison
    // covers threads as well as shards.
    whole.insert(whole.end(), {"--out", tmp.File("whole"), "-j", "1"});
    ASSERT_EQ(RunProgram(tmp, Study(whole)).status, 0);
    std::vector<std::string> merge{"--merge", tmp.File("merged")};
    for (const char* k : {"1", "2"}) {
        std::vector<std::string> part = extended;
        part.insert(part.end(), {"--shard", std::string(k) + "/2", "--out", tmp.File(std::string("part") + k)});
        const auto outcome = RunProgram(tmp, Study(part));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        merge.push_back(tmp.File(std::string("part") + k));
    }
    ASSERT_EQ(RunProgram(tmp, merge).status, 0);
    EXPECT_EQ(FolderBytes(tmp.File("merged")), FolderBytes(tmp.File("whole")));
    // Swept fractions must be written in their short form, 0.1 and 0.5, without extra digits from
    // binary rounding.
    EXPECT_NE(ReadBytes(tmp.File("whole") + "/study.json").find("{\"name\": \"friction\", \"values\": [0.1, 0.5]}"),
              std::string::npos);
}

TEST_F(BatchStudy, ExtendedModelOptionsAreChecked)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The messages are fragments, as the test searches for them in stderr. Some cases join values
    // that are refused as a pair, such as a speed mean with its spread or a premovement min with
    // the max left at its default. Sweeps are checked together with the fixed options before
    // anything runs, so one bad combination refuses the study. A step of 0 would never get from
    // 0.1 to 0.9.
    const Case cases[] = {
        {{"--friction", "0.2"}, "--friction needs --model extended"},
        {{"--model", "walking"}, "bad value 'walking' for --model: expected classic or extended"},
        {{"--model", "extended", "--cell-size", "0,5"}, "bad value '0,5' for --cell-size"},
        {{"--model", "extended", "--friction", "1"}, "expected a number from 0 to 0.95"},
        {{"--model", "extended", "--speed-sd", "0.3", "--speed-mean", "3"}, "speed mean must lie between"},
        {{"--model", "extended", "--premovement-min", "9"}, "premovement min above premovement max"},
        {{"--sweep", "cell-size=0.4,0.5"}, "--sweep cell-size needs --model extended"},
        {{"--model", "extended", "--sweep", "speed-sd=0,0.2", "--speed-mean", "2.5"},
         "a swept setting cannot be run: speed mean must lie between"},
        {{"--model", "extended", "--sweep", "friction=0.1:0.9:0"}, "bad step '0' in sweep"},
    };
    for (const Case& c : cases) {
        // No sweep or run count is given here, so the one complaint to expect is about the options
        // of the case itself.
        std::vector<std::string> args{board, "--out", tmp.File("never")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = RunProgram(tmp, args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(tmp.File("never")));
    }
}

}  // namespace
}  // namespace flarvik
