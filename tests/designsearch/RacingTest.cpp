// The race's levels and its looks on made-up scores.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "designsearch/FlipRandom.h"
#include "designsearch/Racing.h"

namespace flarvik::search {
namespace {

TEST(Racing, TheRoundsSpendAtMostAlphaOverAllComparisons)
{
    double spent = 0;
    for (int round = 1; round <= 100000; ++round) {
        spent += RaceLevel(0.05, round, 11) * 10;
    }
    EXPECT_LE(spent, 0.05);
    EXPECT_GT(spent, 0.0499);
    EXPECT_DOUBLE_EQ(RaceLevel(0.05, 1, 11), 0.05 * 6 / (std::numbers::pi * std::numbers::pi) / 10);
    EXPECT_DOUBLE_EQ(RaceLevel(0.05, 2, 2), 0.05 * 6 / (std::numbers::pi * std::numbers::pi) / 4);
}

TEST(Racing, ALookDropsTheClearLosersAndKeepsTheBestAndItsEquals)
{
    std::vector<std::vector<std::int64_t>> scores(4, std::vector<std::int64_t>(40, 0));
    for (int s = 0; s < 40; ++s) {
        scores[1][s] = -(s % 7 == 0 ? 1 : 0);                 // a death now and then
        scores[0][s] = -3 - (s % 5 == 0 ? 1 : 0);             // three deaths more, always
        scores[3][s] = scores[1][s];                          // as good as the best
        scores[2][s] = scores[1][s] - (s % 10 == 3 ? 1 : 0);  // worse on four runs: not shown by them
    }
    const int ids[] = {10, 11, 12, 13};
    const RaceLook look = LookAtRace(scores, ids, RaceLevel(0.05, 1, 4), 1);
    EXPECT_EQ(look.Best, 1u);  // the lowest of the two equal ones
    EXPECT_EQ(look.Dropped, (std::vector<bool>{true, false, false, false}));
    // The same on threads.
    EXPECT_EQ(LookAtRace(scores, ids, RaceLevel(0.05, 1, 4), 1, 3).Dropped, look.Dropped);
}

// Races of made-up candidates with the search's doubling rounds: whatever
// the others do, the best one is dropped in at most alpha of them.
TEST(Racing, TheBestStaysInTheRaceWithProbabilityOneMinusAlpha)
{
    std::mt19937_64 random(17);
    constexpr int Races = 200;
    constexpr int Candidates = 8;
    int bestDropped = 0;
    for (int race = 0; race < Races; ++race) {
        // Candidate 0 is the best by a margin too small to separate it from
        // candidate 1 within the race; the rest are equal to candidate 1.
        std::vector<std::vector<std::int64_t>> all(Candidates);
        std::vector<int> alive(Candidates);
        for (int i = 0; i < Candidates; ++i) {
            alive[i] = i;
        }
        bool dropped = false;
        for (int round = 1, runs = 20; round <= 6 && alive.size() > 1 && !dropped; ++round, runs *= 2) {
            for (int i = 0; i < Candidates; ++i) {
                std::poisson_distribution<int> deaths(i == 0 ? 1.9 : 2.0);
                while (static_cast<int>(all[i].size()) < runs) {
                    all[i].push_back(-deaths(random));
                }
            }
            std::vector<std::vector<std::int64_t>> scores;
            for (const int i : alive) {
                scores.push_back(all[i]);
            }
            const RaceLook look =
                LookAtRace(scores, alive, RaceLevel(0.05, round, Candidates),
                           MixKey({static_cast<std::uint64_t>(race), static_cast<std::uint64_t>(round)}));
            std::vector<int> left;
            for (std::size_t k = 0; k < alive.size(); ++k) {
                if (look.Dropped[k]) {
                    dropped = dropped || alive[k] == 0;
                } else {
                    left.push_back(alive[k]);
                }
            }
            alive = left;
        }
        bestDropped += dropped ? 1 : 0;
    }
    EXPECT_LE(bestDropped, Races * 0.05 + 3 * std::sqrt(Races * 0.05 * 0.95));
}

}  // namespace
}  // namespace flarvik::search
