#pragma once
// A study folder as the report reads it: what study.json says about the
// study, the board it ran on, one row per run, the per-generation figures of
// every setting and the per-cell maps. Filled by ReadStudyFolder, which
// checks that the files agree with each other before anything is drawn.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/BoardFile.h"

namespace flarvik::report {

// A study folder that cannot be reported on; the message names the file.
class StudyFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The people and fire settings of one setting, in the order of the columns.
struct SettingValues {
    std::int64_t exitSeek = 0;
    std::int64_t burns = 0;
    std::int64_t group = 0;
    std::int64_t lonely = 0;
    std::int64_t crowd = 0;
    std::int64_t birthMin = 0;
    std::int64_t birthMax = 0;
    bool operator==(const SettingValues&) const = default;
};

// The settings by their column names, for tables and sweeps.
inline constexpr std::array<std::string_view, 7> SettingNames = {
    "exit_seek", "burns", "group", "lonely", "crowd", "birth_min", "birth_max"};
std::int64_t SettingValue(const SettingValues& values, std::size_t index);
std::int64_t& SettingValue(SettingValues& values, std::size_t index);
// The index in SettingNames of a setting named with '_' or '-'; none for other names.
std::optional<std::size_t> SettingIndex(std::string_view name);

struct SweepAxis {
    std::string name;  // as study.json gives it
    std::size_t setting = 0;  // index in SettingNames
    std::vector<std::int64_t> values;
};

// An exit as study.json describes it: its runs.csv column, its side of the
// frame (top, right, bottom, left) and its first and last cell along that side, from 1.
struct ExitInfo {
    std::string column;
    std::string side;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

struct StudyInfo {
    std::string program;
    std::string version;
    std::vector<std::string> command;
    std::string boardFile;
    int cols = 0;
    int rows = 0;
    std::string checksum;
    int generations = 0;  // may be 0: then no generation ran
    int runs = 0;
    std::uint32_t firstSeed = 0;
    std::vector<SweepAxis> sweep;
    std::vector<SettingValues> settings;
    bool exitsListed = false;  // study.json has "exits" (older folders may not)
    std::vector<ExitInfo> exits;
    // The movement model, from runs.csv: "classic" unless the study names
    // another; for the extended model its units.
    std::string model = "classic";
    double cellSize = 0;  // metres
    double stepTime = 0;  // seconds per generation
};

struct RunRow {
    int setting = 0;  // from 1
    int run = 0;      // from 1 within the setting
    std::uint32_t seed = 0;
    SettingValues values;
    int generations = 0;
    std::int64_t peopleStart = 0;
    std::int64_t dead = 0;
    std::int64_t crushed = 0;
    std::int64_t rescued = 0;
    std::int64_t left = 0;
    std::optional<std::int64_t> evacuationTime;
    std::optional<std::int64_t> rescued50;
    std::optional<std::int64_t> rescued90;
    std::optional<std::int64_t> cleared;
    std::vector<std::int64_t> exitRescues;  // in the order of Study::exitColumns
};

// The per-generation figures, in the order of generations.csv's figure names.
enum class Figure { People, Dead, Crushed, Rescued, Burning, InFire };
inline constexpr std::array<std::string_view, 6> FigureNames = {"people",  "dead",    "crushed",
                                                                "rescued", "burning", "in_fire"};
inline constexpr int FigureCount = static_cast<int>(FigureNames.size());

struct FigureRow {
    double mean = 0;
    double sd = 0;
    double min = 0;
    double max = 0;
    double p5 = 0;
    double p95 = 0;
};

struct MapCell {
    std::int64_t deaths = 0;
    std::int64_t crushings = 0;
    std::int64_t occupancy = 0;
};

struct Study {
    StudyInfo info;
    BoardText board;
    std::vector<std::string> exitColumns;  // runs.csv's exit_ columns, in order
    std::vector<RunRow> runs;              // setting by setting, run by run
    std::vector<FigureRow> figures;        // see Figures()
    std::vector<MapCell> maps;             // see Map()

    int SettingCount() const { return static_cast<int>(info.settings.size()); }
    // The runs of setting s (from 1).
    std::span<const RunRow> RunsOf(int s) const;
    // The figure f of setting s (from 1) after generation g (from 1).
    const FigureRow& Figures(int s, int g, Figure f) const;
    // The map cell (col, row) of setting s (from 1), in visible coordinates.
    const MapCell& Map(int s, int col, int row) const;
};

}  // namespace flarvik::report
