#pragma once
// Exact figures of one integer over many runs: how many runs gave each
// value. Counts add up, so the parts of a study joined together give the
// same mean, deviation and percentiles, to the last bit, as the study run
// whole.

#include <cstdint>
#include <vector>

namespace flarvik {

struct ValueSummary {
    double Mean = 0;
    double Sd = 0;  // sample standard deviation, 0 for fewer than two values
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::int32_t P5 = 0;  // nearest-rank percentiles
    std::int32_t P95 = 0;
};

class ValueCounts {
public:
    void Add(std::int32_t value, std::uint64_t times = 1)
    {
        if (value < low_ || value >= low_ + static_cast<std::int64_t>(counts_.size())) {
            Widen(value);
        }
        counts_[static_cast<std::size_t>(value - low_)] += times;
        total_ += times;
    }
    // Asks for the count of `value` in the cache, to be added to soon.
    void Prefetch(std::int32_t value) const
    {
        const std::int64_t k = value - low_;
        if (k >= 0 && k < static_cast<std::int64_t>(counts_.size())) {
            __builtin_prefetch(counts_.data() + k, 1);
        }
    }
    void Merge(const ValueCounts& other);
    void Reset();

    std::uint64_t Total() const { return total_; }
    bool Empty() const { return total_ == 0; }

    // The value of rank ceil(percent * n / 100), at least 1, among the n
    // values sorted. Only for a non-empty set.
    std::int32_t Percentile(int percent) const;
    // The value of rank `rank` (from 1) among the values sorted; only for
    // 1 <= rank <= Total().
    std::int32_t AtRank(std::uint64_t rank) const;
    // Only for a non-empty set.
    ValueSummary Summary() const;

    // Every value that occurred with its count, values ascending.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::size_t k = 0; k < counts_.size(); ++k) {
            if (counts_[k] != 0) {
                visit(static_cast<std::int32_t>(low_ + static_cast<std::int64_t>(k)), counts_[k]);
            }
        }
    }

private:
    void Widen(std::int32_t value);

    // counts_[k] runs gave the value low_ + k: the values of one figure at
    // one generation lie close together, so a dense window stays small.
    std::int64_t low_ = 0;
    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
};

}  // namespace flarvik
