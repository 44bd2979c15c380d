#pragma once
// Reads a whole study folder (study.json, board.txt, runs.csv,
// generations.csv, maps.csv) and checks that the files agree.

#include <string>

#include "report/Study.h"

namespace flarvik::report {

inline constexpr const char* StudyFiles[] = {"study.json", "board.txt", "runs.csv", "generations.csv", "maps.csv"};

// Throws StudyFolderError naming the file at fault: a missing or unreadable
// file, a damaged one, or one that disagrees with study.json.
Study ReadStudyFolder(const std::string& dir);

}  // namespace flarvik::report
