// Reading the tables of a study folder: what a good table gives, and that a
// damaged row is refused with the file, the line and what is wrong.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "study/StudyTableReaders.h"

namespace flarvik {
namespace {

// Two settings of two runs on a 3 x 3 board, two generations each.
Study SmallStudy()
{
    Study study;
    study.Info.Cols = 3;
    study.Info.Rows = 3;
    study.Info.Generations = 2;
    study.Info.Runs = 2;
    study.Info.FirstSeed = 4294967295u;  // the seeds wrap: 4294967295, 0
    study.Info.Settings = {StudySetting{}, StudySetting{}};
    // Makes the two settings differ, so a row that is checked against the wrong setting is
    // noticed.
    study.Info.Settings[1].Burns = 7;
    return study;
}

// 22 columns, of which the last two are the board's exits. The reader takes the exit names from
// here, so they depend on the board while the columns before them are fixed.
const std::string RunsHeader =
    "setting,run,seed,exit_seek,burns,group,lonely,crowd,birth_min,birth_max,generations,people_start,dead,"
    "crushed,rescued,left,evacuation_time,rescued_50,rescued_90,cleared,exit_top_2,exit_left_2\n";

// One person in each run, with a different end each time: rescued through the top exit, dead,
// left, and rescued through the left exit. Times that were not reached are empty fields, not
// zeros.
std::string GoodRuns()
{
    return RunsHeader +
           "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\n"
           "1,2,0,50,5,0,1,3,3,4,2,1,1,0,0,0,,,,2,0,0\n"
           "2,1,4294967295,50,7,0,1,3,3,4,2,1,0,0,0,1,,,,,0,0\n"
           "2,2,0,50,7,0,1,3,3,4,2,1,0,0,1,0,1,1,1,1,0,1";  // no line break after the last row
}

// Only the start of the message is compared, so a case need not repeat whatever follows it, such
// as the full list of expected columns.
struct RefusedCase {
    const char* name;
    std::string text;
    std::string message;  // the start of the message
};

// Every text is refused by `read` on a fresh SmallStudy with a message starting as told.
void ExpectRefused(void (*read)(std::string_view, Study&), std::span<const RefusedCase> cases)
{
    for (const RefusedCase& c : cases) {
        // A new study for each case, so that rows accepted before a damaged one do not reach the
        // next case.
        Study study = SmallStudy();
        try {
            read(c.text, study);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const StudyFolderError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.name;
        }
    }
}

TEST(StudyTables, RunsTableGivesEveryRun)
{
    Study study = SmallStudy();
    ReadRunsTable(GoodRuns(), study);
    ASSERT_EQ(study.Runs.size(), 4u);
    EXPECT_EQ(study.ExitColumns, (std::vector<std::string>{"exit_top_2", "exit_left_2"}));
    const RunRow& second = study.Runs[1];
    EXPECT_EQ(second.Seed, 0u);
    EXPECT_EQ(second.Dead, 1);
    // An empty time is read as 0. No real time can be 0, since they are counted from 1.
    EXPECT_EQ(second.EvacuationTime, 0);  // never
    EXPECT_EQ(second.Cleared, 2);
    EXPECT_EQ(study.Runs[3].ExitRescues, (std::vector<std::int32_t>{0, 1}));
    // RunsOf takes the setting's number from 1, so 2 gives the last two of the four rows.
    EXPECT_EQ(study.RunsOf(2)[0].Setting, 2);
}

TEST(StudyTables, DamagedRunsRefusedWithLine)
{
    // The first row of GoodRuns. Most damaged rows below are this one with a single field changed,
    // so the message can only be about that field.
    const std::string good = "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\n";
    const RefusedCase cases[] = {
        {"empty file", "", "runs.csv: empty file, no header line"},
        {"column missing from header", "setting,run\n", "runs.csv line 1: header is 'setting,run'"},
        {"short row", RunsHeader + "1,1,4294967295,50\n", "runs.csv line 2: 4 fields, expected 22"},
        {"word for a number", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,x,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: dead 'x' is not a whole number"},
        {"CR line end", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\r\n",
         "runs.csv line 2: exit_left_2 '0\r' is not a whole number"},
        {"empty count", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,,0,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: people_start is empty"},
        {"wrong seed", RunsHeader + "1,1,5,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: seed 5, expected 4294967295"},
        {"runs out of order", RunsHeader + "1,2,0,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: setting 1 run 2, expected setting 1 run 1"},
        {"setting differs from study.json", RunsHeader + "1,1,4294967295,50,6,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: the settings differ from setting 1 of study.json"},
        {"time past the last generation", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,1,0,3,2,2,2,1,0\n",
         "runs.csv line 2: evacuation_time 3 is not from 1 to 2"},
        {"negative count", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,-1,0,1,0,2,2,2,2,1,0\n",
         "runs.csv line 2: dead -1 is not from 0 to 9"},
        {"runs missing", RunsHeader + good, "runs.csv: 1 runs, expected 4 (2 settings of 2 runs)"},
        {"extra run", GoodRuns() + "\n" + good, "runs.csv line 6: more runs than the 4 of study.json"},
    };
    ExpectRefused(ReadRunsTable, cases);
}

std::string Generations(int settings, int generations)
{
    std::string text = "setting,generation,figure,mean,sd,min,max,p5,p95\n";
    for (int s = 1; s <= settings; ++s) {
        for (int g = 1; g <= generations; ++g) {
            for (int f = 0; f < GenerationFigureCount; ++f) {
                text += std::to_string(s) + "," + std::to_string(g) + "," + FigureName(static_cast<GenerationFigure>(f)) +
                        ",1.5,0.5,1,2,1,2\n";
            }
        }
    }
    return text;
}

TEST(StudyTables, GenerationsTableNeedsEveryRowOnce)
{
    Study study = SmallStudy();
    ReadGenerationsTable(Generations(2, 2), study);
    // Setting and generation both count from 1. This is the last row of the table, so the lookup
    // also shows that the end was read.
    EXPECT_EQ(study.FigureOf(2, 2, GenerationFigure::InFire).Mean, 1.5);

    const std::string whole = Generations(2, 2);
    // Has to match the last row that Generations writes, character for character, because the
    // cases cut it off by its length alone.
    const std::string lastRow = "2,2,in_fire,1.5,0.5,1,2,1,2\n";
    // A missing row is found only once the table has ended, so its message has no line number,
    // while the others name one. Many number parsers accept "nan", so it has a case of its own.
    const RefusedCase cases[] = {
        {"row missing", whole.substr(0, whole.size() - lastRow.size()),
         "generations.csv: no row for setting 2, generation 2, figure in_fire"},
        {"row twice", whole + lastRow, "generations.csv line 26: a second row for setting 2, generation 2, figure in_fire"},
        {"unknown figure", whole + "1,1,smoke,1,0,1,1,1,1\n", "generations.csv line 26: unknown figure 'smoke'"},
        {"generation past the study", whole + "1,3,dead,1,0,1,1,1,1\n",
         "generations.csv line 26: generation 3 is not from 1 to 2"},
        {"not a number", whole.substr(0, whole.size() - lastRow.size()) + "2,2,in_fire,nan,0,1,2,1,2\n",
         "generations.csv line 25: mean 'nan' is not a number"},
    };
    ExpectRefused(ReadGenerationsTable, cases);
}

TEST(StudyTables, MapsTableNeedsEveryCellOnce)
{
    std::string text = "setting,col,row,deaths,crushings,occupancy\n";
    for (int s = 1; s <= 2; ++s) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The occupancy is 10 * row + col, so each cell of a setting has its own value and
                // a swap of column and row would show: column 1, row 2 has 21, while column 2, row
                // 1 has 12.
                text += std::to_string(s) + "," + std::to_string(c) + "," + std::to_string(r) + ",0,0," +
                        std::to_string(10 * r + c) + "\n";
            }
        }
    }
    Study study = SmallStudy();
    ReadMapsTable(text, study);
    EXPECT_EQ(study.Map(2, 1, 2).Occupancy, 21);

    const RefusedCase cases[] = {
        {"cell missing", text.substr(0, text.rfind("2,2,2")), "maps.csv: no row for setting 2, cell 2,2"},
        {"cell outside the board", text + "1,3,0,0,0,0\n", "maps.csv line 20: col 3 is not from 0 to 2"},
        {"cell twice", text + "1,0,0,0,0,0\n", "maps.csv line 20: a second row for setting 1, cell 0,0"},
    };
    ExpectRefused(ReadMapsTable, cases);
}

}  // namespace
}  // namespace flarvik

namespace flarvik {
namespace {

// The rows of one run must add up: nobody counted twice, every rescue
// through an exit.
TEST(StudyTables, RunsThatDoNotAddUpRefusedWithLine)
{
    // Every field here is within its own range, so only the sums can be wrong. In the first row 2
    // are rescued of 1 person, and the exits also say 2, which leaves the number of people as the
    // only conflict. In the second, 1 is rescued but both exits say 0.
    const RefusedCase cases[] = {
        {"more rescued than people", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,2,0,2,2,2,2,1,1\n",
         "runs.csv line 2: dead, rescued and left are more than the 1 people"},
        {"exits short of the rescued", RunsHeader + "1,1,4294967295,50,5,0,1,3,3,4,2,1,0,0,1,0,2,2,2,2,0,0\n",
         "runs.csv line 2: the exits' rescues add up to 0, not to the 1 rescued"},
    };
    ExpectRefused(ReadRunsTable, cases);
}

}  // namespace
}  // namespace flarvik
