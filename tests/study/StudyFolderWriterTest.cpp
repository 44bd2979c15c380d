// Study folders: a sharded study merged is the whole study byte for byte,
// the threads do not change a byte, and merge refuses sets of folders that
// are not one complete study.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/TempDir.h"
#include "study/OutputFile.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "study/StudyBoards.h"

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Two exits, fire and a crowd, so that runs differ from seed to seed.
const test::Picture Board = {
    "##..######",  //
    "#PP.P..PP#",  //
    "#.PFF.P..#",  //
    "#P.FF..P.#",  //
    "#..P.PP..#",  //
    "########.#",  //
};

// Maps each file name to its bytes, so that one EXPECT_EQ compares both the set of files and their
// contents. The map sorts by name, which hides the unspecified order of directory_iterator. Only
// the top level is read.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// Three exit-seek values (0, 50, 100) times two group values make 6 settings, and 7 runs of each
// make 42 runs in all. The row counts, shard borders and messages expected below follow from these
// numbers, so a change here must be carried through them.
StudyRequest SweepSpec()
{
    StudyRequest request;
    request.Generations = 12;
    request.Runs = 7;
    request.FirstSeed = 4294967290u;  // the seeds wrap past 2^32
    request.Sweeps = {ParseSweep("exit-seek=0:100:50"), ParseSweep("group=0,1")};
    return request;
}

// The same program name, version and command line go to every folder, so they cannot be what makes
// two folders differ in a byte comparison.
StudyIdentity Identity()
{
    return {"flarvik-batch", "9.9.9", {"flarvik-batch", "board.txt", "-g", "12"}};
}

// Returns void because ASSERT_TRUE needs that. A failed write is recorded as a test failure and
// ends this function only; the calling helper or test goes on.
void WriteStudy(const std::string& dir, StudyRequest request, unsigned threads = 3)
{
    const auto board = test::MakeStudyBoard(Board);
    const StudyPlan plan = PlanStudy(request);
    StudyControl control;
    control.Threads = threads;
    ASSERT_TRUE(WriteStudyFolder(dir, *board, plan, Identity(), control));
}

// Writes the study of SweepSpec as `count` folders and returns their paths in shard order: shard
// k, counted from 1, is at dirs[k - 1]. The damage tests below rely on that offset.
std::vector<std::string> WriteShards(const TempDir& tmp, std::uint32_t count)
{
    std::vector<std::string> dirs;
    for (std::uint32_t k = 1; k <= count; ++k) {
        StudyRequest request = SweepSpec();
        request.Shard = Shard{k, count};
        dirs.push_back(tmp.File("shard" + std::to_string(k)));
        // Shards use different thread counts (2, 3, 1, 2 and so on), so a merge also joins folders
        // written with unlike threading.
        WriteStudy(dirs.back(), request, k % 3 + 1);
    }
    return dirs;
}

TEST(StudyFolder, HoldsTheFilesOfAWholeStudy)
{
    TempDir tmp;
    WriteStudy(tmp.File("whole"), SweepSpec());
    const auto files = FolderBytes(tmp.File("whole"));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.push_back(name);
    }
    // The names come out sorted because FolderBytes returns a map. A whole study has no
    // counts.csv; shard folders do, and it is read from them further down.
    EXPECT_EQ(names, (std::vector<std::string>{"board.txt", "flows.csv", "generations.csv", "maps.csv", "runs.csv",
                                               "study.json"}));
    const std::string& runs = files.at("runs.csv");
    EXPECT_EQ(runs.substr(0, runs.find('\n')),
              "setting,run,seed,exit_seek,burns,group,lonely,crowd,birth_min,birth_max,generations,people_start,"
              "dead,crushed,rescued,left,evacuation_time,rescued_50,rescued_90,cleared,exit_top_3_4,"
              "exit_bottom_9,people_off_floor,evacuation_censored,peak_exit_top_3_4,peak_exit_bottom_9,"
              "fire_exit_top_3_4,fire_exit_bottom_9");
    // Counting line breaks counts lines, as the last row ends in one too: the header and 42 runs
    // make 43.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1 + 6 * 7);
    // The sixth setting (exit-seek 100, group 1), its fifth run: seed S+4 wraps to 2^32-2.
    EXPECT_NE(runs.find("\n6,5,4294967294,100,5,1,1,3,3,4,12,"), std::string::npos);
    // The seventh run has seed 4294967290 + 6 = 2^32, which wraps to 0 in 32 bits.
    EXPECT_NE(runs.find("\n6,7,0,100,5,1,"), std::string::npos);
    const std::string& generations = files.at("generations.csv");
    // One row for each setting, generation and figure: 6 settings times 12 generations times 6
    // figures, plus the header, is 433 lines.
    EXPECT_EQ(std::count(generations.begin(), generations.end(), '\n'), 1 + 6 * 12 * 6);
    const std::string& maps = files.at("maps.csv");
    // The board is 10 columns by 6 rows, so each setting has 60 cells and the file 361 lines.
    EXPECT_EQ(std::count(maps.begin(), maps.end(), '\n'), 1 + 6 * 60);
    // The inner find gives the end of the header and the outer one, started just past it, the end
    // of the first data row. That row is setting 1, cell 0,0, a corner wall, so its figures are 0.
    // The closing comma means the last column is empty.
    EXPECT_EQ(maps.substr(0, maps.find('\n', maps.find('\n') + 1) + 1),
              TableHeader(MapsTable) + "1,0,0,0,0,0,0,\n");
    // The top row of Board with walls as 1 and the two exit cells as 0. The ten digits and the two
    // characters of the line end make the 12 compared.
    EXPECT_EQ(files.at("board.txt").substr(0, 12), "1100111111\r\n");
    EXPECT_NE(files.at("study.json").find("\"seeds\": \"4294967290 to 0 for every setting\""), std::string::npos);
}

// Rows must not depend on which thread finishes first. One thread gives the plain order, and four
// must give the same bytes in every file, study.json included.
TEST(StudyFolder, ThreadsChangeNoByte)
{
    TempDir tmp;
    WriteStudy(tmp.File("one"), SweepSpec(), 1);
    WriteStudy(tmp.File("four"), SweepSpec(), 4);
    EXPECT_EQ(FolderBytes(tmp.File("one")), FolderBytes(tmp.File("four")));
}

// The central promise of sharding. All files are compared, so the merge must also rebuild figures
// of settings whose runs lie in different shards, and must drop what only shard folders hold.
TEST(StudyFolder, ShardsMergedAreTheWholeStudyByteForByte)
{
    TempDir tmp;
    WriteStudy(tmp.File("whole"), SweepSpec());
    // 42 runs in 5 shards cut settings in the middle; 50 shards leave some empty.
    for (const std::uint32_t count : {1u, 5u, 50u}) {
        // A fresh folder for each count, since the shard names repeat from one count to the next.
        // It is removed at the end of the round, while `tmp` keeps the whole study for all three.
        TempDir shards;
        std::vector<std::string> dirs = WriteShards(shards, count);
        // The merge gets the folders last shard first, so it has to order them by what they say of
        // themselves, not by their place in the argument list.
        std::reverse(dirs.begin(), dirs.end());
        const std::string merged = shards.File("merged");
        MergeStudyFolders(merged, dirs);
        EXPECT_EQ(FolderBytes(merged), FolderBytes(tmp.File("whole"))) << count << " shards";
    }
}

// Shard 2 of 4 covers the zero-based runs from 42 * 1 / 4 = 10 up to, but not including, 42 * 2 /
// 4 = 21, both rounded down. Written from 1 with both ends included, that is 11 to 21.
TEST(StudyFolder, ShardFolderNamesItsRunsAndKeepsTheCounts)
{
    TempDir tmp;
    const std::vector<std::string> dirs = WriteShards(tmp, 4);
    const std::string json = ReadBytes(dirs[1] + "/study.json");
    EXPECT_NE(json.find("\"shard\": {\"index\": 2, \"count\": 4, \"first_run\": 11, \"last_run\": 21}\n}\n"),
              std::string::npos);
    const std::string counts = ReadBytes(dirs[1] + "/counts.csv");
    // The first line of counts.csv, its line break included, has to equal the header built from
    // the table's own definition.
    EXPECT_EQ(counts.substr(0, counts.find('\n') + 1), TableHeader(CountsTable));
    // Runs 11 to 21 are runs 4-7 of setting 2 and 1-7 of setting 3.
    EXPECT_EQ(counts.substr(counts.find('\n') + 1, 2), "2,");
    EXPECT_NE(counts.find("\n3,12,in_fire,"), std::string::npos);
    // Setting 4 starts at run 22, one past this shard, so no row may name it.
    EXPECT_EQ(counts.find("\n4,"), std::string::npos);
}

// Each test starts from three good shards of 14 runs each and spoils one thing, so the refusal can
// be put down to that. Shard 1 holds settings 1 and 2, shard 2 holds 3 and 4, shard 3 holds 5 and
// 6.
class MergeRefusal : public ::testing::Test {
protected:
    void SetUp() override { dirs = WriteShards(tmp, 3); }

    // The merge fails with a message holding `part`, and writes nothing.
    void ExpectRefused(const std::vector<std::string>& shards, const std::string& part)
    {
        // The same target serves every call. That works for repeated calls in one test because
        // each must leave it missing or empty.
        const std::string out = tmp.File("merged");
        try {
            MergeStudyFolders(out, shards);
            ADD_FAILURE() << "merged";
        } catch (const StudyFolderError& e) {
            // Only a StudyFolderError counts as a refusal; another exception type escapes and
            // fails the test. The message must also be a single line.
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
        // An empty output folder is accepted as well as none, so the merge may create the folder
        // before it finds the fault, but may leave no file in it.
        EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
    }

    TempDir tmp;
    std::vector<std::string> dirs;
};

TEST_F(MergeRefusal, MissingShard)
{
    ExpectRefused({dirs[0], dirs[2]}, "shard 2/3 is missing");
}

// All three shards are present here, so completeness alone is not enough: a repeated one would
// count its runs twice.
TEST_F(MergeRefusal, ShardGivenTwice)
{
    ExpectRefused({dirs[0], dirs[1], dirs[1], dirs[2]}, "shard 2/3 is given twice");
}

// The stray folder claims the right place, 2 of 3, and differs only in having 11 generations
// instead of 12. The shard numbers alone cannot give it away.
TEST_F(MergeRefusal, ShardOfAnotherStudy)
{
    StudyRequest other = SweepSpec();
    other.Generations = 11;
    other.Shard = Shard{2, 3};
    WriteStudy(tmp.File("other"), other);
    ExpectRefused({dirs[0], tmp.File("other"), dirs[2]}, "is a shard of another study");
}

// Here the study is the same but it was cut into 4. Shard 3/4 covers other runs than shard 3/3
// would, so the two cuts cannot be mixed.
TEST_F(MergeRefusal, ShardOfAnotherCount)
{
    StudyRequest other = SweepSpec();
    other.Shard = Shard{3, 4};
    WriteStudy(tmp.File("other"), other);
    ExpectRefused({dirs[0], dirs[1], tmp.File("other")}, "not one of 3");
}

TEST_F(MergeRefusal, WholeStudyIsNoShard)
{
    WriteStudy(tmp.File("whole"), SweepSpec());
    ExpectRefused({tmp.File("whole")}, "is not a shard folder");
}

TEST_F(MergeRefusal, RunsMissingFromAShard)
{
    std::string runs = ReadBytes(dirs[1] + "/runs.csv");
    // Drops the last row. The search starts at size - 2 to step over the line break that ends the
    // file, finds the break before the last row, and erases from just after it. The file still
    // ends in a whole line, so only the count of runs is wrong.
    runs.erase(runs.rfind('\n', runs.size() - 2) + 1);
    WriteBytes(dirs[1] + "/runs.csv", runs);
    ExpectRefused(dirs, "runs.csv holds 13 runs instead of 14");
}

TEST_F(MergeRefusal, DamagedCounts)
{
    std::string counts = ReadBytes(dirs[2] + "/counts.csv");
    // The misspelt name has the same 8 characters, so the file keeps its length and its columns,
    // and only the figure's name can be refused.
    counts.replace(counts.find(",people,"), 8, ",peeple,");
    WriteBytes(dirs[2] + "/counts.csv", counts);
    ExpectRefused(dirs, "counts.csv: line ");
}

TEST_F(MergeRefusal, MissingFile)
{
    std::filesystem::remove(dirs[0] + "/maps.csv");
    // The message must name the file that could not be opened, with its folder, so that the user
    // can tell which shard is incomplete.
    ExpectRefused(dirs, "cannot open " + dirs[0] + "/maps.csv");
}

TEST_F(MergeRefusal, FoldersOfDifferentFormats)
{
    // The second shard as the program before format 2 would have written it.
    std::string json = ReadBytes(dirs[1] + "/study.json");
    // The 14 characters end with the comma. The line break stays, and JSON takes it as white
    // space, so the text still parses and simply states no format.
    json.erase(json.find("  \"format\": 2,\n"), 14);
    WriteBytes(dirs[1] + "/study.json", json);
    ExpectRefused(dirs, "folders of different formats cannot be joined");
}

TEST_F(MergeRefusal, DamagedFlows)
{
    std::string flows = ReadBytes(dirs[1] + "/flows.csv");
    // An exit that the board does not have, written with the same 14 characters, so the row keeps
    // its shape and only the name is wrong.
    flows.replace(flows.find(",exit_top_3_4,"), 14, ",exit_top_3_5,");
    WriteBytes(dirs[1] + "/flows.csv", flows);
    ExpectRefused(dirs, "flows.csv: line ");
}

TEST_F(MergeRefusal, ChangedBoard)
{
    std::string board = ReadBytes(dirs[0] + "/board.txt");
    // Turns the top left corner from wall (1) to open (0). The board is still readable and of the
    // same size, so it takes a comparison with study.json to notice.
    board[0] = '0';
    WriteBytes(dirs[0] + "/board.txt", board);
    ExpectRefused(dirs, "board.txt is not the board of its study.json");
}

// A study.json that no double holds, too deep or too large names its shard.
TEST_F(MergeRefusal, HostileDescription)
{
    const std::string json = ReadBytes(dirs[1] + "/study.json");
    const std::size_t generations = json.find("\"generations\": ");
    ASSERT_NE(generations, std::string::npos);
    // Each case overwrites the whole file, so no damage carries over to the next. 1e400 is past
    // the largest double, about 1.8e308. The brackets would overflow the stack of a reader that
    // recursed without a limit. The trailing spaces, 65 MiB of them, are valid JSON, so only the
    // size can be refused there.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {json.substr(0, generations) + "\"generations\": 1e400, " + json.substr(generations),
         dirs[1] + ": study.json: a number too large for a double"},
        {"{\"a\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}",
         dirs[1] + ": study.json: nested more than 32 deep"},
        {json + std::string(65 << 20, ' '), dirs[1] + "/study.json: " + std::to_string(json.size() + (65 << 20))},
    };
    for (const auto& c : cases) {
        WriteBytes(dirs[1] + "/study.json", c.bytes);
        ExpectRefused(dirs, c.message);
    }
}

}  // namespace
}  // namespace flarvik

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace flarvik {
namespace {

// Writing a folder: the study goes into a fresh folder beside the target
// and replaces it only when complete.
class SafeWrite : public ::testing::Test {
protected:
    // Writes a small study, 2 runs for each of the 6 settings, into `target`. Returns false when
    // cancelled and throws StudyFolderError when refused, so the tests can tell the two apart.
    bool Write(bool replace, const std::atomic<bool>* cancel = nullptr)
    {
        const auto board = test::MakeStudyBoard(Board);
        StudyControl control;
        control.Replace = replace;
        control.Cancel = cancel;
        StudyRequest request = SweepSpec();
        request.Runs = 2;
        return WriteStudyFolder(target, *board, PlanStudy(request), Identity(), control);
    }
    // Nothing of the writing is left beside the target.
    void ExpectNothingBeside() const { EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"study"}); }

    TempDir tmp;
    // Must be declared after `tmp`, since members are initialised in that order and this one takes
    // its path from `tmp`.
    const std::string target = tmp.File("study");
};

// Without Replace, even one file that is no part of a study is enough to refuse the folder. The
// file must survive and no half-written folder may stay behind.
TEST_F(SafeWrite, AFolderWithFilesIsRefusedAndLeftAlone)
{
    std::filesystem::create_directory(target);
    WriteBytes(target + "/notes.txt", "mine");
    EXPECT_THROW(Write(false), StudyFolderError);
    EXPECT_EQ(TempDir::EntriesOf(target), std::vector<std::string>{"notes.txt"});
    ExpectNothingBeside();
}

TEST_F(SafeWrite, ReplacingKeepsTheOldStudyUntilTheNewIsComplete)
{
    ASSERT_TRUE(Write(false));
    const auto old = FolderBytes(target);
    // The flag is set before the write starts. The write must report false and leave the old study
    // byte for byte, although it was allowed to replace it.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(Write(true, &cancelled));
    EXPECT_EQ(FolderBytes(target), old);
    ExpectNothingBeside();
    WriteBytes(target + "/notes.txt", "left from before");
    ASSERT_TRUE(Write(true));
    // Equal maps also mean that notes.txt is gone: the folder is replaced as a whole, not filled
    // in over the old files.
    EXPECT_EQ(FolderBytes(target), old);  // the same study again, and nothing else
    ExpectNothingBeside();
}

// Opening runs.csv in place would write through the link into a file outside the folder. Replace
// is needed because the link already makes the folder non-empty.
TEST_F(SafeWrite, LinksInTheFolderAreNotFollowed)
{
    const std::string outside = tmp.File("outside.csv");
    WriteBytes(outside, "precious");
    std::filesystem::create_directory(target);
    std::filesystem::create_symlink(outside, target + "/runs.csv");
    ASSERT_TRUE(Write(true));
    EXPECT_EQ(ReadBytes(outside), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(target + "/runs.csv"));
}

TEST_F(SafeWrite, ASecondWriterIsRefused)
{
    // The first writer holds the lock beside the folder.
    const int fd = ::open(tmp.File(".study.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file, not to the process, so this test can stand in for
    // another writer while calling Write itself.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    try {
        Write(false);
        ADD_FAILURE() << "written";
    } catch (const StudyFolderError& e) {
        EXPECT_EQ(std::string(e.what()), "another study is being written into " + target);
    }
    ::close(fd);
    // The refusal comes before the target is created, and closing the descriptor has released the
    // lock, so the next write succeeds.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(Write(false));  // once it is done
}

}  // namespace
}  // namespace flarvik

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// The lines of a table, without their line breaks.
std::vector<std::string> Lines(const std::string& text)
{
    // The text must end in a line break, as the tables here do. That last break ends a line and
    // starts no further one, and an empty text gives no lines.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The reverse of Lines: each line gets its break back, so lines that a test does not touch return
// to the file unchanged.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

// Splits at every comma, with no quoting. Empty fields are kept, also at the end: "1,,2," gives
// "1", "", "2" and "". So a field's index always matches its column in the header.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1) {
        fields.push_back(line.substr(at, comma - at));
    }
    fields.push_back(line.substr(at));
    return fields;
}

// Rewrites the first data line of `file` whose field under `column` satisfies
// `pick`, giving that field `value`; returns the line's number (from 1).
template <typename Pick>
std::size_t EditField(const std::string& file, const std::string& column, Pick pick, const std::string& value)
{
    std::vector<std::string> lines = Lines(ReadBytes(file));
    const std::vector<std::string> header = Fields(lines[0]);
    // The column must be in the header; if it were not, k would be the number of columns and point
    // past the fields of a row.
    const auto k = static_cast<std::size_t>(std::find(header.begin(), header.end(), column) - header.begin());
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::vector<std::string> fields = Fields(lines[n]);
        if (pick(fields[k])) {
            fields[k] = value;
            std::string line;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                line += (f == 0 ? "" : ",") + fields[f];
            }
            lines[n] = line;
            WriteBytes(file, Joined(lines));
            return n + 1;
        }
    }
    ADD_FAILURE() << "no line to edit in " << file;
    return 0;
}

// Accepts whatever it is given, so EditField changes the first data row.
const auto Any = [](const std::string&) { return true; };

// Adds nothing to the fixture, but gives these tests a suite name of their own. They keep the
// files readable and change what they say.
class TamperedShard : public MergeRefusal {};

TEST_F(TamperedShard, RunsSwapped)
{
    std::vector<std::string> lines = Lines(ReadBytes(dirs[1] + "/runs.csv"));
    std::swap(lines[3], lines[4]);
    WriteBytes(dirs[1] + "/runs.csv", Joined(lines));
    ExpectRefused(dirs, dirs[1] + "/runs.csv: line 4: setting 3 run 4, expected setting 3 run 3");
}

TEST_F(TamperedShard, ExitCountThatNoLongerAddsUp)
{
    const std::string file = dirs[0] + "/runs.csv";
    const std::vector<std::string> header = Fields(Lines(ReadBytes(file))[0]);
    // The first column starting with "exit_t" is exit_top_3_4; the shorter "exit_" would have
    // found exit_seek. Zeroing a count that was not 0 leaves the rescued total larger than the sum
    // over the exits.
    const auto first = std::find_if(header.begin(), header.end(), [](const std::string& c) { return c.starts_with("exit_t"); });
    const std::size_t line = EditField(file, *first, [](const std::string& v) { return v != "0"; }, "0");
    ExpectRefused(dirs, file + ": line " + std::to_string(line) + ": the exits' rescues add up to");
}

TEST_F(TamperedShard, MapValueEdited)
{
    const std::string file = dirs[2] + "/maps.csv";
    const std::size_t line = EditField(file, "occupancy", Any, "99999");
    ExpectRefused(dirs, file + ": line " + std::to_string(line) + ": occupancy 99999 is not from 0 to 91");
}

TEST_F(TamperedShard, MapValueRaisedByOne)
{
    const std::string file = dirs[2] + "/maps.csv";
    std::string old;
    const std::size_t line =
        EditField(file, "crushings", [&](const std::string& v) { old = v; return true; }, "1");
    ASSERT_EQ(old, "0");
    ExpectRefused(dirs, file + ": line " + std::to_string(line) + ": crushings 1 is not from 0 to 0");
}

TEST_F(TamperedShard, NegativePeopleAndHostileCounts)
{
    const std::string file = dirs[1] + "/counts.csv";
    const std::string kept = ReadBytes(file);
    std::vector<std::string> lines = Lines(kept);
    const auto people = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(",people,") != std::string::npos; });
    std::vector<std::string> fields = Fields(*people);
    *people = fields[0] + "," + fields[1] + ",people,-3," + fields[4];
    WriteBytes(file, Joined(lines));
    // `people` is an iterator into `lines`, so its distance from the start is a zero-based index,
    // and adding 1 gives the line in the file. The upper limit of 60 is the 10 by 6 cells of the
    // board.
    ExpectRefused(dirs, file + ": line " + std::to_string(people - lines.begin() + 1) + ": value -3 is not from 0 to 60");

    // A value past what the board can hold is refused before anything is
    // kept for it.
    lines = Lines(kept);
    lines.insert(lines.begin() + 1, "3,1,people,250000000,1");
    WriteBytes(file, Joined(lines));
    ExpectRefused(dirs, file + ": line 2: value 250000000 is not from 0 to 60");
}

TEST_F(TamperedShard, FilesDifferingFromTheirChecksum)
{
    // A value still within what the board can hold.
    const std::string maps = dirs[2] + "/maps.csv";
    // Raising an occupancy from 0 to 1 passes the range check, unlike the edits above, so only the
    // checksum can show that the file was changed.
    EditField(maps, "occupancy", [](const std::string& v) { return v == "0"; }, "1");
    ExpectRefused(dirs, dirs[2] + ": the files differ from their checksum in study.json");
}

TEST_F(TamperedShard, ModelDifferingFromTheChecksum)
{
    // All three shards get the same model, so they still agree with one another and do not look
    // like different studies. The checksum has to take the model into account to notice, and the
    // first folder is the one named.
    for (const std::string& dir : dirs) {
        std::string json = ReadBytes(dir + "/study.json");
        // A classic study names no model.
        ASSERT_EQ(json.find("\"model\""), std::string::npos);
        json.insert(json.find("  \"generations\""), "  \"model\": \"extended\",\n");
        WriteBytes(dir + "/study.json", json);
    }
    ExpectRefused(dirs, dirs[0] + ": the files differ from their checksum in study.json");
}

TEST_F(TamperedShard, ChecksumTakenAway)
{
    std::string json = ReadBytes(dirs[1] + "/study.json");
    const std::size_t at = json.find(",\n  \"shard_files\": ");
    ASSERT_NE(at, std::string::npos);
    // Erases from the comma before shard_files up to the comma before "shard", which stays, so the
    // JSON is still well formed. The closing quote in the second search keeps it from matching
    // shard_files.
    json.erase(at, json.find(",\n  \"shard\"") - at);
    WriteBytes(dirs[1] + "/study.json", json);
    ExpectRefused(dirs, dirs[1] + "/study.json has no checksum of the shard's files");
}

}  // namespace
}  // namespace flarvik
