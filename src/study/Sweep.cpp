#include "study/Sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "study/MovementSetting.h"

namespace flarvik {

namespace {

constexpr SweepName AllNames[] = {SweepName::ExitSeek, SweepName::Burns,    SweepName::Group,
                                  SweepName::Lonely,   SweepName::Crowd,    SweepName::BirthMin,
                                  SweepName::BirthMax};

// Values a list may give at most, so a typing slip in FROM:TO:STEP cannot
// fill the memory.
constexpr std::size_t MaxSweepValues = 10000;

struct Range {
    std::int64_t low;
    std::int64_t high;
};

Range ValueRange(SweepName name)
{
    switch (name) {
    case SweepName::ExitSeek: return {0, 100};
    case SweepName::Group: return {0, 1};
    default: return {1, std::numeric_limits<std::int32_t>::max()};
    }
}

std::string RangeText(SweepName name)
{
    const Range r = ValueRange(name);
    if (r.high == std::numeric_limits<std::int32_t>::max()) {
        return "a whole number from " + std::to_string(r.low) + " up";
    }
    return "a whole number from " + std::to_string(r.low) + " to " + std::to_string(r.high);
}

// Decimal digits only.
bool ReadNumber(std::string_view text, std::int64_t& value)
{
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

}  // namespace

Settings ToSettings(const StudySetting& setting, Settings base)
{
    base.ExitSeekPercent = setting.ExitSeek;
    base.BurnsToDeath = setting.Burns;
    base.GroupEffect = setting.Group;
    base.FireLonelyBelow = setting.Lonely;
    base.FireCrowdAbove = setting.Crowd;
    base.FireBirthMin = setting.BirthMin;
    base.FireBirthMax = setting.BirthMax;
    return base;
}

StudySetting FromSettings(const Settings& s)
{
    return {s.ExitSeekPercent, s.BurnsToDeath, s.GroupEffect, s.FireLonelyBelow,
            s.FireCrowdAbove,  s.FireBirthMin, s.FireBirthMax};
}

const char* SweepNameText(SweepName name)
{
    switch (name) {
    case SweepName::ExitSeek: return "exit-seek";
    case SweepName::Burns: return "burns";
    case SweepName::Group: return "group";
    case SweepName::Lonely: return "lonely";
    case SweepName::Crowd: return "crowd";
    case SweepName::BirthMin: return "birth-min";
    case SweepName::BirthMax: return "birth-max";
    }
    return "";
}

std::string SweepColumn(SweepName name)
{
    std::string column = SweepNameText(name);
    std::replace(column.begin(), column.end(), '-', '_');
    return column;
}

std::int32_t SettingValue(const StudySetting& s, SweepName name)
{
    switch (name) {
    case SweepName::ExitSeek: return s.ExitSeek;
    case SweepName::Burns: return s.Burns;
    case SweepName::Group: return s.Group ? 1 : 0;
    case SweepName::Lonely: return s.Lonely;
    case SweepName::Crowd: return s.Crowd;
    case SweepName::BirthMin: return s.BirthMin;
    case SweepName::BirthMax: return s.BirthMax;
    }
    return 0;
}

void SetSettingValue(StudySetting& s, SweepName name, std::int32_t value)
{
    switch (name) {
    case SweepName::ExitSeek: s.ExitSeek = value; break;
    case SweepName::Burns: s.Burns = value; break;
    case SweepName::Group: s.Group = value != 0; break;
    case SweepName::Lonely: s.Lonely = value; break;
    case SweepName::Crowd: s.Crowd = value; break;
    case SweepName::BirthMin: s.BirthMin = value; break;
    case SweepName::BirthMax: s.BirthMax = value; break;
    }
}

std::string SweepAxisName(const SweepAxis& axis)
{
    return axis.Movement != nullptr ? std::string(axis.Movement->Name) : std::string(SweepNameText(axis.Name));
}

namespace {

// NAME=LIST for a parameter of the extended movement: decimal numbers.
SweepAxis ParseMovementSweep(const MovementParameter& p, std::string_view list, const std::string& quoted)
{
    SweepAxis axis;
    axis.Movement = &p;
    const auto checked = [&](std::string_view piece) {
        double value = 0;
        if (!ReadMovementNumber(piece, value) || value < p.Low || value > p.High) {
            throw SweepError("bad value '" + std::string(piece) + "' in sweep " + quoted + ": " + std::string(p.Name) +
                             " takes a number from " + MovementNumber(p.Low) + " to " + MovementNumber(p.High));
        }
        return value;
    };
    if (list.find(':') != std::string_view::npos) {
        const std::vector<std::string_view> parts = Split(list, ':');
        if (parts.size() != 3) {
            throw SweepError("bad sweep " + quoted + ": expected FROM:TO:STEP");
        }
        const double from = checked(parts[0]);
        const double to = checked(parts[1]);
        double step = 0;
        if (!ReadMovementNumber(parts[2], step) || step <= 0) {
            throw SweepError("bad step '" + std::string(parts[2]) + "' in sweep " + quoted + ": expected a number above 0");
        }
        if (from > to) {
            throw SweepError("bad sweep " + quoted + ": FROM is greater than TO");
        }
        // A hair of slack so that 0.1:0.5:0.1 ends at 0.5 despite rounding.
        const double count = std::floor((to - from) / step + 1e-9) + 1;
        if (count > static_cast<double>(MaxSweepValues)) {
            throw SweepError("bad sweep " + quoted + ": more than " + std::to_string(MaxSweepValues) + " values");
        }
        for (int k = 0; k < static_cast<int>(count); ++k) {
            // Rounded to twelve digits, so that 0.1 + 2 * 0.1 is written 0.3.
            char text[32];
            std::snprintf(text, sizeof text, "%.12g", std::min(to, from + k * step));
            axis.Real.push_back(std::strtod(text, nullptr));
        }
        return axis;
    }
    const std::vector<std::string_view> parts = Split(list, ',');
    if (parts.size() > MaxSweepValues) {
        throw SweepError("bad sweep " + quoted + ": more than " + std::to_string(MaxSweepValues) + " values");
    }
    for (const std::string_view piece : parts) {
        axis.Real.push_back(checked(piece));
    }
    return axis;
}

}  // namespace

SweepAxis ParseSweep(std::string_view text)
{
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw SweepError("bad sweep " + quoted + ": expected NAME=LIST");
    }
    const std::string_view nameText = text.substr(0, equals);
    const std::string_view list = text.substr(equals + 1);
    const auto found = std::find_if(std::begin(AllNames), std::end(AllNames),
                                    [&](SweepName n) { return nameText == SweepNameText(n); });
    if (found == std::end(AllNames)) {
        if (const MovementParameter* p = FindMovementParameter(nameText)) {
            return ParseMovementSweep(*p, list, quoted);
        }
        // The extended movement's names are left out: they go only with --model extended.
        throw SweepError("bad sweep " + quoted +
                         ": NAME is one of exit-seek, burns, group, lonely, crowd, birth-min, birth-max");
    }
    SweepAxis axis{*found, {}};
    const Range range = ValueRange(axis.Name);
    const auto checked = [&](std::string_view piece) {
        std::int64_t value = 0;
        if (!ReadNumber(piece, value) || value < range.low || value > range.high) {
            throw SweepError("bad value '" + std::string(piece) + "' in sweep " + quoted + ": " +
                             std::string(SweepNameText(axis.Name)) + " takes " + RangeText(axis.Name));
        }
        return value;
    };

    if (list.find(':') != std::string_view::npos) {
        const std::vector<std::string_view> parts = Split(list, ':');
        if (parts.size() != 3) {
            throw SweepError("bad sweep " + quoted + ": expected FROM:TO:STEP");
        }
        const std::int64_t from = checked(parts[0]);
        const std::int64_t to = checked(parts[1]);
        std::int64_t step = 0;
        if (!ReadNumber(parts[2], step) || step < 1) {
            throw SweepError("bad step '" + std::string(parts[2]) + "' in sweep " + quoted +
                             ": expected a whole number from 1 up");
        }
        if (from > to) {
            throw SweepError("bad sweep " + quoted + ": FROM is greater than TO");
        }
        if ((to - from) / step + 1 > static_cast<std::int64_t>(MaxSweepValues)) {
            throw SweepError("bad sweep " + quoted + ": more than " + std::to_string(MaxSweepValues) +
                             " values");
        }
        for (std::int64_t v = from; v <= to; v += step) {
            axis.Values.push_back(static_cast<std::int32_t>(v));
        }
        return axis;
    }

    const std::vector<std::string_view> parts = Split(list, ',');
    if (parts.size() > MaxSweepValues) {
        throw SweepError("bad sweep " + quoted + ": more than " + std::to_string(MaxSweepValues) + " values");
    }
    for (const std::string_view piece : parts) {
        axis.Values.push_back(static_cast<std::int32_t>(checked(piece)));
    }
    return axis;
}

std::vector<StudySetting> ExpandSweeps(const StudySetting& base, const std::vector<SweepAxis>& axes)
{
    std::uint64_t count = 1;
    for (std::size_t a = 0; a < axes.size(); ++a) {
        if (axes[a].Size() == 0) {
            throw SweepError("sweep of " + SweepAxisName(axes[a]) + " has no values");
        }
        for (std::size_t b = 0; b < a; ++b) {
            if (SweepAxisName(axes[b]) == SweepAxisName(axes[a])) {
                throw SweepError("setting " + SweepAxisName(axes[a]) + " is swept twice");
            }
        }
        count *= axes[a].Size();
        if (count > MaxStudySettings) {
            throw SweepError("the sweeps make more than " + std::to_string(MaxStudySettings) + " settings");
        }
    }
    std::vector<StudySetting> settings;
    settings.reserve(static_cast<std::size_t>(count));
    std::vector<std::size_t> at(axes.size(), 0);  // an odometer, the last axis turning fastest
    for (std::uint64_t k = 0; k < count; ++k) {
        StudySetting s = base;
        for (std::size_t a = 0; a < axes.size(); ++a) {
            if (axes[a].Movement != nullptr) {
                s.Extended.*axes[a].Movement->Member = axes[a].Real[at[a]];
            } else {
                SetSettingValue(s, axes[a].Name, axes[a].Values[at[a]]);
            }
        }
        settings.push_back(s);
        for (std::size_t a = axes.size(); a-- > 0;) {
            if (++at[a] < axes[a].Size()) {
                break;
            }
            at[a] = 0;
        }
    }
    return settings;
}

}  // namespace flarvik
