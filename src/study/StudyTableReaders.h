#pragma once
// Reads runs.csv, generations.csv and maps.csv into a Study whose info
// (from study.json) is already filled, checking every row against it: the
// columns, the numbers, the settings and seeds of each run and that every
// setting, generation, figure and cell is there exactly once.

#include <string_view>

#include "study/StudyFolderError.h"
#include "study/StudyRecord.h"

namespace flarvik {

// Each throws StudyFolderError naming the file (and the line) on the first fault.
void ReadRunsTable(std::string_view text, Study& study);
void ReadGenerationsTable(std::string_view text, Study& study);
void ReadMapsTable(std::string_view text, Study& study);
// After the runs: the exits are those of runs.csv.
void ReadFlowsTable(std::string_view text, Study& study);

}  // namespace flarvik
