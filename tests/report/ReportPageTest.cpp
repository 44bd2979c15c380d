// The page's words and numbers: the repeat command, shell quoting, Polish
// numbers and exit names, and the lines of a sweep chart.

#include <gtest/gtest.h>

#include "report/Outcomes.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"

namespace flarvik::report {
namespace {

TEST(ReportPage, RepeatCommandTakesTheSavedBoardAndANewFolder)
{
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> repeat;
    };
    // The board argument is replaced where it stands, an output folder given before is dropped,
    // and a new one named after the study goes last. Values of options, such as the 100 after -g,
    // must not be taken for the board, while a lone "-" is one. The seed forms -s 9, -s7 and
    // --seed=3 are each recognised, so no second seed is added to them.
    const Case cases[] = {
        {{"flarvik-batch", "plans/hall.txt", "-g", "100", "-r", "50", "-s", "9"},
         {"flarvik-batch", "study/board.txt", "-g", "100", "-r", "50", "-s", "9", "--out", "study-powtorzenie"}},
        {{"flarvik-batch", "--group", "-s7", "--sweep", "burns=1:9:2", "a b.txt", "--out=x"},
         {"flarvik-batch", "--group", "-s7", "--sweep", "burns=1:9:2", "study/board.txt", "--out", "study-powtorzenie"}},
        {{"flarvik-batch", "-", "--seed=3"},
         {"flarvik-batch", "study/board.txt", "--seed=3", "--out", "study-powtorzenie"}},
        // The clock chose the seed: the first seed of the study is written out.
        {{"flarvik-batch", "hall.txt", "-r", "5"},
         {"flarvik-batch", "study/board.txt", "-r", "5", "--seed", "42", "--out", "study-powtorzenie"}},
        {{"flarvik-batch", "--burns=3", "--", "-odd.txt", "-s", "1"},
         {"flarvik-batch", "--burns=3", "--", "study/board.txt", "-s", "1", "--seed", "42", "--out", "study-powtorzenie"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepeatCommand(c.command, "study", 42), c.repeat) << ShellLine(c.command);
    }
}

TEST(ReportPage, ShellLineQuotesOnlyWhereNeeded)
{
    // A space forces quotes, but = and the comma do not. A quote inside a word closes the quoting,
    // is escaped and opens it again, and an empty argument becomes a pair of quotes, as otherwise
    // the shell would lose it.
    EXPECT_EQ(ShellLine({"flarvik-batch", "a b.txt", "--sweep", "burns=1,2", "it's", ""}),
              "flarvik-batch 'a b.txt' --sweep burns=1,2 'it'\\''s' ''");
}

TEST(ReportPage, PolishNumbersAndExitNames)
{
    EXPECT_EQ(PolishNumber(12.345, 2), "12,35");
    // The value rounds to zero, and the minus sign must go with it: "-0,00" would be wrong.
    EXPECT_EQ(PolishNumber(-0.001, 2), "0,00");
    EXPECT_EQ(PolishNumber(3, 0), "3");
    EXPECT_EQ(ExitLabel("exit_top_12_14"), "góra 12–14");
    EXPECT_EQ(ExitLabel("exit_right_3"), "prawo 3");
    EXPECT_EQ(ExitLabel("exit_bottom_1_100"), "dół 1–100");
    // A name whose side is not known falls back to the text after "exit_".
    EXPECT_EQ(ExitLabel("exit_somewhere"), "somewhere");
}

// Runs with the given dead counts for each setting, one generation each.
Study SweepStudy(const std::vector<StudySetting>& settings, const std::vector<std::vector<std::int32_t>>& dead)
{
    Study study;
    study.Info.Generations = 1;
    // The run count is taken from the first list, so the lists in dead must all be of one length,
    // with one list for each setting.
    study.Info.Runs = static_cast<std::uint32_t>(dead[0].size());
    study.Info.Settings = settings;
    // The order fixed here is what the tests index by: sweep 0 is burns and sweep 1 is group.
    study.Info.Sweeps.resize(2);
    study.Info.Sweeps[0].Row = FindSettingRow("burns");
    study.Info.Sweeps[0].Values = {3, 5};
    study.Info.Sweeps[1].Row = FindSettingRow("group");
    study.Info.Sweeps[1].Values = {0, 1};
    for (std::size_t s = 0; s < settings.size(); ++s) {
        for (const std::int32_t d : dead[s]) {
            RunRow run;
            // Runs refer to settings by numbers from 1, while the vectors count from 0.
            run.Setting = static_cast<int>(s + 1);
            run.Dead = d;
            study.Runs.push_back(run);
        }
    }
    return study;
}

// All other fields keep their defaults, so two settings made here differ only in the swept values.
StudySetting Swept(std::int32_t burns, bool group)
{
    StudySetting setting;
    setting.Burns = burns;
    setting.Group = group;
    return setting;
}

TEST(ReportPage, SweepLinesGroupByTheOtherSweptSettings)
{
    const StudySetting b3g0 = Swept(3, false), b3g1 = Swept(3, true), b5g0 = Swept(5, false), b5g1 = Swept(5, true);
    const Study study = SweepStudy({b3g0, b3g1, b5g0, b5g1}, {{1, 3}, {5, 5}, {0, 2}, {4, 4}});

    // Along burns there is one line for each value of group. The line group=0 joins settings 1 and
    // 3: dead counts 1 and 3 give mean 2 at burns=3, and 0 and 2 give mean 1 at burns=5.
    const std::vector<SweepLine> byBurns = SweepLines(study, 0, Measure::Dead);
    ASSERT_EQ(byBurns.size(), 2u);
    EXPECT_EQ(byBurns[0].label, "group=0");
    EXPECT_EQ(byBurns[1].label, "group=1");
    ASSERT_EQ(byBurns[0].points.size(), 2u);
    EXPECT_EQ(byBurns[0].points[0].value, 3);
    EXPECT_EQ(byBurns[0].points[0].interval.mean, 2);
    EXPECT_EQ(byBurns[0].points[1].value, 5);
    EXPECT_EQ(byBurns[0].points[1].interval.mean, 1);
    // mean 1, sd sqrt(2), t(1) = 12.706: the interval is cut at zero
    EXPECT_EQ(byBurns[0].points[1].interval.low, 0);

    const std::vector<SweepLine> byGroup = SweepLines(study, 1, Measure::Dead);
    ASSERT_EQ(byGroup.size(), 2u);
    EXPECT_EQ(byGroup[1].label, "burns=5");
    EXPECT_EQ(byGroup[1].points[1].interval.mean, 4);
    EXPECT_EQ(SettingLabel(study, 4), "burns=5, group=1");
}

}  // namespace
}  // namespace flarvik::report
