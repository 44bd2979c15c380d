#pragma once
// The settings a study varies, each described once: its name in the code,
// its column (runs.csv, study.json, the Python keyword), its --sweep name,
// the flarvik-batch option that sets it, its Polish label and unit, its
// range and its default. Parsing, the help, the sweeps, the files, the
// window's study dialog and the report all take these from here; a new
// setting is a new row (and a SweepName).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "board/Settings.h"
#include "study/Sweep.h"

namespace flarvik {

struct StudySettingRow {
    SweepName Name;
    const char* Column;  // "exit_seek"
    const char* Sweep;   // "exit-seek"
    const char* Option;  // "--exit-seek"
    bool Switch;         // the option takes no value: given means 1
    // -1, or the place of the setting in the list its option takes
    // (--fire L,C,BMIN,BMAX).
    int OptionPart;
    const char* Label;  // "dążenie do wyjścia"
    const char* Unit;   // "%" or ""
    std::int32_t Low;
    std::int32_t High;
    std::int32_t Default;
    // The place in the window's list of settings a study may vary.
    int ChoicePosition;
    std::int32_t (*Get)(const StudySetting&);
    void (*Set)(StudySetting&, std::int32_t);
    std::int32_t (*Read)(const Settings&);
    void (*Write)(Settings&, std::int32_t);
};

// Every row, in the order of the files' columns.
std::span<const StudySettingRow> StudySettingRows();
const StudySettingRow& SettingRow(SweepName name);
// The row of a --sweep name or a column ("birth-min", "birth_min"); null
// for any other text.
const StudySettingRow* FindSettingRow(std::string_view name);

// "dążenie do wyjścia [%]": the label with its unit, for captions.
std::string SettingTitle(const StudySettingRow& row);
// "a whole number from 0 to 100", "a whole number from 1 up".
std::string SettingRangeText(const StudySettingRow& row);
// "exit-seek, burns, ... or birth-max": the --sweep names for messages.
std::string SweepNameList(const char* lastJoin);

}  // namespace flarvik
