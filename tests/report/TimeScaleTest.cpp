// Times as the report shows them (seconds with a scale, generations
// without) and the largest flow through an exit sustained over a window.

#include <gtest/gtest.h>

#include "report/Outcomes.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"
#include "report/TimeScale.h"

namespace flarvik::report {
namespace {

// One setting of `runs` runs over `flows.size()` generations, one exit
// whose rescues (summed over the runs) are `flows`.
Study FlowStudy(const std::vector<std::uint64_t>& flows, int runs, std::optional<double> step)
{
    Study study;
    study.Info.Format = 2;
    study.Info.Generations = static_cast<std::int32_t>(flows.size());
    study.Info.Runs = static_cast<std::uint32_t>(runs);
    study.Info.Settings.resize(1);
    study.Info.StepTime = step;
    study.ExitColumns = {"exit_bottom_6_7"};
    study.Runs.resize(static_cast<std::size_t>(runs));
    for (RunRow& run : study.Runs) {
        run.Setting = 1;
    }
    study.Flows = flows;
    return study;
}

TEST(TimeScale, SustainedFlowIsTheBusiestWindowPerRunAndGeneration)
{
    struct Case {
        const char* what;
        std::vector<std::uint64_t> flows;
        int runs;
        std::int32_t window;
        double flow;
    };
    const Case cases[] = {
        // A burst of people standing in the door, then the door's own pace.
        {"burst then pace", {8, 2, 2, 2, 2, 2, 2, 0}, 2, 4, (8 + 2 + 2 + 2) / 2.0 / 4},
        {"one generation is the burst", {8, 2, 2, 2, 2, 2, 2, 0}, 2, 1, 8 / 2.0},
        {"the pace over a long window", {2, 2, 2, 2, 6, 6, 6, 6, 0, 0}, 1, 4, 6.0},
        {"a window past the run is the run", {1, 3, 2}, 1, 10, 6 / 3.0},
        {"nobody rescued", {0, 0, 0}, 4, 2, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> flows = SustainedFlows(FlowStudy(c.flows, c.runs, std::nullopt), 1, c.window);
        ASSERT_EQ(flows.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(flows[0], c.flow) << c.what;
    }
    Study older = FlowStudy({1, 2}, 1, std::nullopt);
    older.Flows.clear();  // format 1 has no flows.csv
    EXPECT_TRUE(SustainedFlows(older, 1, 10).empty());
}

TEST(TimeScale, TheFlowWindowIsTenSecondsOrTenGenerations)
{
    const std::vector<std::uint64_t> long_(100, 1);
    EXPECT_EQ(FlowWindow(FlowStudy(long_, 1, 0.37593984962406013)), 27);  // 10.15 s
    EXPECT_EQ(FlowWindowText(FlowStudy(long_, 1, 0.37593984962406013)), "10,2 s");
    EXPECT_EQ(FlowWindow(FlowStudy(long_, 1, std::nullopt)), 10);
    EXPECT_EQ(FlowWindowText(FlowStudy(long_, 1, std::nullopt)), "10 pokoleń");
    EXPECT_EQ(FlowWindow(FlowStudy(long_, 1, 20.0)), 1);  // longer generations than the window
    EXPECT_EQ(FlowWindowText(FlowStudy({1, 1, 1}, 1, std::nullopt)), "3 pokoleń");  // the whole, shorter run
}

TEST(TimeScale, TimesAreSecondsWithAScaleWithDecimalCommas)
{
    const TimeScale seconds(0.5);
    EXPECT_TRUE(seconds.Seconds());
    EXPECT_EQ(seconds.Text(27, 1), "13,5");
    EXPECT_EQ(seconds.Unit(), "s");
    const TimeScale generations(std::nullopt);
    EXPECT_EQ(generations.Text(27, 1), "27,0");
    EXPECT_EQ(generations.Unit(), "pokolenia");
    EXPECT_EQ(PolishShort(0.37593984962406013, 4), "0,3759");
    EXPECT_EQ(PolishShort(0.5, 4), "0,5");
    EXPECT_EQ(MeasureTitle(Measure::EvacuationTime, true), "Czas ewakuacji [s] (chwila ostatniego ratunku)");
    EXPECT_EQ(MeasureTitle(Measure::EvacuationTime), "Czas ewakuacji (pokolenie ostatniego ratunku)");
}

// The page of a study with a scale: every time in seconds, its scale in
// decimal commas, the flow's window named.
TEST(TimeScale, ThePageOfAStudyWithAScaleShowsSeconds)
{
    Study study = FlowStudy({0, 2, 4, 4, 4, 2, 0, 0, 0, 0}, 2, 0.5);
    study.Info.Cols = 12;
    study.Info.Rows = 6;
    study.Info.Model = "extended";
    study.Info.CellSize = 0.5;
    study.Info.ExitsListed = true;
    study.Info.Exits = {Exit{ExitSide::Bottom, 6, 7}};
    const std::int32_t times[] = {6, 8};
    for (std::size_t k = 0; k < study.Runs.size(); ++k) {
        RunRow& run = study.Runs[k];
        run.PeopleStart = 8;
        run.Rescued = 8;
        run.EvacuationTime = times[k];
        run.Rescued50 = times[k] - 2;
        run.Rescued90 = times[k];
        run.Cleared = times[k];
        run.ExitRescues = {8};
        run.ExitPeakFlow = {2};
        run.ExitFireReached = {0};
    }
    const std::string page = ReportPage(study, PlanPictures(study), "badanie", "1.0.0");
    for (const char* shown : {"Czas ewakuacji [s] (chwila ostatniego ratunku)</th>", "Czas do 50 % uratowanych [s]",
                              "<td>3,50<br>",  // 7 generations of 0.5 s
                              "Czas wyjścia wszystkich ocalałych [s]", "0,5 m na komórkę, 0,5 s na pokolenie",
                              "pole 0,5 m, pokolenie 0,5 s", "10 pokoleń (5,0 s)",
                              // 16 people in the 10 generations of 2 runs: 0.8 a generation, 1.6/s through 1 m
                              "Największy przepływ przez wyjście w ciągu 5,0 s",
                              "<td>1,60<br><span class=\"note\">1,60 na metr"}) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(page.find("[pokolenia]"), std::string::npos);
    EXPECT_EQ(page.find("numerami pokoleń"), std::string::npos);
}

}  // namespace
}  // namespace flarvik::report
