/*
 * Turns the CSV tables of a study into the arrays of a Study, holding the rows to the limits in
 * study.Info, which must be filled first. ReadRunsTable also fills study.ExitColumns, which
 * ReadFlowsTable needs; the flows and maps readers take other limits once study.Runs is filled.
 * Runs must come in order of setting and run, while the other tables take rows in any order: each
 * row goes to an index computed from its keys, and a seen array catches second and missing rows. A
 * fault throws from CsvReader, so the code after a Fail relies on its not returning, and the Study
 * may be left partly filled.
 */
#include "study/StudyTableReaders.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "study/CsvReader.h"
#include "study/StudyFiles.h"
#include "study/SettingsCatalogue.h"

namespace flarvik {

namespace {

// Field k as a whole number from low to high.
std::int64_t Bounded(const CsvReader& csv, std::size_t k, std::int64_t low, std::int64_t high)
{
    // The value stays in 64 bits until it has passed the range check, so a caller whose limits lie
    // within the int32 range can narrow the result without loss.
    const std::int64_t value = csv.Integer(k);
    if (value < low || value > high) {
        csv.Fail(std::string(csv.Header()[k]) + " " + std::to_string(value) + " is not from " + std::to_string(low) +
                 " to " + std::to_string(high));
    }
    return value;
}

// A generation from 1, or 0 (never) for an empty field.
std::int32_t OptionalGeneration(const CsvReader& csv, std::size_t k, std::int32_t generations)
{
    // The empty test comes first because any other field must be a number from 1 up. A written 0
    // is therefore refused, and a result of 0 can only mean an empty field.
    if (csv.Fields()[k].empty()) {
        return 0;
    }
    return static_cast<std::int32_t>(Bounded(csv, k, 1, generations));
}

// A figure of generations.csv: people are at most the cells of the board;
// every figure is a whole number of a run's.
double BoundedFigure(const CsvReader& csv, std::size_t k, GenerationFigure figure, double cells)
{
    const double value = csv.Real(k);
    // Burning alone is not held to the number of cells; its limit is the int32 range. On a board
    // of 40 by 30 cells, 1200 passes for any figure and 1201 passes only for Burning.
    const double most = figure == GenerationFigure::Burning ? INT32_MAX : cells;
    if (value < 0 || value > most) {
        csv.Fail(std::string(csv.Header()[k]) + " " + std::string(csv.Fields()[k]) + " is not from 0 to " +
                 std::to_string(static_cast<std::int64_t>(most)));
    }
    return value;
}

// Nobody is counted twice, and every rescue went through an exit.
void CheckRunAddsUp(const CsvReader& csv, const RunRow& row, std::int64_t throughExits)
{
    // Widening the first operand makes the whole sum 64-bit, so large counts cannot overflow it.
    // With 100 people at the start and 5 off the floor, 40 dead, 60 rescued and 5 left pass as
    // 105; one more left is refused.
    const std::int64_t people = std::int64_t{row.PeopleStart} + row.PeopleOffFloor;
    if (std::int64_t{row.Dead} + row.Rescued + row.Left > people) {
        csv.Fail("dead, rescued and left are more than the " + std::to_string(people) + " people");
    }
    // A row without exit columns has nothing to add up, so a study with no exits skips this check
    // instead of failing on its first rescue.
    if (!row.ExitRescues.empty() && throughExits != row.Rescued) {
        csv.Fail("the exits' rescues add up to " + std::to_string(throughExits) + ", not to the " +
                 std::to_string(row.Rescued) + " rescued");
    }
}

// What the runs of each setting rescued through each exit, when runs.csv
// has been read: flows.csv cannot hold more.
struct RunTotals {
    std::vector<std::int64_t> ExitRescues;  // per setting and exit
};

// Gives no totals unless study.Runs holds a full set of runs; ReadFlowsTable then falls back on a
// wider limit. The sums lie flat, with the exits of a setting together: with 3 exits, the second
// exit of setting 2 is at 1 * 3 + 1 = 4.
std::optional<RunTotals> TotalsOfRuns(const Study& study)
{
    const std::size_t settings = study.Info.Settings.size();
    const std::size_t exits = study.ExitColumns.size();
    if (study.Runs.empty() || study.Runs.size() != settings * study.Info.Runs) {
        return std::nullopt;
    }
    RunTotals totals{std::vector<std::int64_t>(settings * exits)};
    for (const RunRow& run : study.Runs) {
        // Settings count from 1 and the totals from 0. ReadRunsTable checks the number against the
        // row's place before it stores a run, which keeps this index inside the array.
        const auto s = static_cast<std::size_t>(run.Setting - 1);
        for (std::size_t e = 0; e < exits && e < run.ExitRescues.size(); ++e) {
            totals.ExitRescues[s * exits + e] += run.ExitRescues[e];
        }
    }
    return totals;
}

}  // namespace

namespace {

// Where each column of runs.csv is: format 1 has exactly its columns and
// the exits' rescues, format 2 is read by the columns' names and may hold
// more than this program knows.
struct RunsLayout {
    std::vector<std::size_t> Base;  // the columns of RunColumns(format)
    std::vector<std::size_t> Exits;
    std::vector<std::size_t> PeakFlows;  // format 2
    std::vector<std::size_t> FireReached;
};

// Finds the columns and, on the way, fills study.ExitColumns. Entry e of ExitColumns, Exits and,
// in format 2, PeakFlows and FireReached belongs to the same exit, so they must be filled in the
// same order. The old list is cleared first, or a second read would add to it.
RunsLayout LayOutRuns(const CsvReader& csv, Study& study)
{
    const StudyInfo& info = study.Info;
    const auto& header = csv.Header();
    std::vector<std::string> base = RunColumns();
    if (info.Format >= 2) {
        base.insert(base.end(), std::begin(LaterRunColumns), std::end(LaterRunColumns));
    }
    RunsLayout layout;
    study.ExitColumns.clear();
    if (info.Format == 1) {
        std::vector<std::string> expected = base;
        // Starts after the base columns, so that a setting such as exit_seek is not taken for an
        // exit. The scan stops at the first name that is not exit_ with something after it, and
        // leaves that name out of expected for ExpectHeader to judge.
        for (std::size_t k = base.size(); k < header.size(); ++k) {
            if (!header[k].starts_with("exit_") || header[k].size() == 5) {
                break;
            }
            study.ExitColumns.emplace_back(header[k]);
            expected.emplace_back(header[k]);
        }
        csv.ExpectHeader(expected);
        // The header now equals expected, so the position alone tells the base columns from the
        // exits.
        for (std::size_t k = 0; k < header.size(); ++k) {
            (k < base.size() ? layout.Base : layout.Exits).push_back(k);
        }
    } else {
        // Gives the place of the first column with this name. A missing column ends the read here,
        // so the layout holds only places that exist in the header.
        const auto find = [&](const std::string& name) {
            const auto at = std::find(header.begin(), header.end(), name);
            if (at == header.end()) {
                csv.Fail("no column " + name);
            }
            return static_cast<std::size_t>(at - header.begin());
        };
        for (const std::string& name : base) {
            layout.Base.push_back(find(name));
        }
        // Here an exit column may stand anywhere, so each name is first looked up in base:
        // exit_seek has the prefix of an exit but is a setting. A column that is neither is passed
        // over.
        for (std::size_t k = 0; k < header.size(); ++k) {
            const bool setting = std::find(base.begin(), base.end(), header[k]) != base.end();
            if (!setting && header[k].starts_with("exit_") && header[k].size() > 5) {
                study.ExitColumns.emplace_back(header[k]);
                layout.Exits.push_back(k);
            }
        }
        // Comes after the loop above because it needs the finished list of exits. Each exit must
        // have both of its further columns, wherever they stand.
        for (const std::string& exit : study.ExitColumns) {
            layout.PeakFlows.push_back(find(PeakFlowPrefix + exit));
            layout.FireReached.push_back(find(FireReachedPrefix + exit));
        }
    }
    if (info.ExitsListed) {
        std::vector<std::string> listed;
        for (const Exit& exit : info.Exits) {
            listed.push_back(exit.Column());
        }
        // The lists are compared element by element, so the same exits in another order fail too;
        // the exits are matched by position from here on.
        if (listed != study.ExitColumns) {
            csv.Fail("the exit columns differ from the exits of study.json");
        }
    }
    return layout;
}

}  // namespace

// Reads the runs in the one order it accepts: the runs of setting 1, then those of setting 2, and
// so on. It replaces both study.ExitColumns and study.Runs.
void ReadRunsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(RunsFile, text);
    const RunsLayout layout = LayOutRuns(csv, study);
    const std::vector<std::size_t>& at = layout.Base;

    // At most one person per cell. The cast stands before the product so that the multiplication
    // itself is done in 64 bits.
    const std::int64_t maxCount = static_cast<std::int64_t>(info.Cols) * info.Rows;
    const auto exits = study.ExitColumns.size();
    const std::span<const SettingRow> settingRows = WindowSettingRows();
    // The columns after the settings, by their place in RunColumns() and
    // LaterRunColumns.
    std::size_t next = 3 + settingRows.size();
    // Each call takes the next place, so the calls below must keep the order of the column lists;
    // swapping two would swap their figures without an error. An absent column gives SIZE_MAX and
    // does not advance next, so format 1 never reads past the end of at.
    const auto column = [&](bool present = true) { return present ? at[next++] : SIZE_MAX; };
    const std::size_t generationsAt = column();
    const std::size_t peopleAt = column();
    const std::size_t deadAt = column();
    const std::size_t crushedAt = column();
    const std::size_t rescuedAt = column();
    const std::size_t leftAt = column();
    const std::size_t evacuationAt = column();
    const std::size_t rescued50At = column();
    const std::size_t rescued90At = column();
    const std::size_t clearedAt = column();
    const std::size_t offFloorAt = column(info.Format >= 2);
    const std::size_t censoredAt = column(info.Format >= 2);

    const std::size_t total = info.Settings.size() * static_cast<std::size_t>(info.Runs);
    study.Runs.clear();
    study.Runs.reserve(total);
    while (csv.Next()) {
        const std::size_t index = study.Runs.size();
        // Must come before index is used: it keeps the lookup in info.Settings in range, and with
        // 0 runs per setting total is 0, so the read ends before the divisions by info.Runs.
        if (index >= total) {
            csv.Fail("more runs than the " + std::to_string(total) + " of study.json");
        }
        RunRow row;
        const std::int64_t setting = csv.Integer(at[0]);
        const std::int64_t run = csv.Integer(at[1]);
        // The row's place decides the numbers it must carry. With 5 runs per setting, the eighth
        // row has index 7 and must be setting 7 / 5 + 1 = 2, run 7 % 5 + 1 = 3. Repeated, skipped
        // and swapped rows all fail on this.
        const auto wantSetting = static_cast<std::int64_t>(index / info.Runs) + 1;
        const auto wantRun = static_cast<std::int64_t>(index % info.Runs) + 1;
        if (setting != wantSetting || run != wantRun) {
            csv.Fail("setting " + std::to_string(setting) + " run " + std::to_string(run) + ", expected setting " +
                     std::to_string(wantSetting) + " run " + std::to_string(wantRun));
        }
        row.Setting = static_cast<int>(setting);
        row.Run = static_cast<std::uint32_t>(run);
        row.Seed = static_cast<std::uint32_t>(Bounded(csv, at[2], 0, 0xFFFFFFFFLL));
        // The seed depends on the run number alone, so run 3 has the same seed in every setting.
        // The sum wraps at 32 bits: after a FirstSeed of 4294967295, run 2 has seed 0.
        const std::uint32_t wantSeed = info.FirstSeed + (row.Run - 1);
        if (row.Seed != wantSeed) {
            csv.Fail("seed " + std::to_string(row.Seed) + ", expected " + std::to_string(wantSeed));
        }
        const StudySetting& ran = info.Settings[static_cast<std::size_t>(row.Setting - 1)];
        // The setting columns follow setting, run and seed, in the order of settingRows. Their
        // values are only compared with study.json and are not stored in the row.
        for (std::size_t k = 0; k < settingRows.size(); ++k) {
            if (csv.Integer(at[3 + k]) != static_cast<std::int64_t>(settingRows[k].Get(ran))) {
                csv.Fail("the settings differ from setting " + std::to_string(row.Setting) + " of study.json");
            }
        }
        const std::int64_t generations = csv.Integer(generationsAt);
        if (generations != info.Generations) {
            csv.Fail("generations " + std::to_string(generations) + ", expected " + std::to_string(info.Generations));
        }
        const auto count = [&](std::size_t k) { return static_cast<std::int32_t>(Bounded(csv, k, 0, maxCount)); };
        row.PeopleStart = count(peopleAt);
        row.PeopleOffFloor = offFloorAt == SIZE_MAX ? 0 : count(offFloorAt);
        row.Dead = count(deadAt);
        row.Crushed = count(crushedAt);
        row.Rescued = count(rescuedAt);
        row.Left = count(leftAt);
        row.EvacuationTime = OptionalGeneration(csv, evacuationAt, info.Generations);
        // Censored() is asked of the row itself, so this must stay after the counts and the
        // evacuation time have been filled in. Format 1 has no such column and skips the check.
        if (censoredAt != SIZE_MAX && Bounded(csv, censoredAt, 0, 1) != (row.Censored() ? 1 : 0)) {
            csv.Fail("evacuation_censored says otherwise than left");
        }
        row.Rescued50 = OptionalGeneration(csv, rescued50At, info.Generations);
        row.Rescued90 = OptionalGeneration(csv, rescued90At, info.Generations);
        row.Cleared = OptionalGeneration(csv, clearedAt, info.Generations);
        row.ExitRescues.resize(exits);
        std::int64_t throughExits = 0;
        for (std::size_t e = 0; e < exits; ++e) {
            row.ExitRescues[e] = count(layout.Exits[e]);
            throughExits += row.ExitRescues[e];
        }
        CheckRunAddsUp(csv, row, throughExits);
        if (info.Format >= 2) {
            // Sized only from format 2 on. A run of format 1 leaves both arrays empty, so their
            // size has to be tested before they are indexed.
            row.ExitPeakFlow.resize(exits);
            row.ExitFireReached.resize(exits);
            for (std::size_t e = 0; e < exits; ++e) {
                row.ExitPeakFlow[e] = count(layout.PeakFlows[e]);
                row.ExitFireReached[e] = OptionalGeneration(csv, layout.FireReached[e], info.Generations);
            }
        }
        // Appended only once the whole row has passed, because the size of study.Runs is also the
        // index of the next row.
        study.Runs.push_back(std::move(row));
    }
    // A surplus row is stopped inside the loop, so only a shortage can be found here.
    if (study.Runs.size() != total) {
        csv.FailFile(std::to_string(study.Runs.size()) + " runs, expected " + std::to_string(total) + " (" +
                     std::to_string(info.Settings.size()) + " settings of " + std::to_string(info.Runs) + " runs)");
    }
}

// Takes the rows in any order, replaces study.Figures and demands a row for each figure of each
// generation of each setting.
void ReadGenerationsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(GenerationsFile, text);
    csv.ExpectHeader(TableColumns(GenerationsTable, info.Format));
    const int settings = study.SettingCount();
    const std::size_t total =
        static_cast<std::size_t>(settings) * static_cast<std::size_t>(info.Generations) * GenerationFigureCount;
    study.Figures.assign(total, FigureSummary{});
    // A row of zeros is valid, so the figures themselves cannot show whether a place has been
    // filled.
    std::vector<char> seen(total, 0);
    const double cells = static_cast<double>(info.Cols) * info.Rows;
    while (csv.Next()) {
        const int s = static_cast<int>(Bounded(csv, 0, 1, settings));
        const int g = static_cast<int>(Bounded(csv, 1, 1, info.Generations));
        const auto figure = FigureNamed(csv.Fields()[2]);
        if (!figure) {
            csv.Fail("unknown figure '" + std::string(csv.Fields()[2]) + "'");
        }
        // The figures of a generation lie together, and the generations of a setting lie together.
        // With 10 generations, setting 2 and generation 3 give 1 * 10 + 2 = 12, so the row comes
        // after 12 whole groups of figures.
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
        row.Mean = BoundedFigure(csv, 3, *figure, cells);
        // Sd can share the limit of the other figures: values between 0 and some maximum cannot
        // deviate by more than that maximum.
        row.Sd = BoundedFigure(csv, 4, *figure, cells);
        row.Min = BoundedFigure(csv, 5, *figure, cells);
        row.Max = BoundedFigure(csv, 6, *figure, cells);
        row.P5 = BoundedFigure(csv, 7, *figure, cells);
        row.P95 = BoundedFigure(csv, 8, *figure, cells);
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // Undoes the index from the innermost part outwards. With 10 generations, group 12
            // gives g = 12 % 10 = 2 and s = 12 / 10 = 1, reported as setting 2, generation 3.
            const std::size_t f = index % GenerationFigureCount;
            const std::size_t g = index / GenerationFigureCount % static_cast<std::size_t>(info.Generations);
            const std::size_t s = index / GenerationFigureCount / static_cast<std::size_t>(info.Generations);
            csv.FailFile("no row for setting " + std::to_string(s + 1) + ", generation " + std::to_string(g + 1) +
                         ", figure " + FigureName(static_cast<GenerationFigure>(f)));
        }
    }
}

// Needs study.ExitColumns filled, since the exits are found by those names. The rows may come in
// any order.
void ReadFlowsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(FlowsFile, text);
    csv.ExpectHeader(TableColumns(FlowsTable, info.Format));
    const int settings = study.SettingCount();
    const std::size_t exits = study.ExitColumns.size();
    const std::size_t total = static_cast<std::size_t>(settings) * static_cast<std::size_t>(info.Generations) * exits;
    study.Flows.assign(total, 0);
    std::vector<char> seen(total, 0);
    // Within what the runs rescued through each exit; without runs.csv read,
    // within what the runs could rescue at all, so that no sum overflows.
    const std::optional<RunTotals> totals = TotalsOfRuns(study);
    // The flow read so far for each setting and exit, laid out like RunTotals::ExitRescues so that
    // one index serves both.
    std::vector<std::int64_t> through(static_cast<std::size_t>(settings) * exits, 0);
    const std::int64_t perRow = static_cast<std::int64_t>(info.Runs) * info.Cols * info.Rows;
    while (csv.Next()) {
        const int s = static_cast<int>(Bounded(csv, 0, 1, settings));
        const int g = static_cast<int>(Bounded(csv, 1, 1, info.Generations));
        const auto exit = std::find(study.ExitColumns.begin(), study.ExitColumns.end(), csv.Fields()[2]);
        if (exit == study.ExitColumns.end()) {
            csv.Fail("unknown exit '" + std::string(csv.Fields()[2]) + "'");
        }
        const std::size_t index = study.FlowIndex(s, g, static_cast<std::size_t>(exit - study.ExitColumns.begin()));
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", generation " + std::to_string(g) + ", " +
                     *exit);
        }
        seen[index] = 1;
        const std::size_t exitOfSetting = static_cast<std::size_t>(s - 1) * exits +
                                          static_cast<std::size_t>(exit - study.ExitColumns.begin());
        // What the rows read so far leave of this exit's rescues: with 12 rescued and rows of 5
        // and 4 already read, the next may hold at most 3. Without totals, each row is held to
        // perRow on its own.
        const std::int64_t most = totals ? totals->ExitRescues[exitOfSetting] - through[exitOfSetting] : perRow;
        study.Flows[index] = static_cast<std::uint64_t>(Bounded(csv, 3, 0, most));
        through[exitOfSetting] += static_cast<std::int64_t>(study.Flows[index]);
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // Takes the exits to be innermost in FlowIndex, then the generations, then the
            // settings. With no exits total is 0, so these divisions by exits are never reached.
            const std::size_t e = index % exits;
            const std::size_t g = index / exits % static_cast<std::size_t>(info.Generations);
            const std::size_t s = index / exits / static_cast<std::size_t>(info.Generations);
            csv.FailFile("no row for setting " + std::to_string(s + 1) + ", generation " + std::to_string(g + 1) +
                         ", " + study.ExitColumns[e]);
        }
    }
}

// Takes the cells in any order and demands each cell of each setting once, including cells where
// nothing happened.
void ReadMapsTable(std::string_view text, Study& study)
{
    const StudyInfo& info = study.Info;
    CsvReader csv(MapsFile, text);
    const bool fire = info.Format >= 2;
    csv.ExpectHeader(TableColumns(MapsTable, info.Format));
    const int settings = study.SettingCount();
    const std::size_t cells = static_cast<std::size_t>(info.Cols) * static_cast<std::size_t>(info.Rows);
    const std::size_t total = static_cast<std::size_t>(settings) * cells;
    study.Maps.assign(total, MapCell{});
    std::vector<char> seen(total, 0);
    // Every run has at most a person per cell to lose: no sum over a map
    // overflows.
    const std::int64_t perCell = static_cast<std::int64_t>(info.Runs) * info.Cols * info.Rows;
    // With the runs read, a person on a cell at most once a generation of
    // each run; alone, small enough that no sum overflows.
    const std::int64_t presence = !study.Runs.empty()
                                      ? static_cast<std::int64_t>(info.Runs) * (info.Generations + 1LL)
                                      : INT64_MAX / static_cast<std::int64_t>(std::max<std::size_t>(total, 1));
    while (csv.Next()) {
        const auto s = static_cast<std::size_t>(Bounded(csv, 0, 1, settings));
        const auto col = static_cast<std::size_t>(Bounded(csv, 1, 0, info.Cols - 1));
        const auto row = static_cast<std::size_t>(Bounded(csv, 2, 0, info.Rows - 1));
        // Cells lie row by row within a setting. On a board of 10 columns and 5 rows, setting 2,
        // column 3, row 4 is at 1 * 50 + 4 * 10 + 3 = 93.
        const std::size_t index = (s - 1) * cells + row * static_cast<std::size_t>(info.Cols) + col;
        if (seen[index] != 0) {
            csv.Fail("a second row for setting " + std::to_string(s) + ", cell " + std::to_string(col) + "," +
                     std::to_string(row));
        }
        seen[index] = 1;
        MapCell& cell = study.Maps[index];
        cell.Deaths = Bounded(csv, 3, 0, perCell);
        cell.Crushings = Bounded(csv, 4, 0, perCell);
        // With the runs read, 20 runs of 100 generations allow up to 20 * 101 = 2020 here.
        cell.Occupancy = Bounded(csv, 5, 0, presence);
        // Format 1 has no fire columns, so both fields keep the values that MapCell{} gave them.
        if (fire) {
            cell.FireRuns = Bounded(csv, 6, 0, info.Runs);
            cell.FireArrival = OptionalGeneration(csv, 7, info.Generations);
        }
    }
    for (std::size_t index = 0; index < total; ++index) {
        if (seen[index] == 0) {
            // On a board of 10 by 5, index 93 gives cell 43 of setting 2, which is column 43 % 10
            // = 3 and row 43 / 10 = 4.
            const std::size_t cell = index % cells;
            csv.FailFile("no row for setting " + std::to_string(index / cells + 1) + ", cell " +
                         std::to_string(cell % static_cast<std::size_t>(info.Cols)) + "," +
                         std::to_string(cell / static_cast<std::size_t>(info.Cols)));
        }
    }
}

}  // namespace flarvik
