#pragma once
// The lines of the study folder's files, shared by the writer of a study and
// by the merge of shards, so that both give the same bytes.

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

inline constexpr const char* RunsFile = "runs.csv";
inline constexpr const char* GenerationsFile = "generations.csv";
inline constexpr const char* MapsFile = "maps.csv";
inline constexpr const char* CountsFile = "counts.csv";
inline constexpr const char* FlowsFile = "flows.csv";
inline constexpr const char* FireCountsFile = "fire_counts.csv";
inline constexpr const char* BoardFile = "board.txt";
inline constexpr const char* StudyFile = "study.json";

// The format of the study folder this program writes (study.json's
// "format"; a folder without the key is of format 1). It rises only when
// the meaning of something already there changes; new files, columns and
// keys come within a format, and its readers pass over what they do not know.
inline constexpr int StudyFormat = 2;

// The files every complete study folder holds; study.json last, as it is
// written last. A folder of format 1 has no flows.csv.
inline constexpr const char* StudyFolderFiles[] = {RunsFile, GenerationsFile, MapsFile, FlowsFile, BoardFile,
                                                   StudyFile};

inline constexpr const char* GenerationsHeader = "setting,generation,figure,mean,sd,min,max,p5,p95\n";
inline constexpr const char* MapsHeader =
    "setting,col,row,deaths,crushings,occupancy,fire_runs,fire_arrival\n";
inline constexpr const char* MapsHeaderFormat1 = "setting,col,row,deaths,crushings,occupancy\n";
inline constexpr const char* CountsHeader = "setting,generation,figure,value,count\n";
inline constexpr const char* FlowsHeader = "setting,generation,exit,rescued\n";
inline constexpr const char* FireCountsHeader = "setting,col,row,generation,count\n";

// The runs.csv columns of each exit after its rescues: the most rescues in
// one generation, and the first generation fire burned on it.
inline constexpr const char* PeakFlowPrefix = "peak_";
inline constexpr const char* FireReachedPrefix = "fire_";

// The columns of runs.csv before the exits' own, in order.
const std::vector<std::string>& RunColumns();
// The columns format 2 adds after the exits' rescues, before the exits'
// peak flows and fire arrivals.
inline constexpr const char* LaterRunColumns[] = {"people_off_floor", "evacuation_censored"};
// The columns of generations.csv and maps.csv, in order.
inline constexpr std::array<const char*, 9> GenerationColumns = {"setting", "generation", "figure", "mean", "sd",
                                                                 "min",     "max",        "p5",     "p95"};
inline constexpr std::array<const char*, 8> MapColumns = {"setting",   "col",       "row",       "deaths",
                                                          "crushings", "occupancy", "fire_runs", "fire_arrival"};
inline constexpr std::array<const char*, 4> FlowColumns = {"setting", "generation", "exit", "rescued"};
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
