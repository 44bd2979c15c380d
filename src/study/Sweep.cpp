/*
 * Parses a sweep written as NAME=LIST and multiplies several sweeps out into the settings of a
 * study. ParseSweep finds the setting's row, which supplies the type and the range, and reads LIST
 * either as values between commas or as FROM:TO:STEP through DecimalRange or WholeRange.
 * ExpandSweeps then applies each combination of values to a copy of the base setting. Bad input
 * throws SweepError with the text at fault, and the limits on size are checked before the values
 * or settings are built.
 */
#include "study/Sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace flarvik {

namespace {

// Values a list may give at most, so a typing slip in FROM:TO:STEP cannot
// fill the memory.
constexpr std::size_t MaxSweepValues = 10000;

// Keeps empty pieces: "1,,2" gives three parts and an empty text gives one. The parts are views
// into text, so they must not outlive it.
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

std::string TooMany(const std::string& quoted)
{
    return "bad sweep " + quoted + ": more than " + std::to_string(MaxSweepValues) + " values";
}

// FROM:TO:STEP of a decimal setting, rounded to twelve digits so that
// 0.1 + 2 * 0.1 is written 0.3.
void DecimalRange(SweepAxis& axis, double from, double to, std::string_view stepText, const std::string& quoted)
{
    double step = 0;
    // The step must be above 0 because it is divided by below.
    if (!ReadDecimal(stepText, step) || step <= 0) {
        throw SweepError("bad step '" + std::string(stepText) + "' in sweep " + quoted + ": expected a number above 0");
    }
    if (from > to) {
        throw SweepError("bad sweep " + quoted + ": FROM is greater than TO");
    }
    // A hair of slack so that 0.1:0.5:0.1 ends at 0.5 despite rounding.
    const double count = std::floor((to - from) / step + 1e-9) + 1;
    // Compared as a double, before the conversion to int, which could not hold a very large
    // quotient.
    if (count > static_cast<double>(MaxSweepValues)) {
        throw SweepError(TooMany(quoted));
    }
    // Each value is computed from FROM, not from the previous value, so rounding errors do not
    // pile up.
    for (int k = 0; k < static_cast<int>(count); ++k) {
        char text[32];
        // The slack in count may carry the last value a little past TO; the minimum brings it back
        // into the checked range.
        std::snprintf(text, sizeof text, "%.12g", std::min(to, from + k * step));
        axis.Values.push_back(std::strtod(text, nullptr));
    }
}

void WholeRange(SweepAxis& axis, double from, double to, std::string_view stepText, const std::string& quoted)
{
    std::int64_t step = 0;
    if (!ReadWhole(stepText, 1, INT64_MAX, step)) {
        throw SweepError("bad step '" + std::string(stepText) + "' in sweep " + quoted +
                         ": expected a whole number from 1 up");
    }
    if (from > to) {
        throw SweepError("bad sweep " + quoted + ": FROM is greater than TO");
    }
    const auto low = static_cast<std::int64_t>(from);
    const auto high = static_cast<std::int64_t>(to);
    // Counts before anything is stored. 0:100:30 makes 100 / 30 + 1 = 4 values, 0, 30, 60 and 90;
    // TO is included only when a step lands on it.
    if ((high - low) / step + 1 > static_cast<std::int64_t>(MaxSweepValues)) {
        throw SweepError(TooMany(quoted));
    }
    for (std::int64_t v = low; v <= high; v += step) {
        axis.Values.push_back(static_cast<double>(v));
    }
}

}  // namespace

std::string SweepAxisName(const SweepAxis& axis)
{
    return axis.Row->Sweep;
}

std::string SweepText(const SweepAxis& axis)
{
    std::string text = SweepAxisName(axis).append("=");
    // A parsed axis gives back its list as it was typed, so 1:5:1 is not written out as 1,2,3,4,5.
    if (!axis.List.empty()) {
        return text.append(axis.List);
    }
    for (std::size_t k = 0; k < axis.Size(); ++k) {
        text.append(k == 0 ? "" : ",").append(axis.ValueText(k));
    }
    return text;
}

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
    const SettingRow* row = FindSettingRow(nameText);
    // FindSettingRow also accepts column names, so the comparison with Sweep is what refuses
    // birth_min and lets birth-min through.
    if (row == nullptr || nameText != row->Sweep || row->Scope != SettingScope::Setting) {
        // A model's own parameters are left out: they go only with that model.
        throw SweepError("bad sweep " + quoted + ": NAME is one of " + SweepNameList(", "));
    }
    SweepAxis axis;
    axis.Row = row;
    axis.List = std::string(list);
    const bool decimal = row->Type == SettingType::Decimal;
    // Reads one value within the range of the row. Whole numbers are read as integers and become
    // doubles only afterwards, because an axis stores doubles for both types.
    const auto checked = [&](std::string_view piece) {
        double value = 0;
        std::int64_t whole = 0;
        const bool read = decimal ? ReadDecimal(piece, value) && value >= row->Low && value <= row->High
                                  : ReadWhole(piece, static_cast<std::int64_t>(row->Low),
                                              static_cast<std::int64_t>(row->High), whole);
        if (!read) {
            throw SweepError("bad value '" + std::string(piece) + "' in sweep " + quoted + ": " + row->Sweep +
                             " takes " + SettingRangeText(*row));
        }
        return decimal ? value : static_cast<double>(whole);
    };

    // One colon anywhere selects the range form, so a list cannot mix ranges and single values.
    if (list.find(':') != std::string_view::npos) {
        const std::vector<std::string_view> parts = Split(list, ':');
        if (parts.size() != 3) {
            throw SweepError("bad sweep " + quoted + ": expected FROM:TO:STEP");
        }
        // Both ends are held to the setting's range, so the values between them need no check of
        // their own.
        const double from = checked(parts[0]);
        const double to = checked(parts[1]);
        (decimal ? DecimalRange : WholeRange)(axis, from, to, parts[2], quoted);
        return axis;
    }
    const std::vector<std::string_view> parts = Split(list, ',');
    if (parts.size() > MaxSweepValues) {
        throw SweepError(TooMany(quoted));
    }
    for (const std::string_view piece : parts) {
        axis.Values.push_back(checked(piece));
    }
    return axis;
}

// With no axes the result is the base setting alone, since the count starts at 1.
std::vector<StudySetting> ExpandSweeps(const StudySetting& base, const std::vector<SweepAxis>& axes)
{
    std::uint64_t count = 1;
    for (std::size_t a = 0; a < axes.size(); ++a) {
        // An empty axis would make the count 0 and leave no value to index below.
        if (axes[a].Size() == 0) {
            throw SweepError("sweep of " + SweepAxisName(axes[a]) + " has no values");
        }
        for (std::size_t b = 0; b < a; ++b) {
            if (axes[b].Row == axes[a].Row) {
                throw SweepError("setting " + SweepAxisName(axes[a]) + " is swept twice");
            }
        }
        count *= axes[a].Size();
        // Tested after each factor and not once at the end, so the product stops growing as soon
        // as it passes the limit.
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
            axes[a].Row->Set(s, axes[a].Values[at[a]]);
        }
        settings.push_back(s);
        // Moves on to the next combination. With axes of 2 and 3 values the places run 0,0 0,1 0,2
        // 1,0 and so on: a place that reaches its size returns to 0 and carries to the axis before
        // it. The test with a-- lets the unsigned counter reach 0 and stop there.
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
