// The settings catalogue against everything that names a setting: the
// option parser and its help, the sweeps, runs.csv's columns, study.json's
// keys, the repeat command and the defaults of the window and of a study.
// (The Python keywords are checked by the module's own tests against the
// same rows.)

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "study/BatchOptions.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyFiles.h"
#include "study/StudyJson.h"

namespace flarvik {
namespace {

BatchOptions Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "board.txt");
    const std::vector<std::string_view> views(args.begin(), args.end());
    return ParseBatchArguments(views, 1);
}

// The arguments that give `row` the value `value`, the other parts of its
// option (a list) at their defaults, and the model it belongs to.
std::vector<std::string> OptionArguments(const SettingRow& row, double value)
{
    std::vector<std::string> args;
    if (row.Model != nullptr) {
        args = {"--model", row.Model};
    }
    if (row.Type == SettingType::Switch) {
        args.emplace_back(row.Option);
        return args;
    }
    std::string text;
    for (const SettingRow& other : SettingRows()) {
        if (std::string_view(other.Option) == row.Option) {
            text.append(text.empty() ? "" : ",").append(SettingValueText(other, &other == &row ? value : other.Default));
        }
    }
    args.insert(args.end(), {row.Option, text});
    return args;
}

const MovementModel& ModelOf(const SettingRow& row)
{
    return row.Model != nullptr ? *FindMovementModel(row.Model) : DefaultMovementModel();
}

// The rows a study varies, each with an option and values in each setting.
std::vector<const SettingRow*> SettingScopeRows()
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : SettingRows()) {
        if (row.Scope == SettingScope::Setting && *row.Option != '\0') {
            rows.push_back(&row);
        }
    }
    return rows;
}

TEST(SettingsCatalogue, EveryNameOfEverySettingAgrees)
{
    Settings window;
    SetDefaultSettings(window);
    std::set<std::string> names;
    for (const SettingRow* rowAt : SettingScopeRows()) {
        const SettingRow& row = *rowAt;
        SCOPED_TRACE(row.Code);
        // Each name once in the catalogue, and found by it.
        EXPECT_TRUE(names.insert(row.Column).second);
        EXPECT_EQ(FindSettingByOption(row.Option)->Option, std::string(row.Option));
        EXPECT_EQ(FindSettingByKeyword(row.Keyword), &row);
        EXPECT_EQ(FindSettingRow(row.Sweep), &row);
        EXPECT_EQ(FindSettingRow(row.Column), &row);
        EXPECT_STREQ(row.Keyword, row.Column);
        EXPECT_STREQ(row.JsonKey, row.Column);

        // The defaults are those of a study and of the batch program, and the window's.
        EXPECT_EQ(row.Get(StudySetting{}), row.Default);
        EXPECT_EQ(row.Get(Parse({}).Setting), row.Default);
        if (row.Read != nullptr) {
            EXPECT_EQ(row.Read(window), row.Default);
        }

        // The option sets the setting, within its range only.
        const double low = row.Type == SettingType::Switch ? 1 : row.Low;
        EXPECT_EQ(row.Get(Parse(OptionArguments(row, low)).Setting), low);
        // At the top of its range alone, a parameter may clash with another
        // (premovement-min above premovement-max), and the parser says so.
        const double high = row.Type == SettingType::Switch ? 1 : row.High;
        StudySetting atHigh;
        row.Set(atHigh, high);
        if (MovementParameterProblem(atHigh.Movement).empty()) {
            EXPECT_EQ(row.Get(Parse(OptionArguments(row, high)).Setting), high);
        } else {
            EXPECT_THROW(Parse(OptionArguments(row, high)), UsageError);
        }
        if (row.Type != SettingType::Switch && row.Low > 0) {
            const double below = row.Type == SettingType::Decimal ? row.Low / 2 : row.Low - 1;
            EXPECT_THROW(Parse(OptionArguments(row, below)), UsageError);
        }
        if (row.Type != SettingType::Switch && row.High < std::numeric_limits<std::int32_t>::max()) {
            EXPECT_THROW(Parse(OptionArguments(row, row.High + 1)), UsageError);
        }
        EXPECT_NE(BatchUsage().find(std::string("  ") + row.Option + " "), std::string::npos);

        // The sweep takes the same range, with the model the row belongs to.
        EXPECT_EQ(ParseSweep(std::string(row.Sweep) + "=" + SettingValueText(row, row.High)).Row, &row);
        if (row.Low > 0) {
            EXPECT_THROW(ParseSweep(std::string(row.Sweep) + "=" + SettingValueText(row, row.Low / 2 - 1)), SweepError);
        }
        EXPECT_TRUE(SweepableWith(row, ModelOf(row)));
        EXPECT_NE(BatchUsage().find(row.Sweep), std::string::npos);
        EXPECT_FALSE(SettingTitle(row).empty());

        // The files of a study of the row's model name it.
        StudyRequest request;
        request.Movement.Model = &ModelOf(row);
        const std::string json = FormatStudyJson({}, PlanStudy(request), {}, {});
        EXPECT_NE(json.find("\"" + std::string(row.JsonKey) + "\": " + SettingValueText(row, row.Default)),
                  std::string::npos);
        EXPECT_NE(RunsHeader({}, request.Movement).find("," + std::string(row.Column) + ","), std::string::npos);
    }
}

TEST(SettingsCatalogue, TheWindowsListOffersEachSettingOnceAndTheModelsParametersAfterThem)
{
    std::set<int> every;
    std::set<int> ofDefault;
    for (const SettingRow& row : SettingRows()) {
        if (row.ChoicePosition < 0) {
            continue;
        }
        EXPECT_TRUE(every.insert(row.ChoicePosition).second) << row.Code;
        if (SweepableWith(row, DefaultMovementModel())) {
            ofDefault.insert(row.ChoicePosition);
        }
    }
    // The classic model's list is the window's seven, as it always was.
    EXPECT_EQ(ofDefault, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(*every.rbegin(), static_cast<int>(every.size()) - 1);
}

TEST(SettingsCatalogue, TheRepeatCommandGivesWhatDiffersOrEverything)
{
    StudySetting setting;
    setting.Burns = 3;
    setting.Group = true;
    setting.Movement.Extended.Friction = 0.6;
    EXPECT_EQ(SettingOptions(setting, {}), (std::vector<std::string>{"--burns", "3", "--group"}));
    OptionWords all;
    all.All = true;
    EXPECT_EQ(SettingOptions(setting, {}, all), (std::vector<std::string>{"--exit-seek", "50", "--burns", "3", "--group",
                                                                          "--fire", "1,3,3,4"}));
    const MovementSetting extended{FindMovementModel("extended"), setting.Movement};
    EXPECT_EQ(SettingOptions(setting, extended),
              (std::vector<std::string>{"--burns", "3", "--group", "--model", "extended", "--friction", "0.6"}));
    OptionWords leftOut;
    leftOut.LeftOut = {FindSettingRow("friction"), FindSettingRow("burns")};
    EXPECT_EQ(SettingOptions(setting, extended, leftOut),
              (std::vector<std::string>{"--group", "--model", "extended"}));
    // What the options give reads back the same.
    std::vector<std::string> words = SettingOptions(setting, extended);
    const BatchOptions back = Parse(words);
    EXPECT_EQ(back.Setting, setting);
    EXPECT_EQ(back.Movement, extended);
}

}  // namespace
}  // namespace flarvik
