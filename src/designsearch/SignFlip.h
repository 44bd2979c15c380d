#pragma once
// Paired comparisons of whole-number outcomes (deaths, rescues, times in
// generations) by the sign-flip randomisation test and the interval that
// inverts it. A difference of a pair (the candidate's outcome minus the
// other's, signed so that positive is better) keeps or flips its sign at
// random; the test asks how often a flipped sum is at least the observed
// one. No normal approximation: the counts may be mostly zeros and small
// integers, and every bound lies within the range of the differences.
//
// Inverting the test at a mean m gives, for each draw of flips, a
// threshold: the mean of the differences whose sign it flips. So the
// interval's bounds are order statistics of those subset means, and the
// test of m = 0 and the interval agree exactly (both count the same draws).

#include <cstdint>
#include <span>
#include <vector>

namespace flarvik::search {

// Differences counted by value, values ascending.
struct ValueCount {
    std::int64_t Value = 0;
    std::uint64_t Count = 0;
};
std::vector<ValueCount> CountValues(std::span<const std::int64_t> differences);

// The draws an interval or test of one-sided level `level` takes: enough
// that the tail holds about twenty of them.
std::uint64_t FlipsFor(double level);

struct Bounds {
    double Low = 0;
    double High = 0;
};

class FlipSample {
public:
    // `flips` random sign flips of the differences, from the numbers of `key`.
    // Without `bounds` only the tests are kept (no Interval), in little memory.
    FlipSample(std::span<const std::int64_t> differences, std::uint64_t flips, std::uint64_t key, bool bounds = true);

    std::uint64_t Pairs() const { return pairs_; }
    double Mean() const { return mean_; }
    std::uint64_t Flips() const { return flips_; }

    // One-sided: whether the test shows the mean above (below) 0 at level
    // `level`.
    bool ShowsAbove(double level) const { return AboveCount() <= Threshold(level); }
    bool ShowsBelow(double level) const { return BelowCount() <= Threshold(level); }
    // Two-sided p-value of mean 0, at most 1; a smaller one is shown at
    // every level a larger one is.
    double PValue() const;
    // The interval of coverage 1 - level (level / 2 on each side). A side
    // the runs cannot bound at all (too few pairs) is `lowest` or `highest`.
    // It excludes 0 exactly when ShowsAbove(level / 2) or ShowsBelow(level / 2).
    // Needs a sample made with its bounds.
    Bounds Interval(double level, double lowest, double highest) const;

private:
    // 1 + the draws whose flipped sum is at least (at most) the observed
    // one at mean 0.
    std::uint64_t AboveCount() const { return 1 + atMostZero_; }
    std::uint64_t BelowCount() const { return 1 + atLeastZero_; }
    std::uint64_t Threshold(double level) const;

    std::uint64_t pairs_ = 0;
    double mean_ = 0;
    std::uint64_t flips_ = 0;
    std::uint64_t empty_ = 0;        // draws that flip no sign
    std::vector<double> means_;      // the other draws' subset means, ascending
    std::uint64_t atMostZero_ = 0;   // draws (empty ones too) with subset sum <= 0
    std::uint64_t atLeastZero_ = 0;  // ... >= 0
};

// The one-sided test alone, as a race asks it: whether the differences'
// mean is shown above 0 at `level`. Cheaper than a FlipSample: no means
// kept, and zero differences, which cannot tip a sum, are passed over.
bool FlipShowsAbove(std::span<const std::int64_t> differences, double level, std::uint64_t key);

}  // namespace flarvik::search
