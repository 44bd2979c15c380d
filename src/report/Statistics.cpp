/*
 * Computes summary figures and histogram bins from spans of numbers, with no state kept between
 * calls. The confidence interval builds on the other functions: the mean is its centre, and the
 * sample deviation times the t quantile, over the root of the count, is its half-width.
 * Percentiles and bins stand on their own.
 */
#include "report/Statistics.h"

#include <algorithm>
#include <cmath>

namespace flarvik::report {

double Mean(std::span<const double> values)
{
    if (values.empty()) {
        return 0;
    }
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

double SampleSd(std::span<const double> values)
{
    if (values.size() < 2) {
        return 0;
    }
    const double mean = Mean(values);
    double squares = 0;
    for (const double v : values) {
        squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

double NearestRankPercentile(std::span<const double> sorted, double p)
{
    const auto n = static_cast<double>(sorted.size());
    // The small subtraction absorbs rounding: 7 / 100 * 100 comes out just above 7 in doubles and
    // would otherwise be raised to rank 8. For p = 95 and 10 values, 9.5 gives rank 10, the last
    // value.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * n - 1e-9));
    rank = std::clamp<std::size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

double StudentT975(int df)
{
    // Exact to three decimals for small samples, where the expansion below is poor.
    static constexpr double Table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                                       2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131, 2.120, 2.110,
                                       2.101,  2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056,
                                       2.052,  2.048, 2.045, 2.042};
    if (df < 1) {
        df = 1;
    }
    // Past the table the expansion takes over almost without a step: df = 30 gives 2.042, df = 31
    // about 2.040.
    if (df <= 30) {
        return Table[df - 1];
    }
    // Cornish-Fisher expansion around the normal quantile.
    const double z = 1.959963984540054;
    const double n = df;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * n) + (5 * z5 + 16 * z3 + 3 * z) / (96 * n * n) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * n * n * n);
}

MeanInterval MeanWithConfidence95(std::span<const double> values)
{
    MeanInterval interval;
    interval.count = static_cast<int>(values.size());
    if (values.empty()) {
        return interval;
    }
    interval.mean = Mean(values);
    // A single value has no spread, so its interval has no width. For 1, 2, 3 the mean is 2, the
    // deviation 1 and t for df = 2 is 4.303, so the half-width is 4.303 / 1.732, about 2.48.
    const double half = values.size() < 2 ? 0.0
                                          : StudentT975(interval.count - 1) * SampleSd(values) /
                                                std::sqrt(static_cast<double>(values.size()));
    interval.low = interval.mean - half;
    interval.high = interval.mean + half;
    return interval;
}

IntegerBins BinWholeNumbers(std::span<const std::int64_t> values, int maxBins)
{
    IntegerBins bins;
    if (values.empty()) {
        return bins;
    }
    // Named apart (not a structured binding): clang 14, emscripten's, does
    // not let a lambda capture one.
    const auto bounds = std::minmax_element(values.begin(), values.end());
    const auto low = bounds.first;
    const auto high = bounds.second;
    // Values on both sides of 0 need two bins at any width, as a bin always starts at 0. With a
    // limit of 1 the search for a width would not end.
    maxBins = std::max(maxBins, 2);
    // Division in C++ rounds towards zero, but a bin's start must not lie above its values: -7 by
    // 5 has to give -2, not -1. Expects a positive divisor.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); };
    // Bins start at a multiple of the width, which can add a bin at the top.
    auto binsFor = [&](std::int64_t w) { return (*high - floorDiv(*low, w) * w) / w + 1; };
    std::int64_t width = 1;
    // Tries 1, 2, 5, 10, 20 and so on until the bins fit. For values from 0 to 37 and at most 10
    // bins, width 1 needs 38, width 2 needs 19 and width 5 needs 8, so 5 is taken.
    for (std::int64_t decade = 1; binsFor(width) > maxBins; decade *= 10) {
        for (const std::int64_t step : {1, 2, 5}) {
            width = step * decade;
            if (binsFor(width) <= maxBins) {
                break;
            }
        }
    }
    bins.width = width;
    bins.first = floorDiv(*low, width) * width;
    bins.counts.assign(static_cast<std::size_t>(binsFor(width)), 0);
    for (const std::int64_t v : values) {
        // No value lies below bins.first, so the index is not negative, and the largest value
        // falls in the last bin.
        ++bins.counts[static_cast<std::size_t>((v - bins.first) / width)];
    }
    return bins;
}

}  // namespace flarvik::report
