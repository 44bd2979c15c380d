#pragma once
// Figures over the runs of a study: mean, spread, nearest-rank percentiles,
// the 95 % confidence interval of a mean and integer histogram bins. Plain
// functions on numbers, so they are tested without any picture.

#include <cstdint>
#include <span>
#include <vector>

namespace flarvik::report {

double Mean(std::span<const double> values);  // 0 for no values

// Sample standard deviation (n - 1 in the denominator); 0 for fewer than two values.
double SampleSd(std::span<const double> values);

// The nearest-rank percentile p (0 < p <= 100) of values sorted ascending:
// the value of rank ceil(p / 100 * n), counted from 1. Needs at least one value.
double NearestRankPercentile(std::span<const double> sorted, double p);

// Two-sided 97.5 % quantile of Student's t with `df` degrees of freedom (df >= 1).
double StudentT975(int df);

// A mean with its 95 % confidence interval (Student's t). With one value the
// interval is the value itself; with none, count is 0 and the rest is 0.
struct MeanInterval {
    int count = 0;
    double mean = 0;
    double low = 0;
    double high = 0;
};
MeanInterval MeanWithConfidence95(std::span<const double> values);

// Equal bins over whole numbers. Bin k holds the values first + k * width ..
// first + (k + 1) * width - 1; the width is 1, 2 or 5 times a power of ten,
// the smallest that needs no more than maxBins bins (at least 2). No values:
// no bins.
struct IntegerBins {
    std::int64_t first = 0;
    std::int64_t width = 1;
    std::vector<std::int64_t> counts;
};
IntegerBins BinWholeNumbers(std::span<const std::int64_t> values, int maxBins);

}  // namespace flarvik::report
