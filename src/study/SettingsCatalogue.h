#pragma once
// Every setting of a run and a study, each described once in one typed
// table: its name in the code, its option, runs.csv column, study.json key,
// Python keyword and --sweep name, its Polish label and unit, its type,
// range and default, a line that says what it is, and the movement model it
// belongs to (or every model). The option parser and its help, the repeat
// command, the sweeps, runs.csv and study.json, the window's study and
// movement dialogs, the Python Settings and the glossary check all take
// their settings from here: a new setting is a new row, and its use where
// it acts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/Settings.h"
#include "engine/movement/MovementModel.h"

namespace flarvik {

// The values of one setting of a study: the people and fire settings of the
// window, and the movement models' parameters (the study's model reads its
// own).
struct StudySetting {
    std::int32_t ExitSeek = 50;  // ExitSeekPercent
    std::int32_t Burns = 5;      // BurnsToDeath
    bool Group = false;          // GroupEffect
    std::int32_t Lonely = 1;     // FireLonelyBelow
    std::int32_t Crowd = 3;      // FireCrowdAbove
    std::int32_t BirthMin = 3;   // FireBirthMin
    std::int32_t BirthMax = 4;   // FireBirthMax
    MovementParameters Movement{};

    bool operator==(const StudySetting&) const = default;
};

enum class SettingType {
    Whole,    // a whole number
    Switch,   // off or on: 0 or 1, an option without a value
    Decimal,  // a decimal number
    Model,    // the name of a movement model
};

// Where a setting's value lives.
enum class SettingScope {
    Setting,  // in each setting of a study (StudySetting): it may be swept
    Study,    // once for the whole study (the scale it records)
    Model,    // the movement model of the run or study
};

struct SettingRow {
    const char* Code;     // the name in the code: "ExitSeekPercent"
    const char* Option;   // "--exit-seek"; "" when no option sets it
    // -1, or the place of the setting in the list its option takes
    // (--fire L,C,BMIN,BMAX).
    int OptionPart;
    const char* Metavar;  // the value in the help: "P"
    const char* Column;   // in runs.csv: "exit_seek"; "" none
    const char* JsonKey;  // in study.json: "exit_seek"
    const char* Keyword;  // of Python's Settings: "exit_seek"; "" none
    const char* Sweep;    // --sweep NAME: "exit-seek"; "" when it cannot be swept
    const char* Label;    // in the window and the report: "dążenie do wyjścia"; "" none
    const char* Unit;     // "%", "m/s" or ""
    SettingType Type;
    SettingScope Scope;
    // The range of the values; a whole number's High of INT32_MAX is "or more".
    double Low;
    double High;
    bool AboveLow;  // the values lie above Low, not from it
    double Default;
    const char* Description;  // one line: what it is
    // The movement model it belongs to; nullptr: every model.
    const char* Model;
    // The help's second line: where the window sets it, or what else it
    // does; "" for none.
    const char* Note;
    // Its place in the window's study dialog's list of settings; -1: not there.
    int ChoicePosition;
    // The value in a study setting (SettingScope::Setting).
    double (*Get)(const StudySetting& setting);
    void (*Set)(StudySetting& setting, double value);
    // The value in the window's settings (the people and fire settings only).
    std::int32_t (*Read)(const Settings& settings);
    void (*Write)(Settings& settings, std::int32_t value);
};

// Every row, in the order of the files' columns.
std::span<const SettingRow> SettingRows();
// The rows whose values the window's settings hold: the people and fire
// settings, in the same order.
std::span<const SettingRow> WindowSettingRows();
// The rows of a --sweep name or a column ("birth-min", "birth_min"); null
// for any other text.
const SettingRow* FindSettingRow(std::string_view name);
const SettingRow* FindSettingByOption(std::string_view option);
const SettingRow* FindSettingByKeyword(std::string_view keyword);
// The rows that scale a study: metres per cell and seconds per generation.
const SettingRow& CellSizeRow();
const SettingRow& StepTimeRow();
const SettingRow& ModelRow();

// Whether the row's setting acts with the chosen model: it belongs to every
// model or to that one.
bool SettingOfModel(const SettingRow& row, const MovementModel& model);
// Whether a study of `model` may sweep the row's setting: one that changes
// its runs.
bool SweepableWith(const SettingRow& row, const MovementModel& model);
// The rows of a model's own parameters, as its study files name them.
std::vector<const SettingRow*> ModelParameterRows(const MovementModel& model);
// The parameters of every model that an option sets, in the catalogue's
// order: what the movement dialogs offer.
std::vector<const SettingRow*> SettableParameterRows();
// The label with a capital first letter, as a field's label is written.
std::string FieldLabel(const SettingRow& row);

// "dążenie do wyjścia [%]": the label with its unit, for captions.
std::string SettingTitle(const SettingRow& row);
// "a whole number from 0 to 100", "a whole number from 1 up", "a number from 0 to 0.95".
std::string SettingRangeText(const SettingRow& row);
// "exit-seek, burns, ... or birth-max": the --sweep names of the settings of
// every model, for messages.
std::string SweepNameList(const char* lastJoin);

// A value as the files and the command lines write it: a whole number as
// one, a decimal in the shortest form that reads back the same.
std::string SettingValueText(const SettingRow& row, double value);
// A decimal number in its shortest form that reads back the same ("0.5", "2").
std::string DecimalText(double value);
// Reads a decimal number ("1.33", "0.5", "2"); false on anything else.
bool ReadDecimal(std::string_view text, double& value);
// Reads decimal digits within [low, high]; false on anything else.
bool ReadWhole(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value);

// The default settings with the people and fire settings of `setting` in place.
Settings ToSettings(const StudySetting& setting, Settings base);
StudySetting FromSettings(const Settings& settings);

// The options that give these settings, the model and its parameters, as
// the repeat command writes them. `all`: every option of the people and
// fire settings (as the window's repeat command has them); otherwise only
// those that differ from their defaults. The model and its parameters come
// only for a model that is named and only where they differ from their
// defaults, unless `allParameters`; rows in `leftOut` are not given (a
// swept setting's own value).
struct OptionWords {
    bool All = false;
    bool AllParameters = false;
    std::vector<const SettingRow*> LeftOut;
};
std::vector<std::string> SettingOptions(const StudySetting& setting, const MovementSetting& movement,
                                        const OptionWords& which = {});

}  // namespace flarvik
