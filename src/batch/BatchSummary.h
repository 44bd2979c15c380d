#pragma once
// Mean, standard deviation, minimum and maximum of each figure over the runs.

#include <array>
#include <cstdint>
#include <string>

#include "batch/BatchRun.h"

namespace flarvik {

// One figure over the runs, summed up as the runs arrive (Welford's method,
// so no run needs to be kept).
class FigureStatistics {
public:
    void Add(std::int32_t value);

    std::uint64_t Count() const { return count_; }
    double Mean() const { return mean_; }
    // The sample standard deviation (divided by count - 1); 0 for one run.
    double StandardDeviation() const;
    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }

private:
    std::uint64_t count_ = 0;
    double mean_ = 0;
    double squares_ = 0;  // sum of squared differences from the mean
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
};

class BatchSummary {
public:
    void Add(const RunFigures& figures);
    // A small table, one line per figure, ending with a line break.
    std::string Format() const;

private:
    // people, dead, crushed, rescued
    std::array<FigureStatistics, 4> figures_{};
};

}  // namespace flarvik
