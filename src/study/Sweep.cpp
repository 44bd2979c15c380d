#include "study/Sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "study/MovementSetting.h"
#include "study/StudySettings.h"

namespace flarvik {

namespace {

// Values a list may give at most, so a typing slip in FROM:TO:STEP cannot
// fill the memory.
constexpr std::size_t MaxSweepValues = 10000;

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
    for (const StudySettingRow& row : StudySettingRows()) {
        row.Write(base, row.Get(setting));
    }
    return base;
}

StudySetting FromSettings(const Settings& settings)
{
    StudySetting setting;
    for (const StudySettingRow& row : StudySettingRows()) {
        row.Set(setting, row.Read(settings));
    }
    return setting;
}

const char* SweepNameText(SweepName name)
{
    return SettingRow(name).Sweep;
}

std::string SweepColumn(SweepName name)
{
    return SettingRow(name).Column;
}

std::int32_t SettingValue(const StudySetting& s, SweepName name)
{
    return SettingRow(name).Get(s);
}

void SetSettingValue(StudySetting& s, SweepName name, std::int32_t value)
{
    SettingRow(name).Set(s, value);
}

std::string SweepText(const SweepAxis& axis)
{
    std::string text = SweepAxisName(axis).append("=");
    if (!axis.List.empty()) {
        return text.append(axis.List);
    }
    for (std::size_t k = 0; k < axis.Size(); ++k) {
        text.append(k == 0 ? "" : ",")
            .append(axis.Movement != nullptr ? MovementNumber(axis.Real[k]) : std::to_string(axis.Values[k]));
    }
    return text;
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
    const StudySettingRow* row = FindSettingRow(nameText);
    if (row == nullptr || nameText != row->Sweep) {
        if (const MovementParameter* p = FindMovementParameter(nameText)) {
            SweepAxis axis = ParseMovementSweep(*p, list, quoted);
            axis.List = std::string(list);
            return axis;
        }
        // The extended movement's names are left out: they go only with --model extended.
        throw SweepError("bad sweep " + quoted + ": NAME is one of " + SweepNameList(", "));
    }
    SweepAxis axis;
    axis.Name = row->Name;
    axis.List = std::string(list);
    const auto checked = [&](std::string_view piece) {
        std::int64_t value = 0;
        if (!ReadNumber(piece, value) || value < row->Low || value > row->High) {
            throw SweepError("bad value '" + std::string(piece) + "' in sweep " + quoted + ": " + row->Sweep +
                             " takes " + SettingRangeText(*row));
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
                s.Movement.Extended.*axes[a].Movement->Member = axes[a].Real[at[a]];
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
