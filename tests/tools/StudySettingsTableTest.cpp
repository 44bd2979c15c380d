// The table of study settings against everything that names a setting:
// the runs.csv columns, study.json's keys, flarvik-batch's options and help,
// the sweeps and the defaults. (The Python keywords are checked by the
// module's own tests against the same table.)

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "study/StudyFiles.h"
#include "study/StudyJson.h"
#include "study/StudySettings.h"
#include "tools/BatchOptions.h"

namespace flarvik {
namespace {

// The batch options for a study with `value` given for the setting of `row`
// and its other parts (of a list option) at their defaults.
std::vector<std::string> OptionArguments(const StudySettingRow& row, std::int32_t value)
{
    std::vector<std::string> args{"board.txt"};
    if (row.Switch) {
        args.emplace_back(row.Option);
        return args;
    }
    std::string text;
    for (const StudySettingRow& other : StudySettingRows()) {
        if (std::string_view(other.Option) == row.Option) {
            text.append(text.empty() ? "" : ",").append(std::to_string(&other == &row ? value : other.Default));
        }
    }
    args.insert(args.end(), {row.Option, text});
    return args;
}

BatchOptions Parse(const std::vector<std::string>& args)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    return ParseBatchArguments(views, 1);
}

TEST(StudySettingsTable, EveryNameOfEverySettingAgrees)
{
    Settings defaults;
    SetDefaultSettings(defaults);
    const std::vector<std::string>& columns = RunColumns();
    StudyPlan plan = PlanStudy(StudyRequest{});
    const std::string json = FormatStudyJson({}, plan, {}, {});
    std::set<int> choices;
    for (std::size_t k = 0; k < StudySettingRows().size(); ++k) {
        const StudySettingRow& row = StudySettingRows()[k];
        SCOPED_TRACE(row.Column);
        EXPECT_EQ(columns.at(3 + k), row.Column);
        EXPECT_NE(json.find("\"" + std::string(row.Column) + "\": " + std::to_string(row.Default)), std::string::npos);
        EXPECT_EQ(SweepColumn(row.Name), row.Column);
        EXPECT_EQ(&SettingRow(row.Name), &row);
        EXPECT_EQ(FindSettingRow(row.Sweep), &row);
        EXPECT_EQ(FindSettingRow(row.Column), &row);

        // The defaults are the window's, and those of a study.
        EXPECT_EQ(row.Read(defaults), row.Default);
        EXPECT_EQ(row.Get(StudySetting{}), row.Default);
        EXPECT_EQ(row.Get(Parse({"board.txt"}).Setting), row.Default);

        // The option sets the setting, within its range only.
        const std::int32_t other = row.Switch ? 1 : row.Low;
        EXPECT_EQ(row.Get(Parse(OptionArguments(row, other)).Setting), other);
        if (!row.Switch && row.Low > 0) {
            EXPECT_THROW(Parse(OptionArguments(row, row.Low - 1)), UsageError);
        }
        if (!row.Switch && row.High < std::numeric_limits<std::int32_t>::max()) {
            EXPECT_THROW(Parse(OptionArguments(row, row.High + 1)), UsageError);
        }
        EXPECT_NE(BatchUsage().find(std::string("  ") + row.Option + " "), std::string::npos);

        // The sweep takes the same range.
        EXPECT_EQ(ParseSweep(std::string(row.Sweep) + "=" + std::to_string(row.High)).Name, row.Name);
        if (row.Low > 0) {
            EXPECT_THROW(ParseSweep(std::string(row.Sweep) + "=" + std::to_string(row.Low - 1)), SweepError);
        }
        EXPECT_NE(BatchUsage().find(row.Sweep), std::string::npos);
        EXPECT_FALSE(SettingTitle(row).empty());
        choices.insert(row.ChoicePosition);
    }
    // The window's list holds every setting once.
    EXPECT_EQ(choices.size(), StudySettingRows().size());
    EXPECT_EQ(*choices.rbegin(), static_cast<int>(StudySettingRows().size()) - 1);
}

}  // namespace
}  // namespace flarvik
