#pragma once
// The sweeps of a study: `--sweep NAME=LIST` with LIST "A,B,C" or
// "FROM:TO:STEP" over any setting the settings catalogue lets a study vary,
// and the cartesian product of the swept values, the first sweep varying
// slowest.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/Settings.h"
#include "study/SettingsCatalogue.h"

namespace flarvik {

struct SweepAxis {
    const SettingRow* Row = nullptr;  // the swept setting
    std::vector<double> Values;       // whole numbers for a whole-number setting
    // The LIST as it was typed ("1:9:2"), for the command that repeats the
    // study; empty when the axis was not typed.
    std::string List;

    // The same setting over the same values, however typed.
    bool operator==(const SweepAxis& other) const { return Row == other.Row && Values == other.Values; }
    std::size_t Size() const { return Values.size(); }
    // Value k as the files and commands write it.
    std::string ValueText(std::size_t k) const { return SettingValueText(*Row, Values[k]); }
};

// The axis's name as --sweep takes it.
std::string SweepAxisName(const SweepAxis& axis);
// "burns=1:9:2": the name and the typed LIST, or the values joined by commas.
std::string SweepText(const SweepAxis& axis);

// A sweep that cannot be used; the message is one line naming the fault.
class SweepError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The most settings one study may have.
inline constexpr std::uint64_t MaxStudySettings = 100000;

// Reads "NAME=LIST". Values must lie in the setting's range (whole numbers
// for a whole-number setting: exit-seek 0..100, group 0 or 1, the others 1
// or more); FROM:TO:STEP needs FROM <= TO and a STEP of 1 or more (above 0
// for a decimal setting) and gives FROM, FROM+STEP, ... up to TO.
SweepAxis ParseSweep(std::string_view text);

// Every combination of the swept values over `base`, the first axis varying
// slowest; just `base` without axes. Throws SweepError when a setting is
// swept twice or the product exceeds MaxStudySettings.
std::vector<StudySetting> ExpandSweeps(const StudySetting& base, const std::vector<SweepAxis>& axes);

}  // namespace flarvik
