// A report stays bounded whatever the study's size: curves are thinned to
// the pixels drawn, keeping each column's extremes; past a number of
// settings only a spread of them gets pictures, while the tables keep every
// setting exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "files/TempDir.h"
#include "report/CurvePoints.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"
#include "report/support/SyntheticStudy.h"
#include "study/StudyFolderReader.h"

namespace flarvik::testing {
namespace {

// Checks the thinning through the indices it returns, not the values: they must rise strictly, and
// past two points per column they must include both ends and the planted dip and peak.
TEST(CurvePoints, KeepsEveryPointThatFitsAndTheExtremesOfEachColumnElse)
{
    struct Case {
        std::size_t points;
        std::size_t columns;
    };
    // 20 points in 10 columns is exactly two per column, the largest input kept whole, and 21 is
    // the first that may be thinned. 1001 points in one column puts both extremes in the same
    // column.
    for (const Case c : {Case{0, 10}, Case{1, 10}, Case{20, 10}, Case{21, 10}, Case{300000, 700}, Case{1001, 1}}) {
        std::vector<double> values(c.points);
        for (std::size_t k = 0; k < c.points; ++k) {
            // The remainders run 0, 919, 838, 757 and so on, staying within 0 to 999, so the -5
            // and 5000 planted below are the only lowest and highest values.
            values[k] = static_cast<double>((k * 7919) % 1000);  // jagged
        }
        // With 0 points there is no element to write to, and with 1 both indices would be 0. With
        // 21 points the dip goes to index 7 and the peak to index 10.
        if (c.points > 5) {
            values[c.points / 3] = -5;  // one dip and one peak that must show
            values[c.points / 2] = 5000;
        }
        const std::vector<std::size_t> kept = report::CurvePoints(values, c.columns);
        SCOPED_TRACE(c.points);
        ASSERT_TRUE(std::is_sorted(kept.begin(), kept.end()));
        // In a sorted list equal indices stand side by side, so this finds any duplicate.
        EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
        // Besides checking that nothing was dropped, leaving here keeps front() and back() from
        // being called on the empty list of the 0-point case.
        if (c.points <= 2 * c.columns) {
            EXPECT_EQ(kept.size(), c.points);
            continue;
        }
        // A lowest and a highest point per column, plus the first and last of the curve: 700
        // columns allow 1402 of the 300000 points.
        EXPECT_LE(kept.size(), 2 * c.columns + 2);
        EXPECT_EQ(kept.front(), 0u);
        EXPECT_EQ(kept.back(), c.points - 1);
        EXPECT_NE(std::find(kept.begin(), kept.end(), c.points / 3), kept.end());
        EXPECT_NE(std::find(kept.begin(), kept.end(), c.points / 2), kept.end());
    }
}

TEST(ReportBounds, PicturesOfASpreadOfManySettingsAndEverySettingInTheTables)
{
    TempDir temp;
    SyntheticStudy shape;
    shape.generations = 4;
    shape.runs = 2;
    std::vector<std::int64_t> burns;
    for (int b = 1; b <= 100; ++b) {
        burns.push_back(b);
    }
    // 100 values of burns times 2 of group give the 200 settings. Four generations and two runs
    // each keep so wide a study small.
    shape.sweep = {{"burns", burns}, {"group", {0, 1}}};
    WriteSyntheticStudy(temp.Path().string(), shape);
    const Study study = ReadStudyFolder(temp.Path().string());
    ASSERT_EQ(study.SettingCount(), 200);

    const std::vector<report::Picture> pictures = report::PlanPictures(study);
    std::set<int> drawn;
    for (const report::Picture& p : pictures) {
        // Setting numbers start at 1. Pictures carrying 0 are left out, or they would count as one
        // more drawn setting and become the lowest in the set.
        if (p.setting != 0) {
            drawn.insert(p.setting);
        }
    }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(report::DrawnSettingLimit));
    // The set is ordered, so its ends are the lowest and highest settings drawn: the spread must
    // reach both the first and the last setting of the study.
    EXPECT_EQ(*drawn.begin(), 1);
    EXPECT_EQ(*drawn.rbegin(), 200);

    const std::string page = report::ReportPage(study, pictures, "badanie", "9.9.9");
    const auto count = [&page](const std::string& pattern) {
        const std::regex re(pattern);
        return std::distance(std::sregex_iterator(page.begin(), page.end(), re), std::sregex_iterator());
    };
    EXPECT_EQ(count("<section id=\"ustawienie-"), report::DrawnSettingLimit);
    // Every setting has its row in the figures' table and the exits' table.
    for (int s = 1; s <= 200; ++s) {
        // The closing tag after the number keeps setting 1 from being found in the row of 10 or
        // 100.
        EXPECT_NE(page.find("<tr><td class=\"name\">" + std::to_string(s) + "</td>"), std::string::npos) << s;
    }
    // Every link leads to a section that is there.
    const std::regex link("href=\"#ustawienie-([0-9]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(drawn.count(std::stoi((*it)[1]))) << (*it)[0];
    }
    // The 16 is written out here while the checks above use DrawnSettingLimit, so a change to that
    // limit needs this text changed too.
    EXPECT_NE(page.find("pokazano dla 16 z 200 ustawień"), std::string::npos);
}

TEST(ReportBounds, ALongStudysPicturesAreTheSizeOfAShortOnes)
{
    std::uintmax_t bytes[2] = {};
    for (const int k : {0, 1}) {
        TempDir temp;
        SyntheticStudy shape;
        // The second study has 30 times the generations of the first, yet its pictures may take
        // less than twice the bytes.
        shape.generations = k == 0 ? 400 : 12000;
        WriteSyntheticStudy(temp.Path().string(), shape);
        std::string error;
        ASSERT_TRUE(report::WriteReport(temp.Path().string(), error)) << error;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path() / "report")) {
            // Adds up the files in the report folder alone; report.html lies beside that folder
            // and is not counted.
            bytes[k] += entry.file_size();
        }
    }
    EXPECT_LT(bytes[1], 2 * bytes[0]) << bytes[0] << " bytes for 400 generations";
}

TEST(ReportBounds, FewSettingsAreAllDrawn)
{
    EXPECT_EQ(report::SpreadChoice(3, 8), (std::vector<std::size_t>{0, 1, 2}));
    // Four picks from ten are evenly spaced and include both ends: steps of 9 / 3 = 3 give 0, 3, 6
    // and 9.
    EXPECT_EQ(report::SpreadChoice(10, 4), (std::vector<std::size_t>{0, 3, 6, 9}));
    EXPECT_EQ(report::SpreadChoice(0, 4), std::vector<std::size_t>{});
}

TEST(ReportBounds, TheReferenceIsAmongTheVariantsDrawn)
{
    EXPECT_EQ(report::DrawnVariants(3, 1), (std::vector<std::size_t>{0, 1, 2}));
    const std::vector<std::size_t> spread = report::SpreadChoice(1000, report::DrawnSettingLimit);
    // 0 and 999 are the ends of the spread, which it already holds, so these references leave the
    // choice as it was.
    EXPECT_EQ(report::DrawnVariants(1000, 0), spread);
    EXPECT_EQ(report::DrawnVariants(1000, 999), spread);
    // Sixteen picks from 1000 lie about 66 apart, so none of these falls on one. 1 and 998 stand
    // right beside the ends, where making room for the reference could most easily push out 0 or
    // 999.
    for (const std::size_t reference : {1, 500, 998}) {
        const std::vector<std::size_t> drawn = report::DrawnVariants(1000, reference);
        // The reference takes the place of another pick and is not added to them, so the number
        // drawn stays within the limit.
        ASSERT_EQ(drawn.size(), spread.size());
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
        EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), reference)) << reference;
        EXPECT_EQ(drawn.front(), 0u);
        EXPECT_EQ(drawn.back(), 999u);
    }
}

}  // namespace
}  // namespace flarvik::testing
