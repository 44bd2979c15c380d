/*
 * Gives access by index to data that is stored flat or as separate members. Settings are reached
 * through a table of member pointers, so that tables and sweeps can loop over them; runs, figures
 * and map cells are found by computing a position from numbers that start at 1 for settings and
 * generations. None of these lookups checks its range, so callers must pass valid numbers.
 */
#include "report/Study.h"

namespace flarvik::report {

namespace {

// Must stay in the order of SettingNames: an index found by name is used here unchanged.
constexpr std::int64_t SettingValues::*SettingFields[] = {
        &SettingValues::exitSeek, &SettingValues::burns,    &SettingValues::group,   &SettingValues::lonely,
        &SettingValues::crowd,    &SettingValues::birthMin, &SettingValues::birthMax};

}  // namespace

std::int64_t SettingValue(const SettingValues& values, std::size_t index)
{
    return values.*SettingFields[index];
}

std::int64_t& SettingValue(SettingValues& values, std::size_t index)
{
    return values.*SettingFields[index];
}

std::optional<std::size_t> SettingIndex(std::string_view name)
{
    std::string normal(name);
    for (char& c : normal) {
        if (c == '-') {
            c = '_';
        }
    }
    for (std::size_t k = 0; k < SettingNames.size(); ++k) {
        if (SettingNames[k] == normal) {
            return k;
        }
    }
    return std::nullopt;
}

std::span<const RunRow> Study::RunsOf(int s) const
{
    const auto perSetting = static_cast<std::size_t>(info.runs);
    return std::span<const RunRow>(runs).subspan(static_cast<std::size_t>(s - 1) * perSetting, perSetting);
}

const FigureRow& Study::Figures(int s, int g, Figure f) const
{
    // The figure varies fastest, then the generation, then the setting. With 3 generations and 6
    // figures, setting 2, generation 1, Crushed is (1 * 3 + 0) * 6 + 2 = 20.
    const std::size_t index =
        (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(info.generations) + static_cast<std::size_t>(g - 1)) *
            FigureCount +
        static_cast<std::size_t>(f);
    return figures[index];
}

const MapCell& Study::Map(int s, int col, int row) const
{
    // Cells lie row by row within a setting; col and row count from 0, unlike s.
    const std::size_t index =
        (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(info.rows) + static_cast<std::size_t>(row)) *
            static_cast<std::size_t>(info.cols) +
        static_cast<std::size_t>(col);
    return maps[index];
}

}  // namespace flarvik::report
