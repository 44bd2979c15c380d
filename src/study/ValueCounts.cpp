/*
 * Keeps one counter for each integer in a dense window that starts at low_ and widens when Add
 * meets a value outside it. Merging, percentiles and the summary work from these counters alone,
 * so the order in which values arrived does not matter. Sums are held in 128-bit integers, and
 * rounding waits until they are turned into floating point.
 */
#include "study/ValueCounts.h"

#include <algorithm>
#include <cmath>

namespace flarvik {

namespace {

__extension__ using Int128 = __int128;

}  // namespace

void ValueCounts::Widen(std::int32_t value)
{
    if (counts_.empty()) {
        low_ = value;
        counts_.assign(1, 0);
        return;
    }
    const std::int64_t high = low_ + static_cast<std::int64_t>(counts_.size()) - 1;
    const std::int64_t newLow = std::min<std::int64_t>(low_, value);
    const std::int64_t newHigh = std::max<std::int64_t>(high, value);
    // Grow by at least half again on the side that grows, so a slowly
    // spreading range is not copied at every new value.
    const std::int64_t size = static_cast<std::int64_t>(counts_.size());
    // A window of 10..13 that meets 14 becomes 10..15, and one that meets 9 becomes 8..13: the
    // size goes from 4 to max(5, 6) = 6, with the spare room on the side that grew.
    const std::int64_t wanted = std::max(newHigh - newLow + 1, size + size / 2);
    std::int64_t low = newLow;
    if (newLow < low_) {
        low = std::max<std::int64_t>(newHigh - wanted + 1, INT32_MIN);
    }
    // Cuts off spare room above INT32_MAX, so that each index still stands for a std::int32_t
    // value.
    const std::int64_t length = std::min<std::int64_t>(wanted, std::int64_t{INT32_MAX} - low + 1);
    std::vector<std::uint64_t> grown(static_cast<std::size_t>(length), 0);
    std::copy(counts_.begin(), counts_.end(), grown.begin() + (low_ - low));
    counts_.swap(grown);
    low_ = low;
}

void ValueCounts::Merge(const ValueCounts& other)
{
    other.ForEach([this](std::int32_t value, std::uint64_t count) { Add(value, count); });
}

// The window keeps its place and width, so refilling with similar values needs no new allocation.
void ValueCounts::Reset()
{
    std::fill(counts_.begin(), counts_.end(), 0);
    total_ = 0;
}

std::int32_t ValueCounts::Percentile(int percent) const
{
    const Int128 scaled = static_cast<Int128>(total_) * percent;
    // Adding 99 rounds the division up: among 10 values, percent 5 gives 149 / 100 = 1 and percent
    // 95 gives 1049 / 100 = 10.
    std::uint64_t rank = static_cast<std::uint64_t>((scaled + 99) / 100);
    return AtRank(std::max<std::uint64_t>(rank, 1));
}

std::int32_t ValueCounts::AtRank(std::uint64_t rank) const
{
    std::uint64_t seen = 0;
    for (std::size_t k = 0; k < counts_.size(); ++k) {
        seen += counts_[k];
        if (seen >= rank) {
            return static_cast<std::int32_t>(low_ + static_cast<std::int64_t>(k));
        }
    }
    return 0;
}

ValueSummary ValueCounts::Summary() const
{
    ValueSummary s;
    Int128 sum = 0;
    Int128 squares = 0;
    bool first = true;
    ForEach([&](std::int32_t value, std::uint64_t count) {
        if (first) {
            s.Min = value;
            first = false;
        }
        s.Max = value;
        sum += static_cast<Int128>(value) * count;
        squares += static_cast<Int128>(value) * value * count;
    });
    const Int128 n = total_;
    s.Mean = static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(n));
    if (total_ > 1) {
        // n * squares - sum^2 is exact and never negative; only the last
        // division and the root round.
        const Int128 spread = n * squares - sum * sum;
        // For the values 1, 2 and 3, spread is 3 * 14 - 6 * 6 = 6, and 6 / (3 * 2) gives a
        // variance of 1.
        const long double variance =
            static_cast<long double>(spread) / (static_cast<long double>(n) * static_cast<long double>(n - 1));
        s.Sd = static_cast<double>(std::sqrt(variance));
    }
    s.P5 = Percentile(5);
    s.P95 = Percentile(95);
    return s;
}

}  // namespace flarvik
