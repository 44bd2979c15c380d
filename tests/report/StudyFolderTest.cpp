// A study folder with a missing or damaged file is refused, and the message
// names the file; a report of a refused folder writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "files/TempDir.h"
#include "report/Report.h"
#include "study/StudyFolderReader.h"
#include "report/support/SyntheticStudy.h"

namespace flarvik::testing {
namespace {

// Only the first occurrence of `from` is swapped. ASSERT_NE returns from this helper alone: when
// the text is absent the failure is recorded, the file stays as it was and the caller goes on with
// an undamaged folder.
void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadBytes(file.string());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteBytes(file.string(), text);
}

// A pipe in place of the file, or the file made sparse to `bytes`.
void MakePipe(const std::filesystem::path& file)
{
    // The file has to go first, since mkfifo fails on a path that already exists.
    std::filesystem::remove(file);
    // Opening a pipe to read normally blocks until someone opens it to write, and nobody does
    // here. A reader that opened the file before checking its kind would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

// The old content stays at the front and the added bytes read as zeros. The size is what the
// refusal repeats: 500 << 20 is 524288000 bytes for study.json, 1 << 30 is 1073741824 for the
// others.
void Grow(const std::filesystem::path& file, std::uintmax_t bytes)
{
    std::filesystem::resize_file(file, bytes);
}

// The file must not be empty, as pop_back needs a character to take.
void CutLastLine(const std::filesystem::path& file)
{
    std::string text = ReadBytes(file.string());
    // Dropping the final newline first makes rfind stop at the end of the line before, so exactly
    // one line goes. With a single line rfind gives npos, npos + 1 wraps to 0 and the whole text
    // is erased.
    text.pop_back();
    text.erase(text.rfind('\n') + 1);
    WriteBytes(file.string(), text);
}

TEST(StudyFolder, GoodFolderIsRead)
{
    TempDir temp;
    SyntheticStudy shape;
    // Two swept values make two settings, and the default of 5 runs for each gives the 10 run rows
    // checked below.
    shape.sweep = {{"exit_seek", {20, 80}}};
    WriteSyntheticStudy(temp.Path().string(), shape);
    const Study study = ReadStudyFolder(temp.Path().string());
    EXPECT_EQ(study.SettingCount(), 2);
    EXPECT_EQ(study.Runs.size(), 10u);
    EXPECT_EQ(study.Info.Sweeps[0].Values, (std::vector<double>{20, 80}));
    EXPECT_EQ(study.Info.Command.front(), "flarvik-batch");
    // The corner belongs to the frame, which is wall whatever the shape, so it shows that the
    // board was read along with the tables.
    EXPECT_EQ(study.Board.cell[0][0], '1');
}

TEST(StudyFolder, DamagedFilesAreRefusedByName)
{
    using Damage = std::function<void(const std::filesystem::path&)>;
    // `damage` gets the path of a freshly written folder and spoils one file in it; `name` only
    // labels a failure.
    struct Case {
        const char* name;
        Damage damage;
        std::string message;  // the start of the message
    };
    const Case cases[] = {
        {"runs.csv missing", [](auto dir) { std::filesystem::remove(dir / "runs.csv"); },
         "runs.csv: missing from the study folder"},
        {"generations.csv missing", [](auto dir) { std::filesystem::remove(dir / "generations.csv"); },
         "generations.csv: missing"},
        {"maps.csv missing", [](auto dir) { std::filesystem::remove(dir / "maps.csv"); }, "maps.csv: missing"},
        {"board.txt missing", [](auto dir) { std::filesystem::remove(dir / "board.txt"); }, "board.txt: missing"},
        {"study.json missing", [](auto dir) { std::filesystem::remove(dir / "study.json"); },
         "study.json: missing from the study folder (a study that did not finish has none)"},
        {"study.json cut short", [](auto dir) { Replace(dir / "study.json", "\"seeds\"", ""); },
         "study.json: not valid JSON at byte"},
        {"study.json without runs", [](auto dir) { Replace(dir / "study.json", "\"runs\": 5,", ""); },
         "study.json: no \"runs\""},
        {"study.json of a shard",
         [](auto dir) {
             // The shard object goes in front of an existing key with its own comma, so the text
             // stays valid JSON and the refusal is about the shard, not the syntax.
             Replace(dir / "study.json", "\"generations\"", "\"shard\":{\"index\":1,\"count\":2},\"generations\"");
         },
         "study.json: the folder holds one shard"},
        {"study.json with a text for a number",
         [](auto dir) { Replace(dir / "study.json", "\"runs\": 5", "\"runs\": \"5\""); },
         "study.json: \"runs\" is not a whole number"},
        {"board.txt changed", [](auto dir) { Replace(dir / "board.txt", "0", "2"); }, "board.txt: checksum"},
        {"board.txt of another size", [](auto dir) { CutLastLine(dir / "board.txt"); }, "board.txt: 12 x 7 cells"},
        {"board.txt empty", [](auto dir) { WriteBytes((dir / "board.txt").string(), ""); },
         "board.txt: not a board file"},
        {"runs.csv cut short", [](auto dir) { CutLastLine(dir / "runs.csv"); }, "runs.csv: 9 runs, expected 10"},
        {"runs.csv with a word", [](auto dir) { Replace(dir / "runs.csv", "\n1,2,8,", "\n1,2,eight,"); },
         "runs.csv line 3: seed 'eight' is not a whole number"},
        {"generations.csv cut short", [](auto dir) { CutLastLine(dir / "generations.csv"); },
         "generations.csv: no row for setting 2, generation 30, figure in_fire"},
        {"generations.csv with a bad header", [](auto dir) { Replace(dir / "generations.csv", "p95", "p99"); },
         "generations.csv line 1: header is"},
        {"runs.csv with other exits than study.json",
         [](auto dir) {
             // The right exit lies in row 8 / 3 = 2 counted from 0, which is 3 in the column name.
             // All of its fields move to 4 together, so study.json agrees with itself and only the
             // header of runs.csv contradicts it.
             Replace(dir / "study.json", "\"column\": \"exit_right_3\", \"side\": \"right\", \"first\": 3, \"last\": 3",
                     "\"column\": \"exit_right_4\", \"side\": \"right\", \"first\": 4, \"last\": 4");
         },
         "runs.csv line 1: the exit columns differ from the exits of study.json"},
        {"maps.csv cut short", [](auto dir) { CutLastLine(dir / "maps.csv"); },
         "maps.csv: no row for setting 2, cell 11,7"},
        {"maps.csv with a short row", [](auto dir) { Replace(dir / "maps.csv", "\n1,0,0,0,0,0,0,\n", "\n1,0,0,0\n"); },
         "maps.csv line 2: 4 fields, expected 8"},
        // Hostile files: refused at once, before they are read or waited for.
        {"study.json with a number beyond a double",
         [](auto dir) { Replace(dir / "study.json", "\"generations\": 30", "\"generations\": 1e400"); },
         "study.json: a number too large for a double"},
        {"study.json nested a million deep",
         [](auto dir) {
             // The brackets balance and the comma leads on to the old first key, so the JSON is
             // well formed and its depth is the one thing to refuse. A parser that recursed
             // without a limit could run out of stack here.
             Replace(dir / "study.json", "{",
                     "{\"notes\": " + std::string(1000000, '[') + std::string(1000000, ']') + ",");
         },
         "study.json: nested more than 32 deep"},
        {"study.json a pipe", [](auto dir) { MakePipe(dir / "study.json"); }, "study.json: not a regular file"},
        {"runs.csv a pipe", [](auto dir) { MakePipe(dir / "runs.csv"); }, "runs.csv: not a regular file"},
        {"flows.csv a pipe", [](auto dir) { MakePipe(dir / "flows.csv"); }, "flows.csv: not a regular file"},
        {"runs.csv of a gigabyte", [](auto dir) { Grow(dir / "runs.csv", std::uintmax_t{1} << 30); },
         "runs.csv: 1073741824 bytes, more than the study can hold"},
        {"maps.csv of a gigabyte", [](auto dir) { Grow(dir / "maps.csv", std::uintmax_t{1} << 30); },
         "maps.csv: 1073741824 bytes, more than the study can hold"},
        {"study.json of half a gigabyte", [](auto dir) { Grow(dir / "study.json", std::uintmax_t{500} << 20); },
         "study.json: 524288000 bytes, more than the study can hold"},
        {"board.txt of a gigabyte", [](auto dir) { Grow(dir / "board.txt", std::uintmax_t{1} << 30); },
         "board.txt: 1073741824 bytes, more than the study can hold"},
    };
    // Each case writes its own folder, so one damage cannot hide or cause the message of another.
    for (const Case& c : cases) {
        TempDir temp;
        SyntheticStudy shape;
        shape.sweep = {{"exit_seek", {20, 80}}};
        WriteSyntheticStudy(temp.Path().string(), shape);
        c.damage(temp.Path());
        std::string error;
        // The folder goes through WriteReport, not the reader alone, which also checks that the
        // reader's refusal comes back as false with a message instead of an escaping exception.
        EXPECT_FALSE(report::WriteReport(temp.Path().string(), error)) << c.name;
        // Only the start is compared, so a message may go on with details such as a byte position.
        // An error shorter than expected still fails, because substr then returns all of it.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.name << ": " << error;
        // Neither the page nor the picture folder may exist, so the refusal has to come before the
        // first output is made.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "report.html")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "report")) << c.name;
    }
}

// A folder flarvik-batch wrote before format 2 is reported as it was, with
// the figures to decide on and without what it did not record.
TEST(StudyFolder, FolderOfFormatOneIsReported)
{
    TempDir temp;
    // The report is written into the study folder itself, so the test works on a copy and the
    // stored folder stays free of a report.
    std::filesystem::copy(FLARVIK_FORMAT1_FOLDER, temp.Path() / "old");
    std::string error;
    ASSERT_TRUE(report::WriteReport((temp.Path() / "old").string(), error)) << error;
    const std::string page = ReadBytes((temp.Path() / "old" / "report.html").string());
    EXPECT_NE(page.find("Najważniejsze wyniki"), std::string::npos);
    EXPECT_NE(page.find("setting-2-map-occupancy.svg"), std::string::npos);
    EXPECT_EQ(page.find("map-fire-arrival"), std::string::npos);
    // Format 1 has no flows.csv to take a sustained flow from, so the heading must be left out,
    // not shown with an empty or zero figure.
    EXPECT_EQ(page.find("Największy przepływ"), std::string::npos);
}

TEST(StudyFolder, FolderThatIsNoFolder)
{
    TempDir temp;
    std::string error;
    // The path is never created. The check below searches inside the message, as the folder's full
    // path may stand before its last name.
    EXPECT_FALSE(report::WriteReport((temp.Path() / "nothing").string(), error));
    EXPECT_NE(error.find("nothing: not a folder"), std::string::npos) << error;
}

TEST(StudyFolder, ReportThatCannotBeWrittenNamesTheFile)
{
    TempDir temp;
    WriteSyntheticStudy(temp.Path().string(), SyntheticStudy{});
    // A plain file already holds the name of the picture folder, so the study itself is good and
    // the failure comes from writing.
    WriteBytes((temp.Path() / "report").string(), "a file where the picture folder goes");
    std::string error;
    EXPECT_FALSE(report::WriteReport(temp.Path().string(), error));
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(error.rfind("report", 0), 0u) << error;
}

// A folder from someone else may hold links where the report goes: they are
// replaced by the report, and what they name is left as it was.
TEST(StudyFolder, ReportNeverWritesThroughLinks)
{
    TempDir temp;
    // The study sits one level down, so that the targets of the links lie outside it but still
    // inside the temporary folder.
    const std::filesystem::path study = temp.Path() / "study";
    std::filesystem::create_directory(study);
    WriteSyntheticStudy(study.string(), SyntheticStudy{});
    const std::filesystem::path victim = temp.Path() / "victim.html";
    const std::filesystem::path elsewhere = temp.Path() / "elsewhere";
    WriteBytes(victim.string(), "someone else's page");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_symlink(victim, study / "report.html");
    std::filesystem::create_directory_symlink(elsewhere, study / "report");
    std::string error;
    ASSERT_TRUE(report::WriteReport(study.string(), error)) << error;
    EXPECT_EQ(ReadBytes(victim.string()), "someone else's page");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // symlink_status looks at the entry itself. Plain status would follow a link that was left in
    // place and report its target, so the check would pass wrongly.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(study / "report.html")));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(study / "report")));
    EXPECT_FALSE(std::filesystem::is_empty(study / "report"));
    // Written again over its own report: nothing left beside.
    ASSERT_TRUE(report::WriteReport(study.string(), error)) << error;
    // A name with a leading dot counts as a leftover of the writing; the second report replaces
    // existing output, so both ways of writing have been used by now.
    for (const auto& entry : std::filesystem::directory_iterator(study)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

}  // namespace
}  // namespace flarvik::testing
