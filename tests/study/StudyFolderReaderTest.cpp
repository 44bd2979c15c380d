// Reading a study folder back: the reader gives the writer's own rows,
// figures and maps, study.json must be valid UTF-8, and the format number
// decides what is read.

#include <gtest/gtest.h>

#include "files/TempDir.h"
#include "study/StudyBoards.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyFolderReader.h"

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Writes small studies into temporary folders, reads them back and compares the result with the
// same study run in memory, or with the error expected after a file was edited. Runs follow from
// the seed, so a second run of the same plan gives the figures the folder should hold. The tests
// of refusals and of later formats start from a folder the writer made and change one thing in its
// text, so what the reader does can be put down to that change. The expected numbers in the
// messages depend on this board and on the request below.
const test::Picture Board = {
    "##..####",  //
    "#PP.P..#",  //
    "#.PF.P.#",  //
    "#P..P..#",  //
    "######.#",  //
};

StudyRequest Request()
{
    // Two sweeps of two values make four settings, numbered from 1 with the first sweep changing
    // slowest: burns 2 with group 0 and 1, then burns 6 with group 0 and 1. With four runs each,
    // that is 16 rows.
    StudyRequest request;
    request.Generations = 9;
    request.Runs = 4;
    request.FirstSeed = 11;
    request.Sweeps = {ParseSweep("burns=2,6"), ParseSweep("group=0,1")};
    return request;
}

void Write(const std::string& dir, const StudyIdentity& identity = {"flarvik-batch", "9.9.9", {"flarvik-batch"}})
{
    const auto board = test::MakeStudyBoard(Board);
    // ASSERT_TRUE leaves only this helper when it fails. The calling test is marked failed but
    // goes on.
    ASSERT_TRUE(WriteStudyFolder(dir, *board, PlanStudy(Request()), identity));
}

TEST(StudyReader, GivesBackWhatTheWriterWrote)
{
    TempDir tmp;
    Write(tmp.File("s"));
    const Study study = ReadStudyFolder(tmp.File("s"));

    const auto board = test::MakeStudyBoard(Board);
    const StudyPlan plan = PlanStudy(Request());
    test::KeepingSink sink;
    // Run again without a folder: the sink keeps the rows and figures as the runner hands them
    // over, before they become text.
    ASSERT_TRUE(RunStudy(*board, plan, sink));
    EXPECT_EQ(study.Runs, sink.Rows);
    EXPECT_EQ(study.Info.Settings, plan.Settings);
    EXPECT_EQ(study.Info.Sweeps, plan.Request.Sweeps);
    EXPECT_EQ(study.Info.Exits, FindExits(board->Cells, board->Settings.SpanCols, board->Settings.SpanRows));
    EXPECT_EQ(study.Info.Program, "flarvik-batch");
    EXPECT_EQ(study.Info.Generations, 9);
    EXPECT_EQ(study.Info.FirstSeed, 11u);
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const SettingFigures& figures = sink.Figures.at(s);
        for (std::int32_t g = 1; g <= 9; ++g) {
            const ValueSummary want = figures.At(g, GenerationFigure::Rescued).Summary();
            const FigureSummary& got = study.FigureOf(s, g, GenerationFigure::Rescued);
            EXPECT_EQ(got.P95, want.P95);
            // The mean went through decimal text, so it is compared within a margin that grows
            // with it: for a mean of 3 the margin is 0.00004. P95 above must match exactly.
            EXPECT_NEAR(got.Mean, want.Mean, 1e-5 * (1 + want.Mean));
        }
        const CellMaps& maps = figures.Maps();
        for (int c = 0; c < maps.Cols; ++c) {
            for (int r = 0; r < maps.Rows; ++r) {
                EXPECT_EQ(study.Map(s, c, r).Occupancy, static_cast<std::int64_t>(maps.Occupancy[maps.Index(c, r)]));
            }
        }
    }
}

TEST(StudyReader, TextThatIsNotUtf8IsWrittenAsReplacementAndRefusedOnReading)
{
    TempDir tmp;
    // A board file named in Latin-1: "plan\xf3w.txt".
    Write(tmp.File("s"), {"flarvik-batch", "9.9.9", {"flarvik-batch", "plan\xf3w.txt"}});
    const std::string json = ReadBytes(FolderFile(tmp.File("s"), StudyFile));
    // The bytes ef bf bd are the UTF-8 form of the replacement character U+FFFD. The one Latin-1
    // byte f3 becomes these three.
    EXPECT_NE(json.find("\"plan\xef\xbf\xbdw.txt\""), std::string::npos);
    EXPECT_EQ(ReadStudyFolder(tmp.File("s")).Info.Command[1], "plan\xef\xbf\xbdw.txt");

    std::string broken = json;
    // Puts the lone byte back in place of the three. In UTF-8, f3 opens a four-byte sequence and
    // the "w" after it cannot continue one, so the text is invalid.
    broken.replace(broken.find("\xef\xbf\xbd"), 3, "\xf3");
    try {
        ParseStudyJson(broken);
        ADD_FAILURE() << "accepted";
    } catch (const StudyFolderError& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the byte's position open.
        EXPECT_EQ(std::string(e.what()).rfind("study.json: not valid JSON at byte", 0), 0u) << e.what();
    }
}

TEST(StudyReader, FormatDecidesWhatIsRead)
{
    TempDir tmp;
    Write(tmp.File("s"));
    const std::string json = ReadBytes(FolderFile(tmp.File("s"), StudyFile));
    const std::string key = "  \"format\": " + std::to_string(StudyFormat) + ",\n";
    // Format 1 had no key of its own.
    std::string withoutKey = json;
    if (const std::size_t at = withoutKey.find(key); at != std::string::npos) {
        withoutKey.erase(at, key.size());
    }
    EXPECT_EQ(ParseStudyJson(withoutKey).Format, 1);

    std::string newer = withoutKey;
    // Position 2 is just after the opening brace and its newline. Starting from the text without
    // the key keeps a single format number in it.
    newer.insert(2, "  \"format\": " + std::to_string(StudyFormat + 1) + ",\n");
    try {
        ParseStudyJson(newer);
        ADD_FAILURE() << "accepted";
    } catch (const StudyFolderError& e) {
        EXPECT_NE(std::string(e.what()).find("is newer than this program reads"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace flarvik

namespace flarvik {
namespace {

// A folder flarvik-batch wrote before format 2 (flarvik-batch building.txt
// -g 8 -r 3 -s 5 --sweep burns=2,5 --out format1): read as it was, with the
// figures the runs give today.
TEST(StudyReader, ReadsAFolderOfFormatOne)
{
    const Study study = ReadStudyFolder(FLARVIK_FORMAT1_FOLDER);
    EXPECT_EQ(study.Info.Format, 1);
    EXPECT_FALSE(study.Info.StepTime.has_value());
    EXPECT_TRUE(study.Flows.empty());
    // With no flows stored, asking for one gives zero instead of reading past the empty table.
    EXPECT_EQ(study.Flow(1, 1, 0), 0u);

    const test::Picture building = {"##..######", "#PP.P..PP#", "#.PFF.P..#", "#P.FF..P.#", "#..P.PP..#",
                                    "########.#"};
    StudyRequest request;
    request.Generations = 8;
    request.Runs = 3;
    request.FirstSeed = 5;
    request.Sweeps = {ParseSweep("burns=2,5")};
    test::KeepingSink sink;
    ASSERT_TRUE(RunStudy(*test::MakeStudyBoard(building), PlanStudy(request), sink));
    // The old folder has no peak flows or fire arrivals, while today's runs fill them in. They are
    // emptied because the rows are compared whole.
    for (RunRow& row : sink.Rows) {
        row.ExitPeakFlow.clear();
        row.ExitFireReached.clear();
    }
    EXPECT_EQ(study.Runs, sink.Rows);
}

}  // namespace
}  // namespace flarvik

namespace flarvik {
namespace {

// Within format 2 later programs add columns and keys; this reader passes
// over those it does not know.
TEST(StudyReader, PassesOverColumnsAndKeysItDoesNotKnow)
{
    TempDir tmp;
    Write(tmp.File("s"));
    // Read before the edits, as the measure for the reading after them.
    const Study before = ReadStudyFolder(tmp.File("s"));

    std::string json = ReadBytes(FolderFile(tmp.File("s"), StudyFile));
    // Inserted at the start of the program key's line, so the new key takes a line of its own. Its
    // value nests an object and an array, which the reader must pass over whole.
    json.insert(json.find("  \"program\""), "  \"later\": {\"name\": \"key\", \"speed\": [1.5]},\n");
    WriteBytes(FolderFile(tmp.File("s"), StudyFile), json);
    std::string runs = ReadBytes(FolderFile(tmp.File("s"), RunsFile));
    std::string widened;
    // Goes line by line and relies on each line ending in a newline, the last one too: "at" then
    // lands on the size of the text and the loop ends. The column in front moves all the known
    // ones by one, so they can be found only by their names in the header.
    for (std::size_t at = 0, line = 0; at < runs.size(); ++line) {
        const std::size_t end = runs.find('\n', at);
        const std::string row = runs.substr(at, end - at);
        // A column in front of all and one after all.
        widened += (line == 0 ? "first_new," : "7,") + row + (line == 0 ? ",last_new\n" : ",x\n");
        at = end + 1;
    }
    WriteBytes(FolderFile(tmp.File("s"), RunsFile), widened);

    const Study after = ReadStudyFolder(tmp.File("s"));
    EXPECT_EQ(after.Runs, before.Runs);
    EXPECT_EQ(after.ExitColumns, before.ExitColumns);
}

// Field `column` (from 0) of line `line` (from 1) of a table set to `value`.
std::string WithField(const std::string& text, std::size_t line, std::size_t column, const std::string& value)
{
    std::size_t at = 0;
    for (std::size_t n = 1; n < line; ++n) {
        at = text.find('\n', at) + 1;
    }
    for (std::size_t k = 0; k < column; ++k) {
        at = text.find(',', at) + 1;
    }
    // The field ends at a comma or, for the last column, at the newline, which stays in the text.
    const std::size_t end = text.find_first_of(",\n", at);
    return text.substr(0, at) + value + text.substr(end);
}

// Values no study can hold are refused with the file and the line, not
// shown as nonsense or summed past the end of a number.
TEST(StudyReader, RefusesWhatTheStudyCannotHold)
{
    struct Case {
        const char* file;
        std::size_t line;
        std::size_t column;
        const char* value;
        const char* message;
    };
    // 8 x 5 cells, 7 people, 4 runs of 9 generations; runs.csv's columns: rescued is column 14.
    const Case cases[] = {
        {GenerationsFile, 2, 3, "1e300", "generations.csv line 2: mean 1e300 is not from 0 to 40"},
        {GenerationsFile, 3, 4, "-1", "generations.csv line 3: sd -1 is not from 0 to 40"},
        {MapsFile, 2, 3, "9223372036854775807", "maps.csv line 2: deaths 9223372036854775807 is not from 0 to 160"},
        {MapsFile, 2, 5, "9223372036854775807", "maps.csv line 2: occupancy 9223372036854775807 is not from 0 to 40"},
        {RunsFile, 2, 14, "30", "runs.csv line 2: dead, rescued and left are more than the 7 people"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so the reader meets one wrong value at a time.
        TempDir tmp;
        Write(tmp.File("s"));
        const std::string file = FolderFile(tmp.File("s"), c.file);
        WriteBytes(file, WithField(ReadBytes(file), c.line, c.column, c.value));
        try {
            ReadStudyFolder(tmp.File("s"));
            ADD_FAILURE() << c.message << ": read";
        } catch (const StudyFolderError& e) {
            // Only the beginning is compared, so the message may go on after the expected text.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
        }
    }
}

TEST(StudyReader, RefusesASweepThatDoesNotMatchTheSettings)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // With 6 changed to 7, settings 1 and 2 still have burns 2, so setting 3 is the first that
    // fits no value. With 9 added, every setting fits, but 9 belongs to none: the check goes both
    // ways.
    const Case cases[] = {
        {"\"values\": [2, 6]", "\"values\": [2, 7]", "study.json: setting 3 has burns 6, not a value of its sweep"},
        {"\"values\": [2, 6]", "\"values\": [2, 6, 9]", "study.json: the sweep of burns holds 9, which no setting has"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        Write(tmp.File("s"));
        const std::string file = FolderFile(tmp.File("s"), StudyFile);
        std::string json = ReadBytes(file);
        // Without a match, the replace below would throw std::out_of_range. This stops with the
        // file's text shown instead.
        ASSERT_NE(json.find(c.from), std::string::npos) << json;
        json.replace(json.find(c.from), std::string(c.from).size(), c.to);
        WriteBytes(file, json);
        try {
            ReadStudyFolder(tmp.File("s"));
            ADD_FAILURE() << c.message << ": read";
        } catch (const StudyFolderError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace flarvik
