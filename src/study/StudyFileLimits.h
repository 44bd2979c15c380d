#pragma once
// How large each file of a study folder can be for the study its study.json
// describes: the lines the study writes times the longest line its columns
// allow. A reader refuses a larger file before it reads a byte of it, so a
// file padded or made sparse costs nothing.

#include <cstdint>
#include <string_view>

#include "study/StudyRecord.h"

namespace flarvik {

// The bound of the file `name` (runs.csv, generations.csv, maps.csv,
// flows.csv, counts.csv, fire_counts.csv, board.txt, study.json) of the
// study `info`; no bound for another name.
std::uint64_t StudyFileLimit(const StudyInfo& info, std::string_view name);
// The most lines, the header with them, of the table `name` of the study
// `info`; no bound for a file that is no table.
std::uint64_t StudyFileLines(const StudyInfo& info, std::string_view name);

// a + b and a * b, held at the largest value rather than wrapping: the
// bounds of files of many studies together.
std::uint64_t SumWithin(std::uint64_t a, std::uint64_t b);
std::uint64_t ProductWithin(std::uint64_t a, std::uint64_t b);

}  // namespace flarvik
