#include "designsearch/SignFlip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "designsearch/FlipRandom.h"

namespace flarvik::search {

namespace {

// More draws than this cost more than they tell: at the smallest levels a
// race asks about, the test then still rejects whenever no draw reaches
// the observed sum.
constexpr std::uint64_t MaxFlips = 2'000'000;
constexpr std::uint64_t MinFlips = 9'999;

// The differences in value order, a bit each in words of 64: each piece of
// a word that holds one value is a segment. A draw is a random bit per
// pair (flip or keep), and a segment's flipped pairs the popcount of its
// piece: one random word per 64 pairs, however many values there are.
struct Segment {
    std::size_t Word = 0;
    std::uint64_t Mask = 0;
    std::int64_t Value = 0;
};

struct FlipLayout {
    std::size_t Words = 0;
    std::vector<Segment> Segments;
};

// The set bits of a word, without the library call std::popcount makes
// where the processor's instruction is not assumed.
inline std::uint64_t Ones(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

FlipLayout LayoutOf(const std::vector<ValueCount>& values)
{
    FlipLayout layout;
    std::uint64_t bit = 0;
    for (const ValueCount& v : values) {
        for (std::uint64_t left = v.Count; left > 0;) {
            const std::uint64_t at = bit % 64;
            const std::uint64_t take = std::min<std::uint64_t>(left, 64 - at);
            const std::uint64_t mask = (take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1)) << at;
            layout.Segments.push_back({static_cast<std::size_t>(bit / 64), mask, v.Value});
            bit += take;
            left -= take;
        }
    }
    layout.Words = static_cast<std::size_t>((bit + 63) / 64);
    return layout;
}

// One draw: the sum and the number of the flipped pairs.
struct Draw {
    std::int64_t Sum = 0;
    std::uint64_t Flipped = 0;
};

class Drawer {
public:
    Drawer(const std::vector<ValueCount>& values, std::uint64_t key)
        : layout_(LayoutOf(values)), words_(layout_.Words), random_(key)
    {
    }

    Draw Next()
    {
        for (std::uint64_t& word : words_) {
            word = random_.Next();
        }
        Draw draw;
        for (const Segment& segment : layout_.Segments) {
            const auto k = static_cast<std::int64_t>(Ones(words_[segment.Word] & segment.Mask));
            draw.Sum += segment.Value * k;
            draw.Flipped += static_cast<std::uint64_t>(k);
        }
        return draw;
    }

private:
    FlipLayout layout_;
    std::vector<std::uint64_t> words_;
    FlipRandom random_;
};

}  // namespace

std::vector<ValueCount> CountValues(std::span<const std::int64_t> differences)
{
    std::map<std::int64_t, std::uint64_t> counts;
    for (const std::int64_t d : differences) {
        ++counts[d];
    }
    std::vector<ValueCount> values;
    for (const auto& [value, count] : counts) {
        values.push_back({value, count});
    }
    return values;
}

std::uint64_t FlipsFor(double level)
{
    if (!(level > 0)) {
        return MaxFlips;
    }
    const double wanted = std::ceil(20.0 / level);
    return wanted >= static_cast<double>(MaxFlips) ? MaxFlips : std::max(MinFlips, static_cast<std::uint64_t>(wanted));
}

FlipSample::FlipSample(std::span<const std::int64_t> differences, std::uint64_t flips, std::uint64_t key, bool bounds)
    : pairs_(differences.size()), flips_(flips)
{
    std::int64_t sum = 0;
    for (const std::int64_t d : differences) {
        sum += d;
    }
    mean_ = pairs_ == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(pairs_);
    const std::vector<ValueCount> values = CountValues(differences);
    Drawer drawer(values, key);
    if (bounds) {
        means_.reserve(flips);
    }
    for (std::uint64_t b = 0; b < flips; ++b) {
        const Draw draw = drawer.Next();
        atMostZero_ += draw.Sum <= 0 ? 1 : 0;
        atLeastZero_ += draw.Sum >= 0 ? 1 : 0;
        if (draw.Flipped == 0) {
            ++empty_;
        } else if (bounds) {
            means_.push_back(static_cast<double>(draw.Sum) / static_cast<double>(draw.Flipped));
        }
    }
    std::sort(means_.begin(), means_.end());
}

std::uint64_t FlipSample::Threshold(double level) const
{
    const double limit = std::floor(level * static_cast<double>(flips_ + 1));
    return limit <= 0 ? 0 : static_cast<std::uint64_t>(limit);
}

double FlipSample::PValue() const
{
    const double p = 2.0 * static_cast<double>(std::min(AboveCount(), BelowCount())) / static_cast<double>(flips_ + 1);
    return std::min(1.0, p);
}

Bounds FlipSample::Interval(double level, double lowest, double highest) const
{
    // The lower bound is the smallest mean m the test of "above m" keeps:
    // 1 + empty + #{subset means <= m} above the threshold.
    const std::uint64_t threshold = Threshold(level / 2);
    Bounds bounds{lowest, highest};
    if (means_.size() + empty_ != flips_) {
        return bounds;  // made without its bounds
    }
    if (threshold > empty_ && threshold - empty_ <= means_.size()) {
        const std::size_t j = static_cast<std::size_t>(threshold - empty_);
        bounds.Low = means_[j - 1];
        bounds.High = means_[means_.size() - j];
    }
    return bounds;
}

bool FlipShowsAbove(std::span<const std::int64_t> differences, double level, std::uint64_t key)
{
    std::vector<ValueCount> values = CountValues(differences);
    std::erase_if(values, [](const ValueCount& v) { return v.Value == 0; });
    const std::uint64_t flips = FlipsFor(level);
    const double limit = std::floor(level * static_cast<double>(flips + 1));
    const std::uint64_t threshold = limit <= 0 ? 0 : static_cast<std::uint64_t>(limit);
    if (threshold == 0) {
        return false;
    }
    // The same draws a FlipSample of the nonzero differences makes; stops
    // once the draws at or below 0 are too many.
    Drawer drawer(values, key);
    std::uint64_t count = 1;
    for (std::uint64_t b = 0; b < flips; ++b) {
        if (drawer.Next().Sum <= 0 && ++count > threshold) {
            return false;
        }
    }
    return true;
}

}  // namespace flarvik::search
