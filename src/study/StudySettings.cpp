/*
 * Holds one constant table of the settings a study can vary, and answers lookups and message texts
 * from it. Each row carries its texts and limits together with four functions that get and set the
 * value in a StudySetting and in the program's Settings, so callers can loop over the rows without
 * knowing the fields. The lookups hand out references and pointers into the table, which lives as
 * long as the program.
 */
#include "study/StudySettings.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace flarvik {

namespace {

// Marks a setting without an upper limit; SettingRangeText() tests for this exact value.
constexpr std::int32_t Unbounded = std::numeric_limits<std::int32_t>::max();

// Builds the row of a whole-number setting. The two members are template arguments so that the
// lambdas need no captures and convert to the plain function pointers of the row.
template <std::int32_t StudySetting::*Member, std::int32_t Settings::*Field>
constexpr StudySettingRow Whole(SweepName name, const char* column, const char* sweep, const char* option, int part,
                                const char* label, const char* unit, std::int32_t low, std::int32_t high,
                                std::int32_t fallback, int choice)
{
    // The values follow the field order of StudySettingRow; the false is Switch, since such an
    // option takes a value.
    return {name,
            column,
            sweep,
            option,
            false,
            part,
            label,
            unit,
            low,
            high,
            fallback,
            choice,
            [](const StudySetting& s) { return s.*Member; },
            [](StudySetting& s, std::int32_t v) { s.*Member = v; },
            [](const Settings& s) { return s.*Field; },
            [](Settings& s, std::int32_t v) { s.*Field = v; }};
}

// The order is that of the files' columns: ReadRunsTable() pairs row k with column 3 + k. Group is
// written out because its fields are bools, which Whole() cannot take. The four --fire rows number
// their places in that option's list from 0 to 3.
const StudySettingRow Rows[] = {
    Whole<&StudySetting::ExitSeek, &Settings::ExitSeekPercent>(SweepName::ExitSeek, "exit_seek", "exit-seek",
                                                               "--exit-seek", -1, "dążenie do wyjścia", "%", 0, 100,
                                                               50, 0),
    Whole<&StudySetting::Burns, &Settings::BurnsToDeath>(SweepName::Burns, "burns", "burns", "--burns", -1,
                                                         "poparzenia do śmierci", "", 1, Unbounded, 5, 1),
    {SweepName::Group, "group", "group", "--group", true, -1, "efekt grupowy", "", 0, 1, 0, 6,
     [](const StudySetting& s) { return std::int32_t{s.Group ? 1 : 0}; },
     [](StudySetting& s, std::int32_t v) { s.Group = v != 0; },
     [](const Settings& s) { return std::int32_t{s.GroupEffect ? 1 : 0}; },
     [](Settings& s, std::int32_t v) { s.GroupEffect = v != 0; }},
    Whole<&StudySetting::Lonely, &Settings::FireLonelyBelow>(SweepName::Lonely, "lonely", "lonely", "--fire", 0,
                                                             "ogień wygasa, gdy sąsiadów mniej niż", "", 1, Unbounded,
                                                             1, 3),
    Whole<&StudySetting::Crowd, &Settings::FireCrowdAbove>(SweepName::Crowd, "crowd", "crowd", "--fire", 1,
                                                           "ogień wygasa, gdy sąsiadów więcej niż", "", 1, Unbounded,
                                                           3, 2),
    Whole<&StudySetting::BirthMin, &Settings::FireBirthMin>(SweepName::BirthMin, "birth_min", "birth-min", "--fire",
                                                            2, "nowy ogień od sąsiadów", "", 1, Unbounded, 3, 4),
    Whole<&StudySetting::BirthMax, &Settings::FireBirthMax>(SweepName::BirthMax, "birth_max", "birth-max", "--fire",
                                                            3, "nowy ogień do sąsiadów", "", 1, Unbounded, 4, 5),
};

}  // namespace

std::span<const StudySettingRow> StudySettingRows()
{
    return Rows;
}

const StudySettingRow& SettingRow(SweepName name)
{
    // Each SweepName passed in must have a row, since the result is dereferenced at once.
    return *std::find_if(std::begin(Rows), std::end(Rows), [name](const StudySettingRow& r) { return r.Name == name; });
}

const StudySettingRow* FindSettingRow(std::string_view name)
{
    for (const StudySettingRow& row : Rows) {
        if (name == row.Sweep || name == row.Column) {
            return &row;
        }
    }
    return nullptr;
}

std::string SettingTitle(const StudySettingRow& row)
{
    std::string title = row.Label;
    // An empty unit leaves out the brackets too.
    if (*row.Unit != '\0') {
        title.append(" [").append(row.Unit).append("]");
    }
    return title;
}

std::string SettingRangeText(const StudySettingRow& row)
{
    if (row.High == Unbounded) {
        return "a whole number from " + std::to_string(row.Low) + " up";
    }
    return "a whole number from " + std::to_string(row.Low) + " to " + std::to_string(row.High);
}

std::string SweepNameList(const char* lastJoin)
{
    std::string list;
    for (std::size_t k = 0; k < std::size(Rows); ++k) {
        if (k > 0) {
            // The last of the seven names gets lastJoin, which must bring its own spaces, as in "
            // or ".
            list += k + 1 == std::size(Rows) ? lastJoin : ", ";
        }
        list += Rows[k].Sweep;
    }
    return list;
}

}  // namespace flarvik
