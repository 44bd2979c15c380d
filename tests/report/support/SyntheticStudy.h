#pragma once
// Writes a consistent study folder with made-up but plausible figures, for
// the report's tests and benchmarks: a walled board with two exits and a
// wall in the middle, people leaving along a random curve in every run.

#include <cstdint>
#include <string>
#include <vector>

namespace flarvik::testing {

struct SyntheticSweep {
    std::string name;  // a column name, "burns"
    std::vector<std::int64_t> values;
};

struct SyntheticStudy {
    int cols = 12;
    int rows = 8;
    int generations = 30;
    int runs = 5;
    std::uint32_t firstSeed = 7;
    std::vector<SyntheticSweep> sweep;  // none: one setting
    bool closed = false;                // a walled hall without exits and without people
};

// Writes the study folder into `dir` (made if needed) through the study
// library's writer, with made-up runs and figures.
void WriteSyntheticStudy(const std::string& dir, const SyntheticStudy& shape);

}  // namespace flarvik::testing
