// Exact figures from value counts: the summary of known sets, and counts
// added in parts giving the same bits as counts added whole.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "study/ValueCounts.h"

namespace flarvik {
namespace {

// Feeds known values into ValueCounts and checks the figures that come out, on paper for small
// sets and against a second set of counts for a large one. Values go in through Add, whole sets
// are joined with Merge, and Summary and Percentile read the result. Neither the order of adding
// nor the split into parts may change a figure.
ValueCounts CountsOf(const std::vector<std::int32_t>& values)
{
    ValueCounts counts;
    for (const auto v : values) {
        counts.Add(v);
    }
    return counts;
}

TEST(ValueCounts, SummaryOfAKnownSet)
{
    // 1..20: mean 10.5, sample sd sqrt(35), p5 rank 1, p95 rank 19.
    std::vector<std::int32_t> values;
    // Added from the largest down, so the percentiles cannot come out right by input order alone.
    for (int v = 20; v >= 1; --v) {
        values.push_back(v);
    }
    const ValueSummary s = CountsOf(values).Summary();
    EXPECT_DOUBLE_EQ(s.Mean, 10.5);
    // The squared distances from 10.5 add up to 665, and 665 / 19 is 35.
    EXPECT_DOUBLE_EQ(s.Sd, std::sqrt(35.0));
    EXPECT_EQ(s.Min, 1);
    EXPECT_EQ(s.Max, 20);
    EXPECT_EQ(s.P5, 1);
    EXPECT_EQ(s.P95, 19);
}

// A sample deviation divides by one less than the count, here 0, so a single value needs its own
// answer of 0.
TEST(ValueCounts, OneValueHasNoSpread)
{
    const ValueSummary s = CountsOf({-7}).Summary();
    EXPECT_EQ(s.Mean, -7);
    EXPECT_EQ(s.Sd, 0);
    EXPECT_EQ(s.P5, -7);
    EXPECT_EQ(s.P95, -7);
}

TEST(ValueCounts, NearestRankPercentiles)
{
    // Ten values: p5 is the 1st, p95 the 10th; 21 values: the 2nd and the 20th.
    const ValueCounts ten = CountsOf({5, 1, 4, 2, 3, 10, 9, 8, 7, 6});
    // The rank is rounded up: 5 % of 10 is 0.5, which gives rank 1, and 95 % is 9.5, which gives
    // rank 10.
    EXPECT_EQ(ten.Percentile(5), 1);
    EXPECT_EQ(ten.Percentile(95), 10);
    EXPECT_EQ(ten.Percentile(50), 5);
    std::vector<std::int32_t> values;
    for (int v = 1; v <= 21; ++v) {
        values.push_back(v * 10);
    }
    const ValueCounts twentyOne = CountsOf(values);
    EXPECT_EQ(twentyOne.Percentile(5), 20);
    EXPECT_EQ(twentyOne.Percentile(95), 200);
}

TEST(ValueCounts, PartsMergedEqualTheWholeToTheBit)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> value(-300, 2000);
    ValueCounts whole;
    std::vector<ValueCounts> parts(5);
    for (int k = 0; k < 5000; ++k) {
        const std::int32_t v = value(random);
        whole.Add(v);
        // Neighbouring values go to different parts, and the parts are merged last to first, so
        // the order differs from that of the whole.
        parts[static_cast<std::size_t>(k * 7 % 5)].Add(v);
    }
    ValueCounts merged;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        merged.Merge(*it);
    }
    const ValueSummary a = whole.Summary();
    const ValueSummary b = merged.Summary();
    EXPECT_EQ(a.Mean, b.Mean);
    EXPECT_EQ(a.Sd, b.Sd);
    EXPECT_EQ(a.Min, b.Min);
    EXPECT_EQ(a.Max, b.Max);
    EXPECT_EQ(a.P5, b.P5);
    EXPECT_EQ(a.P95, b.P95);
    EXPECT_EQ(whole.Total(), merged.Total());
}

TEST(ValueCounts, ExtremeValuesDoNotOverflow)
{
    ValueCounts counts;
    // The squares of these four values add up to more than a signed 64-bit sum can hold. The mean
    // lies 0.25 below the maximum, the squared distances add up to 0.75, and 0.75 / 3 has the root
    // 0.5.
    counts.Add(INT32_MAX, 3);
    counts.Add(INT32_MAX - 1, 1);
    const ValueSummary s = counts.Summary();
    EXPECT_EQ(s.Max, INT32_MAX);
    EXPECT_EQ(s.Min, INT32_MAX - 1);
    EXPECT_DOUBLE_EQ(s.Sd, 0.5);
}

}  // namespace
}  // namespace flarvik
