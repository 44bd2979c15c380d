/*
 * Reads the three CSV tables of a study into the vectors of a Study whose info is already filled
 * from study.json. The runs must come in strict order, so each row's expected setting, run and
 * seed follow from its position. The rows of the other two tables may come in any order: each is
 * placed by its computed index, marked as seen, and a last pass looks for gaps. Faults go to the
 * CSV reader's Fail for a row or FailFile for the table, and the code after those calls relies on
 * them not returning. The index formulas here must match those of Study::Figures and Study::Map,
 * which read the same vectors.
 */
#include "report/StudyTables.h"

#include <string>

#include "report/CsvReader.h"
#include "study/MovementSetting.h"

namespace flarvik::report {

namespace {

// The order matters beyond the header check: ReadRunsTable addresses fields by their position
// here, such as 3 to 9 for the settings and 16 to 19 for the optional times. A column added in the
// middle moves those numbers.
const std::vector<std::string> RunColumns = {
    "setting",    "run",     "seed",    "exit_seek", "burns", "group",           "lonely",
    "crowd",      "birth_min", "birth_max", "generations", "people_start", "dead", "crushed",
    "rescued",    "left",    "evacuation_time", "rescued_50", "rescued_90", "cleared"};

// Columns 3 to 8 are read by position into the members of FigureRow.
const std::vector<std::string> GenerationColumns = {"setting", "generation", "figure", "mean", "sd",
                                                    "min",     "max",        "p5",     "p95"};

const std::vector<std::string> MapColumns = {"setting", "col", "row", "deaths", "crushings", "occupancy"};

// Field k as a whole number from low to high.
std::int64_t Bounded(const CsvReader& csv, std::size_t k, std::int64_t low, std::int64_t high)
{
    const std::int64_t value = csv.Integer(k);
    // Both ends are allowed. When high is below low, as for a generation in a study with 0
    // generations, every value is refused.
    if (value < low || value > high) {
        csv.Fail(std::string(csv.Header()[k]) + " " + std::to_string(value) + " is not from " +
                 std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

std::optional<std::int64_t> OptionalGeneration(const CsvReader& csv, std::size_t k, int generations)
{
    // An empty field means that the event did not occur in that run, which must stay distinct from
    // any number.
    if (csv.Fields()[k].empty()) {
        return std::nullopt;
    }
    return Bounded(csv, k, 1, generations);
}

}  // namespace

void ReadRunsTable(std::string_view text, Study& study)
{
    StudyInfo& info = study.info;
    CsvReader csv("runs.csv", text);
    const auto& header = csv.Header();
    std::vector<std::string> expected = RunColumns;
    // An extended study's model columns follow birth_max; the columns after
    // them are where the others expect them, `shift` further on.
    std::size_t shift = 0;
    // Column 10 is "generations" in a plain table and "model" in an extended one, so this one name
    // tells the two layouts apart. The length is tested first because a short header has no column
    // 10.
    if (header.size() > 10 && header[10] == "model") {
        std::vector<std::string> movement = {"model"};
        for (const MovementParameter& p : MovementParameters) {
            movement.emplace_back(p.Column);
        }
        movement.emplace_back("step_time");
        // Counts the model name, one column for each movement parameter and step_time. It stays 0
        // for a plain table, which later serves as the test for an extended one.
        shift = movement.size();
        expected.insert(expected.begin() + 10, movement.begin(), movement.end());
    }
    study.exitColumns.clear();
    // Exit columns vary from board to board, so they are taken from the header itself and added to
    // what is expected. The first name that does not fit ends the list.
    for (std::size_t k = RunColumns.size() + shift; k < header.size(); ++k) {
        // Five characters is the bare prefix "exit_", which names no exit.
        if (!header[k].starts_with("exit_") || header[k].size() == 5) {
            break;
        }
        study.exitColumns.emplace_back(header[k]);
        expected.emplace_back(header[k]);
    }
    csv.ExpectHeader(expected);
    if (info.exitsListed) {
        std::vector<std::string> listed;
        for (const ExitInfo& exit : info.exits) {
            listed.push_back(exit.column);
        }
        // Compares names and order, since exitRescues is matched to the exits by position alone.
        if (listed != study.exitColumns) {
            csv.Fail("the exit columns differ from the exits of study.json");
        }
    }

    // Widened before the multiplication so that a large board cannot overflow int. It bounds the
    // counts of people below.
    const std::int64_t maxCount = static_cast<std::int64_t>(info.cols) * info.rows;
    const auto exits = study.exitColumns.size();
    const std::size_t total = info.settings.size() * static_cast<std::size_t>(info.runs);
    study.runs.clear();
    study.runs.reserve(total);
    while (csv.Next()) {
        const std::size_t index = study.runs.size();
        // Stops at the first surplus row, before the position is turned into a setting number that
        // does not exist.
        if (index >= total) {
            csv.Fail("more runs than the " + std::to_string(total) + " of study.json");
        }
        RunRow row;
        row.setting = static_cast<int>(csv.Integer(0));
        row.run = static_cast<int>(csv.Integer(1));
        // With 3 runs per setting, the row at index 4 must be setting 4 / 3 + 1 = 2 and run 4 % 3
        // + 1 = 2. Study::RunsOf depends on this order, as it cuts out a setting's runs by
        // position.
        const int wantSetting = static_cast<int>(index / static_cast<std::size_t>(info.runs)) + 1;
        const int wantRun = static_cast<int>(index % static_cast<std::size_t>(info.runs)) + 1;
        if (row.setting != wantSetting || row.run != wantRun) {
            csv.Fail("setting " + std::to_string(row.setting) + " run " + std::to_string(row.run) +
                     ", expected setting " + std::to_string(wantSetting) + " run " + std::to_string(wantRun));
        }
        row.seed = static_cast<std::uint32_t>(Bounded(csv, 2, 0, 0xFFFFFFFFLL));
        // Each setting starts again from the first seed, so run r of every setting shares one
        // seed. Unsigned arithmetic wraps: after 4294967295 comes 0.
        const std::uint32_t wantSeed = info.firstSeed + static_cast<std::uint32_t>(row.run - 1);
        if (row.seed != wantSeed) {
            csv.Fail("seed " + std::to_string(row.seed) + ", expected " + std::to_string(wantSeed));
        }
        for (std::size_t k = 0; k < SettingNames.size(); ++k) {
            SettingValue(row.values, k) = csv.Integer(3 + k);
        }
        // The setting number was matched with the row's position above, so it is a valid index
        // here.
        if (row.values != info.settings[static_cast<std::size_t>(row.setting - 1)]) {
            csv.Fail("the settings differ from setting " + std::to_string(row.setting) + " of study.json");
        }
        if (shift != 0) {
            const auto& fields = csv.Fields();
            double cellSize = 0;
            double stepTime = 0;
            MovementModel model{};
            // Field 10 is the model's name, field 11 the first parameter column, and 10 + shift -
            // 1 the last of the inserted columns, step_time.
            if (!ParseMovementModel(std::string(fields[10]), model) || !ReadMovementNumber(fields[11], cellSize) ||
                !ReadMovementNumber(fields[10 + shift - 1], stepTime)) {
                csv.Fail("the model columns do not read");
            }
            // `info` refers to study.info, so this replaces the defaults that ParseStudyJson left;
            // a plain table keeps "classic".
            info.model = MovementModelName(model);
            info.cellSize = cellSize;
            info.stepTime = stepTime;
        }
        // Turns a position in RunColumns into one in the actual row. Only columns from 10 on may
        // go through it, as those before stand still.
        const auto at = [shift](std::size_t k) { return k + shift; };
        row.generations = static_cast<int>(csv.Integer(at(10)));
        if (row.generations != info.generations) {
            csv.Fail("generations " + std::to_string(row.generations) + ", expected " +
                     std::to_string(info.generations));
        }
        row.peopleStart = Bounded(csv, at(11), 0, maxCount);
        row.dead = Bounded(csv, at(12), 0, maxCount);
        row.crushed = Bounded(csv, at(13), 0, maxCount);
        row.rescued = Bounded(csv, at(14), 0, maxCount);
        row.left = Bounded(csv, at(15), 0, maxCount);
        // These four times are generation numbers, so they run from 1 to the study's count or are
        // empty.
        row.evacuationTime = OptionalGeneration(csv, at(16), info.generations);
        row.rescued50 = OptionalGeneration(csv, at(17), info.generations);
        row.rescued90 = OptionalGeneration(csv, at(18), info.generations);
        row.cleared = OptionalGeneration(csv, at(19), info.generations);
        row.exitRescues.resize(exits);
        for (std::size_t e = 0; e < exits; ++e) {
            // The exit columns begin right after the last of RunColumns, moved by the model
            // columns if there are any.
            row.exitRescues[e] = Bounded(csv, at(RunColumns.size()) + e, 0, maxCount);
        }
        study.runs.push_back(std::move(row));
    }
    // Surplus rows were refused in the loop, so only a shortage can get here.
    if (study.runs.size() != total) {
        csv.FailFile(std::to_string(study.runs.size()) + " runs, expected " + std::to_string(total) + " (" +
                     std::to_string(info.settings.size()) + " settings of " + std::to_string(info.runs) +
                     " runs)");
    }
}

void ReadGenerationsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.info;
    CsvReader csv("generations.csv", text);
    csv.ExpectHeader(GenerationColumns);
    const int settings = study.SettingCount();
    // For example 2 settings of 3 generations with 6 figures need 36 rows.
    const std::size_t total =
        static_cast<std::size_t>(settings) * static_cast<std::size_t>(info.generations) * FigureCount;
    study.figures.assign(total, FigureRow{});
    // A missing row would look like a real one full of zeros in study.figures, so presence is
    // tracked apart.
    std::vector<char> seen(total, 0);
    while (csv.Next()) {
        const int s = static_cast<int>(Bounded(csv, 0, 1, settings));
        const int g = static_cast<int>(Bounded(csv, 1, 1, info.generations));
        int f = 0;
        // The position of the name in FigureNames is also the value of the Figure enum, which
        // makes f usable in the index.
        while (f < FigureCount && FigureNames[static_cast<std::size_t>(f)] != csv.Fields()[2]) {
            ++f;
        }
        if (f == FigureCount) {
            csv.Fail("unknown figure '" + std::string(csv.Fields()[2]) + "'");
        }
        const std::size_t index =
            (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(info.generations) +
             static_cast<std::size_t>(g - 1)) * FigureCount + static_cast<std::size_t>(f);
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", generation " + std::to_string(g) +
                     ", figure " + std::string(FigureNames[static_cast<std::size_t>(f)]));
        }
        seen[index] = 1;
        FigureRow& row = study.figures[index];
        row.mean = csv.Real(3);
        row.sd = csv.Real(4);
        row.min = csv.Real(5);
        row.max = csv.Real(6);
        row.p5 = csv.Real(7);
        row.p95 = csv.Real(8);
    }
    // Undoes the index formula to name the first gap. With 3 generations, index 20 gives f = 20 %
    // 6 = 2, g = 20 / 6 % 3 = 0 and s = 20 / 6 / 3 = 1: setting 2, generation 1, crushed. With 0
    // generations the total is 0, so the loop and its division are not entered.
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            const std::size_t f = index % FigureCount;
            const std::size_t g = index / FigureCount % static_cast<std::size_t>(info.generations);
            const std::size_t s = index / FigureCount / static_cast<std::size_t>(info.generations);
            csv.FailFile("no row for setting " + std::to_string(s + 1) + ", generation " + std::to_string(g + 1) +
                         ", figure " + std::string(FigureNames[f]));
        }
    }
}

void ReadMapsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.info;
    CsvReader csv("maps.csv", text);
    csv.ExpectHeader(MapColumns);
    const int settings = study.SettingCount();
    const std::size_t cells = static_cast<std::size_t>(info.cols) * static_cast<std::size_t>(info.rows);
    const std::size_t total = static_cast<std::size_t>(settings) * cells;
    study.maps.assign(total, MapCell{});
    std::vector<char> seen(total, 0);
    while (csv.Next()) {
        const auto s = static_cast<std::size_t>(Bounded(csv, 0, 1, settings));
        // Columns and rows count from 0, while settings count from 1.
        const auto col = static_cast<std::size_t>(Bounded(csv, 1, 0, info.cols - 1));
        const auto row = static_cast<std::size_t>(Bounded(csv, 2, 0, info.rows - 1));
        // On a board of 10 by 5 cells, setting 2, column 3, row 4 lands at 1 * 50 + 4 * 10 + 3 =
        // 93.
        const std::size_t index = (s - 1) * cells + row * static_cast<std::size_t>(info.cols) + col;
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", cell " + std::to_string(col) + "," +
                     std::to_string(row));
        }
        seen[index] = 1;
        MapCell& cell = study.maps[index];
        // The upper bound is the type's own limit, so only negative counts are refused. These are
        // totals over many runs and may exceed the number of cells.
        cell.deaths = Bounded(csv, 3, 0, INT64_MAX);
        cell.crushings = Bounded(csv, 4, 0, INT64_MAX);
        cell.occupancy = Bounded(csv, 5, 0, INT64_MAX);
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // The way back from index 93 in the example above: cell 43 of setting 2, then column
            // 43 % 10 = 3 and row 43 / 10 = 4.
            const std::size_t cell = index % cells;
            csv.FailFile("no row for setting " + std::to_string(index / cells + 1) + ", cell " +
                         std::to_string(cell % static_cast<std::size_t>(info.cols)) + "," +
                         std::to_string(cell / static_cast<std::size_t>(info.cols)));
        }
    }
}

}  // namespace flarvik::report
