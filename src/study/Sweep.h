#pragma once
// The settings a study varies and the sweeps over them: `--sweep NAME=LIST`
// with LIST "A,B,C" or "FROM:TO:STEP", and the cartesian product of the
// swept values, the first sweep varying slowest.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/Settings.h"
#include "engine/movement/MovementParameters.h"

namespace flarvik {

// The seven settings of one study setting, named as in the files.
struct StudySetting {
    std::int32_t ExitSeek = 50;  // ExitSeekPercent
    std::int32_t Burns = 5;      // BurnsToDeath
    bool Group = false;          // GroupEffect
    std::int32_t Lonely = 1;     // FireLonelyBelow
    std::int32_t Crowd = 3;      // FireCrowdAbove
    std::int32_t BirthMin = 3;   // FireBirthMin
    std::int32_t BirthMax = 4;   // FireBirthMax
    // The movement models' parameters; a study's model reads its own.
    MovementParameters Movement{};

    bool operator==(const StudySetting&) const = default;
};

// The default settings with the seven of `setting` in place.
Settings ToSettings(const StudySetting& setting, Settings base);
StudySetting FromSettings(const Settings& settings);

enum class SweepName { ExitSeek, Burns, Group, Lonely, Crowd, BirthMin, BirthMax };

// "exit-seek", "burns", "group", "lonely", "crowd", "birth-min", "birth-max".
const char* SweepNameText(SweepName name);
// The same name with '-' as '_', as in the files' columns.
std::string SweepColumn(SweepName name);

struct MovementParameter;

struct SweepAxis {
    SweepName Name = SweepName::Burns;
    std::vector<std::int32_t> Values;
    // Set: a sweep of this parameter of the extended movement over Real
    // instead (Name and Values unused).
    const MovementParameter* Movement = nullptr;
    std::vector<double> Real;
    // The LIST as it was typed ("1:9:2"), for the command that repeats the
    // study; empty when the axis was not typed.
    std::string List;

    // The same setting over the same values, however typed.
    bool operator==(const SweepAxis& other) const
    {
        return Name == other.Name && Values == other.Values && Movement == other.Movement && Real == other.Real;
    }
    std::size_t Size() const { return Movement != nullptr ? Real.size() : Values.size(); }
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

// Reads "NAME=LIST". Values must be whole numbers in the setting's range
// (exit-seek 0..100, group 0 or 1, the others 1 or more); FROM:TO:STEP needs
// FROM <= TO and STEP >= 1 and gives FROM, FROM+STEP, ... up to TO.
SweepAxis ParseSweep(std::string_view text);

// Every combination of the swept values over `base`, the first axis varying
// slowest; just `base` without axes. Throws SweepError when a setting is
// swept twice or the product exceeds MaxStudySettings.
std::vector<StudySetting> ExpandSweeps(const StudySetting& base, const std::vector<SweepAxis>& axes);

// The value of one named setting, and setting it.
std::int32_t SettingValue(const StudySetting& setting, SweepName name);
void SetSettingValue(StudySetting& setting, SweepName name, std::int32_t value);

}  // namespace flarvik
