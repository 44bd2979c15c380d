// The paired sign-flip test and its interval on whole-number differences
// that are mostly zeros and small integers.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "designsearch/FlipRandom.h"
#include "designsearch/SignFlip.h"

namespace flarvik::search {
namespace {

std::vector<std::int64_t> Repeated(std::initializer_list<std::pair<std::int64_t, int>> counts)
{
    std::vector<std::int64_t> values;
    for (const auto& [value, count] : counts) {
        values.insert(values.end(), static_cast<std::size_t>(count), value);
    }
    return values;
}

TEST(SignFlip, NoDifferenceGivesAnIntervalOfZeroAndNoVerdict)
{
    const FlipSample sample(Repeated({{0, 50}}), 9999, 1);
    EXPECT_EQ(sample.Mean(), 0);
    EXPECT_EQ(sample.PValue(), 1);
    const Bounds b = sample.Interval(0.05, -10, 10);
    EXPECT_EQ(b.Low, 0);
    EXPECT_EQ(b.High, 0);
    EXPECT_FALSE(sample.ShowsAbove(0.025));
    EXPECT_FALSE(FlipShowsAbove(Repeated({{0, 50}}), 0.025, 1));
}

TEST(SignFlip, BoundsStayWithinTheDifferencesWhereANormalIntervalCrossesZero)
{
    // 37 zeros and three runs with one death fewer: Student's t gives
    // 0.075 +- 0.085, below zero; no candidate can be worse on these runs.
    const std::vector<std::int64_t> few = Repeated({{0, 37}, {1, 3}});
    const FlipSample sample(few, 19999, 7);
    const Bounds b = sample.Interval(0.05, -20, 20);
    EXPECT_GE(b.Low, 0);
    EXPECT_LE(b.High, 1);
    EXPECT_GT(b.High, sample.Mean());
    EXPECT_FALSE(sample.ShowsAbove(0.025));  // three of forty cannot show it
    // Twelve of forty can.
    const FlipSample more(Repeated({{0, 28}, {1, 12}}), 19999, 7);
    EXPECT_GT(more.Interval(0.05, -20, 20).Low, 0);
    EXPECT_TRUE(more.ShowsAbove(0.025));
}

TEST(SignFlip, TooFewPairsLeaveTheSideUnbounded)
{
    const FlipSample sample(Repeated({{2, 3}}), 9999, 3);
    const Bounds b = sample.Interval(0.05, -20, 20);  // 2^-3 per side: nothing can be rejected
    EXPECT_EQ(b.Low, -20);
    EXPECT_EQ(b.High, 20);
}

TEST(SignFlip, TheIntervalExcludesZeroExactlyWhenTheTestRejects)
{
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::int64_t> d(static_cast<std::size_t>(5 + random() % 60));
        std::discrete_distribution<int> pick({6, 2, 2, 1, 1});
        const std::int64_t values[] = {0, 1, -1, 2, 3};
        for (auto& x : d) {
            x = values[pick(random)] * (trial % 3 == 0 ? -1 : 1);
        }
        const FlipSample sample(d, 4999, static_cast<std::uint64_t>(trial));
        for (const double level : {0.2, 0.05, 0.01, 0.002}) {
            const Bounds b = sample.Interval(level, -10, 10);
            EXPECT_EQ(b.Low > 0 || b.High < 0, sample.ShowsAbove(level / 2) || sample.ShowsBelow(level / 2))
                << "trial " << trial << " level " << level;
            EXPECT_EQ(b.Low > 0 || b.High < 0, sample.PValue() <= level + 1e-12) << "trial " << trial;
            EXPECT_LE(b.Low, sample.Mean());
            EXPECT_GE(b.High, sample.Mean());
        }
    }
}

TEST(SignFlip, UnderNoDifferenceTheTestRejectsAtMostItsLevel)
{
    // Symmetric zero-heavy differences: the test's own null.
    std::mt19937_64 random(5);
    std::discrete_distribution<int> pick({10, 2, 2, 1, 1});
    const std::int64_t values[] = {0, 1, -1, 2, -2};
    int rejected = 0;
    constexpr int Trials = 2000;
    for (int trial = 0; trial < Trials; ++trial) {
        std::vector<std::int64_t> d(30);
        for (auto& x : d) {
            x = values[pick(random)];
        }
        rejected += FlipShowsAbove(d, 0.05, MixKey({9, static_cast<std::uint64_t>(trial)})) ? 1 : 0;
    }
    // At most 5 %, give or take three standard errors.
    EXPECT_LE(rejected, Trials * 0.05 + 3 * std::sqrt(Trials * 0.05 * 0.95));
}

TEST(SignFlip, TheIntervalCoversTheMeanOfSkewedSmallCounts)
{
    // Differences of two Poisson counts shifted: a mean of 0.4, mostly 0
    // and +-1; the interval holds it in about 95 % of the studies.
    std::mt19937_64 random(3);
    std::poisson_distribution<int> a(0.9);
    std::poisson_distribution<int> b(0.5);
    int covered = 0;
    constexpr int Trials = 400;
    for (int trial = 0; trial < Trials; ++trial) {
        std::vector<std::int64_t> d(60);
        for (auto& x : d) {
            x = a(random) - b(random);
        }
        const Bounds bounds = FlipSample(d, 1999, static_cast<std::uint64_t>(trial)).Interval(0.05, -20, 20);
        covered += bounds.Low <= 0.4 && 0.4 <= bounds.High ? 1 : 0;
    }
    EXPECT_GE(covered, Trials * 0.92);
}

TEST(SignFlip, TheSameKeyGivesTheSameDraws)
{
    const std::vector<std::int64_t> d = Repeated({{0, 20}, {1, 6}, {-1, 2}, {3, 1}});
    const FlipSample one(d, 9999, 42);
    const FlipSample two(d, 9999, 42);
    EXPECT_EQ(one.Interval(0.01, -5, 5).Low, two.Interval(0.01, -5, 5).Low);
    EXPECT_EQ(one.PValue(), two.PValue());
    EXPECT_EQ(FlipShowsAbove(d, 0.01, 5), FlipShowsAbove(d, 0.01, 5));
    EXPECT_EQ(FlipsFor(0.05), 9999u);
    EXPECT_EQ(FlipsFor(1e-4), 200000u);
}

}  // namespace
}  // namespace flarvik::search
