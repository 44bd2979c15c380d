/*
 * Turns a study's results into the text of its CSV files. The Append functions add whole lines to
 * the caller's string and write no header; the header functions give that line separately, so the
 * fields of the two must agree in number and order. For runs.csv this means RunsHeader and
 * AppendRunLine walk the same setting rows, model parameters and exits in step. Integers go
 * through std::to_chars and reals through FormatReal, so equal values give equal bytes.
 */
#include "study/StudyFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "study/SettingsCatalogue.h"

namespace flarvik {

namespace {

// The longest 64-bit integers, signed or unsigned, take 20 characters, so 24 always suffice and
// the error code needs no check. to_chars writes no terminating zero, hence the append by range.
template <typename Integer>
void AppendInteger(std::string& out, Integer value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendNumber(std::string& out, std::int64_t value)
{
    AppendInteger(out, value);
}

// Separate from AppendNumber because a count above the signed 64-bit maximum would come out
// negative there.
void AppendUnsigned(std::string& out, std::uint64_t value)
{
    AppendInteger(out, value);
}

// A generation, or nothing for 0 (never).
void AppendGeneration(std::string& out, std::int32_t generation)
{
    // The comma is written even when no number follows, so an empty field still holds its column;
    // callers must not add one of their own.
    out += ',';
    if (generation != 0) {
        AppendNumber(out, generation);
    }
}

}  // namespace

std::vector<std::string> TableColumns(const StudyTable& table, int format)
{
    // For maps.csv, FormatOneColumns is 6, so format 1 ends at occupancy and format 2 has all
    // eight columns. A table with 0 there keeps its full list in either format.
    const std::size_t count =
        format < 2 && table.FormatOneColumns > 0 ? static_cast<std::size_t>(table.FormatOneColumns) : table.Columns.size();
    return {table.Columns.begin(), table.Columns.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::string TableHeader(const StudyTable& table, int format)
{
    const std::vector<std::string> columns = TableColumns(table, format);
    return JoinColumns(columns) + "\n";
}

// Six significant digits: 2.0 / 3 gives 0.666667 and 1234567.0 gives 1.23457e+06.
std::string FormatReal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

const std::vector<std::string>& RunColumns()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> list{"setting", "run", "seed"};
        for (const SettingRow& row : WindowSettingRows()) {
            list.emplace_back(row.Column);
        }
        // RunsHeader cuts the list just before these, to put the model's columns between the
        // settings and the outcomes. AppendRunLine writes the values in this same order.
        list.insert(list.end(), {"generations", "people_start", "dead", "crushed", "rescued", "left",
                                 "evacuation_time", "rescued_50", "rescued_90", "cleared"});
        return list;
    }();
    return columns;
}

std::string JoinColumns(std::span<const std::string> columns)
{
    std::string line;
    for (const std::string& column : columns) {
        // An empty line marks the first column, so the first name must not be empty or the comma
        // after it would be missing.
        line.append(line.empty() ? "" : ",").append(column);
    }
    return line;
}

std::vector<std::string> ModelColumns(const MovementModel& model)
{
    if (!model.Named) {
        return {};
    }
    std::vector<std::string> columns{ModelRow().Column};
    for (const SettingRow* row : ModelParameterRows(model)) {
        // A parameter with an empty column name has no column in runs.csv. AppendRunLine makes the
        // same test; if the two differed, every later field would shift.
        if (*row->Column != '\0') {
            columns.emplace_back(row->Column);
        }
    }
    if (model.HasStepTime) {
        columns.emplace_back(StepTimeRow().JsonKey);
    }
    return columns;
}

std::string RunsHeader(const std::vector<Exit>& exits, const MovementSetting& movement)
{
    // A named model's columns follow the settings' own.
    const std::vector<std::string>& columns = RunColumns();
    // The 3 stands for setting, run and seed, which RunColumns puts before the settings.
    const auto settingsEnd = 3 + WindowSettingRows().size();
    std::string header = JoinColumns(std::span(columns).first(settingsEnd));
    for (const std::string& column : ModelColumns(*movement.Model)) {
        header.append(",").append(column);
    }
    header += "," + JoinColumns(std::span(columns).subspan(settingsEnd));
    for (const Exit& exit : exits) {
        header.append(",").append(exit.Column());
    }
    for (const char* column : LaterRunColumns) {
        header.append(",").append(column);
    }
    // All peaks come before all fire arrivals, not exit by exit: two exits a and b end the header
    // with peak_a,peak_b,fire_a,fire_b.
    for (const char* prefix : {PeakFlowPrefix, FireReachedPrefix}) {
        for (const Exit& exit : exits) {
            header.append(",").append(prefix).append(exit.Column());
        }
    }
    header += '\n';
    return header;
}

// Only the model is taken from `movement`; the parameter values come from `s`, so a swept
// parameter shows its value for this setting. The row's three exit lists must have one entry per
// exit, in the order given to RunsHeader.
void AppendRunLine(std::string& out, const RunRow& row, const StudySetting& s, std::int32_t generations,
                   const MovementSetting& movement)
{
    AppendNumber(out, row.Setting);
    out += ',';
    AppendNumber(out, row.Run);
    out += ',';
    AppendNumber(out, row.Seed);
    for (const SettingRow& setting : WindowSettingRows()) {
        out += ',';
        AppendNumber(out, static_cast<std::int64_t>(setting.Get(s)));
    }
    if (const MovementModel& model = *movement.Model; model.Named) {
        out.append(",").append(model.Name);
        for (const SettingRow* row : ModelParameterRows(model)) {
            if (*row->Column != '\0') {
                out.append(",").append(SettingValueText(*row, row->Get(s)));
            }
        }
        if (model.HasStepTime) {
            out.append(",").append(DecimalText(model.StepTime(s.Movement)));
        }
    }
    for (const std::int32_t value : {generations, row.PeopleStart, row.Dead, row.Crushed, row.Rescued, row.Left}) {
        out += ',';
        AppendNumber(out, value);
    }
    AppendGeneration(out, row.EvacuationTime);
    AppendGeneration(out, row.Rescued50);
    AppendGeneration(out, row.Rescued90);
    AppendGeneration(out, row.Cleared);
    for (const std::int32_t rescues : row.ExitRescues) {
        out += ',';
        AppendNumber(out, rescues);
    }
    // The two LaterRunColumns: people_off_floor, then evacuation_censored as 1 or 0.
    out += ',';
    AppendNumber(out, row.PeopleOffFloor);
    out += row.Censored() ? ",1" : ",0";
    for (const std::int32_t flow : row.ExitPeakFlow) {
        out += ',';
        AppendNumber(out, flow);
    }
    for (const std::int32_t generation : row.ExitFireReached) {
        AppendGeneration(out, generation);
    }
    out += '\n';
}

void AppendGenerationLines(std::string& out, int setting, const SettingFigures& figures)
{
    for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
        for (int f = 0; f < GenerationFigureCount; ++f) {
            const auto figure = static_cast<GenerationFigure>(f);
            const ValueCounts& counts = figures.At(g, figure);
            // A figure without values in this generation gets no line at all, rather than a
            // summary of nothing.
            if (counts.Empty()) {
                continue;
            }
            const ValueSummary s = counts.Summary();
            AppendNumber(out, setting);
            out += ',';
            AppendNumber(out, g);
            out += ',';
            out += FigureName(figure);
            out += ',';
            out += FormatReal(s.Mean);
            out += ',';
            out += FormatReal(s.Sd);
            // The order of the last four columns of GenerationsTable: min, max, p5, p95.
            for (const std::int32_t v : {s.Min, s.Max, s.P5, s.P95}) {
                out += ',';
                AppendNumber(out, v);
            }
            out += '\n';
        }
    }
}

void AppendMapLines(std::string& out, int setting, const CellMaps& maps, std::uint64_t runs, int format)
{
    // Nearest rank of the median, the runs without fire sorting last.
    const std::uint64_t median = std::max<std::uint64_t>((runs + 1) / 2, 1);
    for (int r = 0; r < maps.Rows; ++r) {
        for (int c = 0; c < maps.Cols; ++c) {
            const std::size_t k = maps.Index(c, r);
            const ValueCounts& fire = maps.FireArrival[k];
            AppendNumber(out, setting);
            out += ',';
            AppendNumber(out, c);
            out += ',';
            AppendNumber(out, r);
            out += ',';
            AppendUnsigned(out, maps.Deaths[k]);
            out += ',';
            AppendUnsigned(out, maps.Crushings[k]);
            out += ',';
            AppendUnsigned(out, maps.Occupancy[k]);
            if (format >= 2) {
                out += ',';
                AppendUnsigned(out, fire.Total());
                out += ',';
                // FireArrival counts only the runs in which the cell burned. Of 10 runs, 4 with
                // fire fall short of rank 5 and leave the field empty, while 6 give the fifth
                // earliest arrival.
                if (fire.Total() >= median) {
                    AppendNumber(out, fire.AtRank(median));
                }
            }
            out += '\n';
        }
    }
}

void AppendFireCountLines(std::string& out, int setting, const CellMaps& maps)
{
    for (int r = 0; r < maps.Rows; ++r) {
        for (int c = 0; c < maps.Cols; ++c) {
            // One line for each generation and count that ForEach hands over, where maps.csv has
            // one line for every cell.
            maps.FireArrival[maps.Index(c, r)].ForEach([&](std::int32_t generation, std::uint64_t count) {
                AppendNumber(out, setting);
                out += ',';
                AppendNumber(out, c);
                out += ',';
                AppendNumber(out, r);
                out += ',';
                AppendNumber(out, generation);
                out += ',';
                AppendUnsigned(out, count);
                out += '\n';
            });
        }
    }
}

void AppendFlowLines(std::string& out, int setting, const SettingFigures& figures, const std::vector<Exit>& exits)
{
    for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
        // Exits without rescues are written too, as 0, so 100 generations and 3 exits always make
        // 300 lines. The index `e` is also the exit's place in the figures, so `exits` must be in
        // the order they were gathered in.
        for (std::size_t e = 0; e < exits.size(); ++e) {
            AppendNumber(out, setting);
            out += ',';
            AppendNumber(out, g);
            out += ',';
            out += exits[e].Column();
            out += ',';
            AppendUnsigned(out, figures.ExitFlow(g, e));
            out += '\n';
        }
    }
}

// Runs through generations and figures in the same order as AppendGenerationLines, but writes each
// value with its count instead of a summary, which is what lets the merge work the summaries out
// again.
void AppendCountLines(std::string& out, int setting, const SettingFigures& figures)
{
    for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
        for (int f = 0; f < GenerationFigureCount; ++f) {
            const auto figure = static_cast<GenerationFigure>(f);
            figures.At(g, figure).ForEach([&](std::int32_t value, std::uint64_t count) {
                AppendNumber(out, setting);
                out += ',';
                AppendNumber(out, g);
                out += ',';
                out += FigureName(figure);
                out += ',';
                AppendNumber(out, value);
                out += ',';
                AppendUnsigned(out, count);
                out += '\n';
            });
        }
    }
}

std::string BoardChecksum(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // FNV-1a takes the exclusive or before the multiplication. Without the cast, a byte above
        // 127 could be sign-extended where char is signed and change the upper bits of the hash as
        // well.
        hash ^= static_cast<unsigned char>(c);
        // Unsigned arithmetic wraps modulo 2^64, as the hash requires.
        hash *= 0x100000001b3ULL;
    }
    char text[40];
    // Padded with zeros to 16 digits, so the text always has 24 characters.
    std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace flarvik
