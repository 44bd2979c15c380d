#pragma once
// The lines of the study folder's files, shared by the writer of a study and
// by the merge of shards, so that both give the same bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "study/Exits.h"
#include "study/RunRow.h"
#include "study/SettingFigures.h"
#include "study/Sweep.h"

namespace flarvik {

inline constexpr const char* RunsFile = "runs.csv";
inline constexpr const char* GenerationsFile = "generations.csv";
inline constexpr const char* MapsFile = "maps.csv";
inline constexpr const char* CountsFile = "counts.csv";
inline constexpr const char* BoardFile = "board.txt";
inline constexpr const char* StudyFile = "study.json";

// The files every complete study folder holds; study.json last, as it is
// written last.
inline constexpr const char* StudyFolderFiles[] = {RunsFile, GenerationsFile, MapsFile, BoardFile, StudyFile};

inline constexpr const char* GenerationsHeader = "setting,generation,figure,mean,sd,min,max,p5,p95\n";
inline constexpr const char* MapsHeader = "setting,col,row,deaths,crushings,occupancy\n";
inline constexpr const char* CountsHeader = "setting,generation,figure,value,count\n";

// The columns of runs.csv before the exits' own, in order.
const std::vector<std::string>& RunColumns();
// The columns of generations.csv and maps.csv, in order.
inline constexpr std::array<const char*, 9> GenerationColumns = {"setting", "generation", "figure", "mean", "sd",
                                                                 "min",     "max",        "p5",     "p95"};
inline constexpr std::array<const char*, 6> MapColumns = {"setting", "col", "row", "deaths", "crushings", "occupancy"};
// Columns joined by commas, without a line break.
std::string JoinColumns(std::span<const std::string> columns);

// A real as the files print it: "%.6g".
std::string FormatReal(double value);

// The header of runs.csv for these exits, ending with a line break.
std::string RunsHeader(const std::vector<Exit>& exits);
// One row of runs.csv, ending with a line break.
void AppendRunLine(std::string& out, const RunRow& row, const StudySetting& setting, std::int32_t generations);

// The generations.csv rows of one setting.
void AppendGenerationLines(std::string& out, int setting, const SettingFigures& figures);
// The maps.csv rows of one setting, rows outer, columns inner.
void AppendMapLines(std::string& out, int setting, const CellMaps& maps);
// The counts.csv rows of one setting.
void AppendCountLines(std::string& out, int setting, const SettingFigures& figures);

// FNV-1a 64-bit, as "fnv1a64:" and 16 lowercase hex digits.
std::string BoardChecksum(const std::string& bytes);

}  // namespace flarvik
