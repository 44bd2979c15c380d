#pragma once
// The files of a study folder, each described once: its name, its columns,
// the format it came with, how the shards of a study join into it and what
// the shard check bounds; and how each line is written, for the writer of a
// study and the merge of shards alike, so that both give the same bytes.
// The table readers (StudyTableReaders), the merge (StudyMerge), the shard
// check (ShardCheck) and the files of several boards (BoardSet) read them
// through CsvReader by these descriptions.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "study/SettingsCatalogue.h"
#include "study/Exits.h"
#include "study/RunRow.h"
#include "study/SettingFigures.h"
#include "study/Sweep.h"

namespace flarvik {

inline constexpr const char* BoardFile = "board.txt";
inline constexpr const char* StudyFile = "study.json";

// The format of the study folder this program writes (study.json's
// "format"; a folder without the key is of format 1). It rises only when
// the meaning of something already there changes; new files, columns and
// keys come within a format, and its readers pass over what they do not know.
inline constexpr int StudyFormat = 2;

// How the shards of a study join into the whole study's file.
enum class ShardJoin {
    Concatenated,     // the shards' rows in shard order
    SummedBySetting,  // each setting's rows summed over the shards
    FromCounts,       // written anew from the shards' counts.csv
    ShardOnly,        // kept by a shard for the merge, not in a whole study
};

// One CSV file of a study folder: comma-separated, LF line ends, a header,
// no quoting.
struct StudyTable {
    const char* Name;
    // Its columns in order; runs.csv's depend on the settings, the model and
    // the exits (RunsHeader).
    std::span<const char* const> Columns;
    int Format;              // the folder format that brought it
    int FormatOneColumns;    // the columns a folder of format 1 has; 0: all
    ShardJoin Join;
    const char* ShardBounds;  // what the shard check holds every row of it to
};

namespace table_columns {
inline constexpr const char* Generations[] = {"setting", "generation", "figure", "mean", "sd",
                                              "min",     "max",        "p5",     "p95"};
inline constexpr const char* Counts[] = {"setting", "generation", "figure", "value", "count"};
inline constexpr const char* Maps[] = {"setting",   "col",       "row",       "deaths",
                                       "crushings", "occupancy", "fire_runs", "fire_arrival"};
inline constexpr const char* Flows[] = {"setting", "generation", "exit", "rescued"};
inline constexpr const char* FireCounts[] = {"setting", "col", "row", "generation", "count"};
}  // namespace table_columns

inline constexpr StudyTable RunsTable{
    "runs.csv", {}, 1, 0, ShardJoin::Concatenated,
    "runs in order with their seeds and settings; people, dead, rescued and left within the board's cells and "
    "adding up; the exits' rescues adding up to the rescued"};
inline constexpr StudyTable GenerationsTable{
    "generations.csv", table_columns::Generations, 1, 0, ShardJoin::FromCounts,
    "not read by the merge: it is written anew from counts.csv"};
inline constexpr StudyTable CountsTable{
    "counts.csv", table_columns::Counts, 1, 0, ShardJoin::ShardOnly,
    "every figure of every generation counting each run of its setting once; values within the board's cells"};
inline constexpr StudyTable MapsTable{
    "maps.csv", table_columns::Maps, 1, 6, ShardJoin::SummedBySetting,
    "every cell of every setting once; deaths and crushings at most runs.csv's; occupancy at most the runs "
    "times the generations and one"};
inline constexpr StudyTable FlowsTable{
    "flows.csv", table_columns::Flows, 2, 0, ShardJoin::SummedBySetting,
    "the rescues through each exit adding up to runs.csv's"};
inline constexpr StudyTable FireCountsTable{
    "fire_counts.csv", table_columns::FireCounts, 2, 0, ShardJoin::ShardOnly,
    "cells within the board, generations within the run, fire on a cell in at most every run of its setting"};

// Every table, in the order a shard's files are checksummed.
inline constexpr const StudyTable* StudyTables[] = {&RunsTable,  &GenerationsTable, &CountsTable,
                                                    &MapsTable,  &FlowsTable,       &FireCountsTable};

inline constexpr const char* RunsFile = RunsTable.Name;
inline constexpr const char* GenerationsFile = GenerationsTable.Name;
inline constexpr const char* MapsFile = MapsTable.Name;
inline constexpr const char* CountsFile = CountsTable.Name;
inline constexpr const char* FlowsFile = FlowsTable.Name;
inline constexpr const char* FireCountsFile = FireCountsTable.Name;

// The files every complete study folder holds; study.json last, as it is
// written last. A folder of format 1 has no flows.csv.
inline constexpr const char* StudyFolderFiles[] = {RunsFile, GenerationsFile, MapsFile, FlowsFile, BoardFile,
                                                   StudyFile};

// A table's columns in a folder of `format`, and its header line (with its
// line break).
std::vector<std::string> TableColumns(const StudyTable& table, int format = StudyFormat);
std::string TableHeader(const StudyTable& table, int format = StudyFormat);

// The runs.csv columns of each exit after its rescues: the most rescues in
// one generation, and the first generation fire burned on it.
inline constexpr const char* PeakFlowPrefix = "peak_";
inline constexpr const char* FireReachedPrefix = "fire_";

// The columns of runs.csv before the exits' own, in order.
const std::vector<std::string>& RunColumns();
// The columns format 2 adds after the exits' rescues, before the exits'
// peak flows and fire arrivals.
inline constexpr const char* LaterRunColumns[] = {"people_off_floor", "evacuation_censored"};
// Columns joined by commas, without a line break.
std::string JoinColumns(std::span<const std::string> columns);

// A real as the files print it: "%.6g".
std::string FormatReal(double value);

// The runs.csv columns of a model named in the files, after the settings'
// own: "model", its parameters and, with a step time, "step_time"; none for
// the default model.
std::vector<std::string> ModelColumns(const MovementModel& model);

// The header of runs.csv for these exits, ending with a line break.
std::string RunsHeader(const std::vector<Exit>& exits, const MovementSetting& movement = {});
// One row of runs.csv, ending with a line break.
void AppendRunLine(std::string& out, const RunRow& row, const StudySetting& setting, std::int32_t generations,
                   const MovementSetting& movement = {});

// The generations.csv rows of one setting.
void AppendGenerationLines(std::string& out, int setting, const SettingFigures& figures);
// The maps.csv rows of one setting of `runs` runs, rows outer, columns
// inner; fire_arrival is the median over the runs of the generation fire
// first burned on the cell, empty when in the median run it never did.
// (Format 1 had neither fire column.)
void AppendMapLines(std::string& out, int setting, const CellMaps& maps, std::uint64_t runs,
                    int format = StudyFormat);
// The fire_counts.csv rows of one setting (a shard's): the counts behind
// fire_arrival.
void AppendFireCountLines(std::string& out, int setting, const CellMaps& maps);
// The flows.csv rows of one setting: the rescues through every exit in
// every generation, summed over the runs.
void AppendFlowLines(std::string& out, int setting, const SettingFigures& figures, const std::vector<Exit>& exits);
// The counts.csv rows of one setting.
void AppendCountLines(std::string& out, int setting, const SettingFigures& figures);

// FNV-1a 64-bit, as "fnv1a64:" and 16 lowercase hex digits.
std::string BoardChecksum(const std::string& bytes);

}  // namespace flarvik
