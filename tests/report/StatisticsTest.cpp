// Means, spreads, nearest-rank percentiles, confidence intervals and bins.

#include <gtest/gtest.h>

#include <vector>

#include "report/Statistics.h"

namespace flarvik::report {
namespace {

// Checks the numeric helpers on inputs small enough to work out by hand. The mean and the sample
// deviation come first, then percentiles and Student quantiles, then the confidence interval that
// combines mean, deviation and quantile, and last the bins of whole numbers. The calls depend on
// nothing but their arguments, so the order of the tests does not matter. Empty and single-value
// input is covered where a division by n or n - 1 would otherwise break down.
TEST(Statistics, MeanAndSampleSd)
{
    const std::vector<double> values{2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_DOUBLE_EQ(Mean(values), 5);
    // The squared deviations add up to 32; divided by 7 and not 8 the root is 2.138, where
    // dividing by 8 would give exactly 2.
    EXPECT_NEAR(SampleSd(values), 2.138089935, 1e-9);
    // One value has no spread to estimate, and n - 1 would be a division by zero; the result is
    // defined as 0.
    EXPECT_EQ(SampleSd(std::vector<double>{3}), 0);
    EXPECT_EQ(Mean(std::vector<double>{}), 0);
}

TEST(Statistics, NearestRankPercentiles)
{
    const std::vector<double> twenty{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    struct Case {
        std::vector<double> sorted;
        double p;
        double expected;
    };
    // The values must already be sorted. The result is one of them and never an average: the 50th
    // percentile of 10, 20, 30, 40 has rank 2 and is 20, not 25.
    const Case cases[] = {
        {twenty, 5, 1},       // rank ceil(1.0) = 1, not 2 through rounding error
        {twenty, 95, 19},     // rank 19
        {twenty, 100, 20},
        {{4}, 5, 4},          // one run: every percentile is that run
        {{1, 2, 3}, 5, 1},    // rank ceil(0.15) = 1
        {{1, 2, 3}, 95, 3},   // rank ceil(2.85) = 3
        {{10, 20, 30, 40}, 50, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestRankPercentile(c.sorted, c.p), c.expected) << "p" << c.p << " of " << c.sorted.size();
    }
}

TEST(Statistics, StudentQuantilesFromTableAndExpansion)
{
    // The argument is the degrees of freedom, one less than the number of values. The quantile
    // falls towards the normal distribution's 1.960 as it grows.
    EXPECT_NEAR(StudentT975(1), 12.706, 1e-3);
    EXPECT_NEAR(StudentT975(3), 3.182, 1e-3);
    EXPECT_NEAR(StudentT975(30), 2.042, 1e-3);
    EXPECT_NEAR(StudentT975(40), 2.021, 2e-3);
    EXPECT_NEAR(StudentT975(120), 1.980, 1e-3);
    EXPECT_NEAR(StudentT975(100000), 1.960, 1e-3);
}

TEST(Statistics, ConfidenceIntervalOfMean)
{
    const MeanInterval five = MeanWithConfidence95(std::vector<double>{10, 12, 14, 16, 18});
    EXPECT_EQ(five.count, 5);
    EXPECT_DOUBLE_EQ(five.mean, 14);
    // sd = sqrt(10), t(4) = 2.776: half width 2.776 * sqrt(10) / sqrt(5) = 3.926
    EXPECT_NEAR(five.high - five.mean, 3.926, 1e-3);
    EXPECT_NEAR(five.mean - five.low, 3.926, 1e-3);

    // With a single value the interval shrinks to that value; count tells it apart from a truly
    // narrow one.
    const MeanInterval one = MeanWithConfidence95(std::vector<double>{7});
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.low, 7);
    EXPECT_EQ(one.high, 7);
    EXPECT_EQ(MeanWithConfidence95(std::vector<double>{}).count, 0);
}

TEST(Statistics, WholeNumberBins)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> values;
        int maxBins;
        std::int64_t first;
        std::int64_t width;
        std::vector<std::int64_t> counts;
    };
    // The start is a multiple of the width, and that can cost a bin. For 9 and 12 in at most 2
    // bins, width 2 would start at 8 and need 3 bins, so the width goes to 5 with bins 5 to 9 and
    // 10 to 14. Width 3 would have fitted but is not chosen.
    const Case cases[] = {
        {"every value its bin", {3, 5, 5, 4}, 20, 3, 1, {1, 1, 2}},
        {"one value", {9, 9, 9}, 20, 9, 1, {3}},
        {"width 2 from an even start", {1, 2, 3, 4, 5}, 3, 0, 2, {1, 2, 2}},
        {"width 5", {0, 4, 5, 12, 19}, 4, 0, 5, {2, 1, 1, 1}},
        {"start on a multiple of the width", {9, 11}, 2, 8, 2, {1, 1}},
        {"alignment needs a wider bin", {9, 12}, 2, 5, 5, {1, 1}},
        {"width 20 for a wide spread", {0, 399}, 20, 0, 20, [] {
             // The 18 bins between the two values stay in the result with a count of 0.
             std::vector<std::int64_t> c(20, 0);
             c.front() = 1;
             c.back() = 1;
             return c;
         }()},
    };
    for (const Case& c : cases) {
        const IntegerBins bins = BinWholeNumbers(c.values, c.maxBins);
        EXPECT_EQ(bins.first, c.first) << c.name;
        EXPECT_EQ(bins.width, c.width) << c.name;
        EXPECT_EQ(bins.counts, c.counts) << c.name;
        // The limit must hold after the start has been aligned, too.
        EXPECT_LE(static_cast<int>(bins.counts.size()), c.maxBins) << c.name;
    }
    EXPECT_TRUE(BinWholeNumbers(std::vector<std::int64_t>{}, 10).counts.empty());
}

}  // namespace
}  // namespace flarvik::report
