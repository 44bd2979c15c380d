/*
 * Reads the runs, generations and maps tables into a Study whose Info is already filled, and
 * checks them against it. ReadRunsTable finds its columns by fixed position, takes the exits from
 * the end of the header and accepts the runs in one order only. The other two readers accept any
 * order: they compute a flat index from the keys of a row, mark it in a seen array and afterwards
 * look for a place left unmarked. CsvReader's Fail and FailFile end the read by throwing, so the
 * arrays may be partly filled after a fault.
 */
#include "study/StudyTables.h"

#include <string>

#include "study/CsvReader.h"
#include "study/StudyFiles.h"
#include "study/StudySettings.h"

namespace flarvik {

namespace {

// Field k as a whole number from low to high.
std::int64_t Bounded(const CsvReader& csv, std::size_t k, std::int64_t low, std::int64_t high)
{
    // Checked before any narrowing: callers cast the result to smaller types, which would
    // otherwise hide a value out of range.
    const std::int64_t value = csv.Integer(k);
    if (value < low || value > high) {
        csv.Fail(std::string(csv.Header()[k]) + " " + std::to_string(value) + " is not from " +
                 std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

// A generation from 1, or 0 (never) for an empty field.
std::int32_t OptionalGeneration(const CsvReader& csv, std::size_t k, std::int32_t generations)
{
    // An empty field is the only way to get 0, since a written 0 falls below the lower limit of 1.
    if (csv.Fields()[k].empty()) {
        return 0;
    }
    return static_cast<std::int32_t>(Bounded(csv, k, 1, generations));
}

// Copies a fixed array of names into the vector of strings that ExpectHeader is given.
std::vector<std::string> Columns(std::span<const char* const> names)
{
    return {names.begin(), names.end()};
}

}  // namespace

// Replaces study.ExitColumns and study.Runs. The order of the rows is part of the check: the place
// of a row decides its setting and run.
void ReadRunsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(RunsFile, text);
    const auto& header = csv.Header();
    const std::vector<std::string>& runColumns = RunColumns();
    std::vector<std::string> expected = runColumns;
    study.ExitColumns.clear();
    // The scan begins behind the known columns, so the setting exit_seek is not mistaken for an
    // exit. It ends at the first name that is not exit_ with something after it; ExpectHeader then
    // judges the header as a whole.
    for (std::size_t k = runColumns.size(); k < header.size(); ++k) {
        if (!header[k].starts_with("exit_") || header[k].size() == 5) {
            break;
        }
        study.ExitColumns.emplace_back(header[k]);
        expected.emplace_back(header[k]);
    }
    csv.ExpectHeader(expected);
    if (info.ExitsListed) {
        std::vector<std::string> listed;
        for (const Exit& exit : info.Exits) {
            listed.push_back(exit.Column());
        }
        // Order counts as well as names, because the rescues are stored by the position of the
        // exit.
        if (listed != study.ExitColumns) {
            csv.Fail("the exit columns differ from the exits of study.json");
        }
    }

    const std::int64_t maxCount = static_cast<std::int64_t>(info.Cols) * info.Rows;
    const auto exits = study.ExitColumns.size();
    const std::span<const StudySettingRow> settingRows = StudySettingRows();
    // The results are read at fixed distances from here, so they must keep the order of
    // RunColumns(). With 10 setting rows, generations is column 13, the people at the start are
    // column 14 and the clearing time is column 22.
    const std::size_t results = 3 + settingRows.size();  // the column of "generations"
    const std::size_t total = info.Settings.size() * static_cast<std::size_t>(info.Runs);
    study.Runs.clear();
    study.Runs.reserve(total);
    while (csv.Next()) {
        const std::size_t index = study.Runs.size();
        // Stands before the divisions below: with 0 runs per setting total is 0, and the first row
        // ends the read here.
        if (index >= total) {
            csv.Fail("more runs than the " + std::to_string(total) + " of study.json");
        }
        RunRow row;
        const std::int64_t setting = csv.Integer(0);
        const std::int64_t run = csv.Integer(1);
        // With 4 runs per setting, the row at index 9 must be setting 9 / 4 + 1 = 3, run 9 % 4 + 1
        // = 2. A gap, a repeat or a swap shows up as a mismatch.
        const auto wantSetting = static_cast<std::int64_t>(index / info.Runs) + 1;
        const auto wantRun = static_cast<std::int64_t>(index % info.Runs) + 1;
        if (setting != wantSetting || run != wantRun) {
            csv.Fail("setting " + std::to_string(setting) + " run " + std::to_string(run) + ", expected setting " +
                     std::to_string(wantSetting) + " run " + std::to_string(wantRun));
        }
        row.Setting = static_cast<int>(setting);
        row.Run = static_cast<std::uint32_t>(run);
        row.Seed = static_cast<std::uint32_t>(Bounded(csv, 2, 0, 0xFFFFFFFFLL));
        // Unsigned 32-bit arithmetic, so a series that begins near the top continues from 0. The
        // setting plays no part: equal run numbers share a seed.
        const std::uint32_t wantSeed = info.FirstSeed + (row.Run - 1);
        if (row.Seed != wantSeed) {
            csv.Fail("seed " + std::to_string(row.Seed) + ", expected " + std::to_string(wantSeed));
        }
        // The subtraction cannot leave the list, because the setting number has just been matched
        // with the row's place.
        const StudySetting& ran = info.Settings[static_cast<std::size_t>(row.Setting - 1)];
        for (std::size_t k = 0; k < settingRows.size(); ++k) {
            if (csv.Integer(3 + k) != settingRows[k].Get(ran)) {
                csv.Fail("the settings differ from setting " + std::to_string(row.Setting) + " of study.json");
            }
        }
        const std::int64_t generations = csv.Integer(results);
        if (generations != info.Generations) {
            csv.Fail("generations " + std::to_string(generations) + ", expected " +
                     std::to_string(info.Generations));
        }
        row.PeopleStart = static_cast<std::int32_t>(Bounded(csv, results + 1, 0, maxCount));
        row.Dead = static_cast<std::int32_t>(Bounded(csv, results + 2, 0, maxCount));
        row.Crushed = static_cast<std::int32_t>(Bounded(csv, results + 3, 0, maxCount));
        row.Rescued = static_cast<std::int32_t>(Bounded(csv, results + 4, 0, maxCount));
        row.Left = static_cast<std::int32_t>(Bounded(csv, results + 5, 0, maxCount));
        row.EvacuationTime = OptionalGeneration(csv, results + 6, info.Generations);
        row.Rescued50 = OptionalGeneration(csv, results + 7, info.Generations);
        row.Rescued90 = OptionalGeneration(csv, results + 8, info.Generations);
        row.Cleared = OptionalGeneration(csv, results + 9, info.Generations);
        row.ExitRescues.resize(exits);
        for (std::size_t e = 0; e < exits; ++e) {
            // The exits follow the known columns in the order in which the header was scanned, so
            // e is also the place in study.ExitColumns.
            row.ExitRescues[e] = static_cast<std::int32_t>(Bounded(csv, runColumns.size() + e, 0, maxCount));
        }
        // Moved in last: the size of study.Runs tells the next row which setting and run it must
        // be.
        study.Runs.push_back(std::move(row));
    }
    if (study.Runs.size() != total) {
        csv.FailFile(std::to_string(study.Runs.size()) + " runs, expected " + std::to_string(total) + " (" +
                     std::to_string(info.Settings.size()) + " settings of " + std::to_string(info.Runs) + " runs)");
    }
}

// Fills study.Figures from rows in any order, and fails unless each combination of setting,
// generation and figure occurs exactly once.
void ReadGenerationsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(GenerationsFile, text);
    csv.ExpectHeader(Columns(GenerationColumns));
    const int settings = study.SettingCount();
    const std::size_t total =
        static_cast<std::size_t>(settings) * static_cast<std::size_t>(info.Generations) * GenerationFigureCount;
    study.Figures.assign(total, FigureSummary{});
    // Kept apart from the figures, since a valid row may consist of zeros.
    std::vector<char> seen(total, 0);
    while (csv.Next()) {
        const int s = static_cast<int>(Bounded(csv, 0, 1, settings));
        const int g = static_cast<int>(Bounded(csv, 1, 1, info.Generations));
        const auto figure = FigureNamed(csv.Fields()[2]);
        if (!figure) {
            csv.Fail("unknown figure '" + std::string(csv.Fields()[2]) + "'");
        }
        // The figure varies fastest, then the generation, then the setting. With 20 generations,
        // setting 3 and generation 5 come after 2 * 20 + 4 = 44 groups of figures.
        const std::size_t index = (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(info.Generations) +
                                   static_cast<std::size_t>(g - 1)) *
                                      GenerationFigureCount +
                                  static_cast<std::size_t>(*figure);
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", generation " + std::to_string(g) +
                     ", figure " + FigureName(*figure));
        }
        seen[index] = 1;
        FigureSummary& row = study.Figures[index];
        row.Mean = csv.Real(3);
        row.Sd = csv.Real(4);
        row.Min = csv.Real(5);
        row.Max = csv.Real(6);
        row.P5 = csv.Real(7);
        row.P95 = csv.Real(8);
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // Takes the index apart again for the message: with 20 generations, group 44 is
            // generation 44 % 20 + 1 = 5 of setting 44 / 20 + 1 = 3.
            const std::size_t f = index % GenerationFigureCount;
            const std::size_t g = index / GenerationFigureCount % static_cast<std::size_t>(info.Generations);
            const std::size_t s = index / GenerationFigureCount / static_cast<std::size_t>(info.Generations);
            csv.FailFile("no row for setting " + std::to_string(s + 1) + ", generation " + std::to_string(g + 1) +
                         ", figure " + FigureName(static_cast<GenerationFigure>(f)));
        }
    }
}

// Fills study.Maps, one entry per cell and setting. The file must name each cell, even one whose
// counts are all 0.
void ReadMapsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(MapsFile, text);
    csv.ExpectHeader(Columns(MapColumns));
    const int settings = study.SettingCount();
    const std::size_t cells = static_cast<std::size_t>(info.Cols) * static_cast<std::size_t>(info.Rows);
    const std::size_t total = static_cast<std::size_t>(settings) * cells;
    study.Maps.assign(total, MapCell{});
    std::vector<char> seen(total, 0);
    while (csv.Next()) {
        const auto s = static_cast<std::size_t>(Bounded(csv, 0, 1, settings));
        const auto col = static_cast<std::size_t>(Bounded(csv, 1, 0, info.Cols - 1));
        const auto row = static_cast<std::size_t>(Bounded(csv, 2, 0, info.Rows - 1));
        // Settings count from 1, columns and rows from 0. With 8 columns and 6 rows, setting 2,
        // column 5, row 1 is at 1 * 48 + 1 * 8 + 5 = 61.
        const std::size_t index = (s - 1) * cells + row * static_cast<std::size_t>(info.Cols) + col;
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", cell " + std::to_string(col) + "," +
                     std::to_string(row));
        }
        seen[index] = 1;
        MapCell& cell = study.Maps[index];
        cell.Deaths = Bounded(csv, 3, 0, INT64_MAX);
        cell.Crushings = Bounded(csv, 4, 0, INT64_MAX);
        cell.Occupancy = Bounded(csv, 5, 0, INT64_MAX);
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // Index 61 with 48 cells is cell 13 of setting 2; with 8 columns that is column 5, row
            // 1.
            const std::size_t cell = index % cells;
            csv.FailFile("no row for setting " + std::to_string(index / cells + 1) + ", cell " +
                         std::to_string(cell % static_cast<std::size_t>(info.Cols)) + "," +
                         std::to_string(cell / static_cast<std::size_t>(info.Cols)));
        }
    }
}

}  // namespace flarvik
