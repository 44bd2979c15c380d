/*
 * Makes one elimination look at a race: picks the leader by sum, then tests every other candidate
 * against it, on several threads if asked.
 */
#include "designsearch/Racing.h"

#include <atomic>
#include <numbers>
#include <numeric>

#include "designsearch/FlipRandom.h"
#include "designsearch/SignFlip.h"
#include "platform/JoiningThread.h"
#include "study/WorkerThreads.h"

namespace flarvik::search {

double RaceLevel(double alpha, int round, std::size_t candidates)
{
    const double r = static_cast<double>(round);
    // With alpha 0.05 and 3 candidates, round 1 spends 0.0304, or 0.0152 for each of 2
    // comparisons; round 2 has a quarter of that.
    const double spent = alpha * 6.0 / (std::numbers::pi * std::numbers::pi * r * r);
    // Without the guard, one candidate would divide by zero and none would wrap around.
    return candidates <= 1 ? spent : spent / static_cast<double>(candidates - 1);
}

RaceLook LookAtRace(std::span<const std::vector<std::int64_t>> scores, std::span<const int> ids, double level,
                    std::uint64_t key, unsigned threads)
{
    RaceLook look;
    look.Dropped.assign(scores.size(), false);
    if (scores.empty()) {
        return look;
    }
    std::vector<std::int64_t> sums(scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        sums[i] = std::accumulate(scores[i].begin(), scores[i].end(), std::int64_t{0});
        if (sums[i] > sums[look.Best]) {
            look.Best = i;
        }
    }
    const std::vector<std::int64_t>& best = scores[look.Best];
    std::atomic<std::size_t> next{0};
    // Workers write neighbouring entries at the same time. The elements of a vector<bool> share
    // bytes, so that would be a data race; chars are separate.
    std::vector<char> dropped(scores.size(), 0);
    const auto work = [&](unsigned) {
        std::vector<std::int64_t> differences(best.size());
        for (std::size_t i; (i = next.fetch_add(1)) < scores.size();) {
            // Equal sums leave differences that add up to zero, which cannot speak for the leader.
            if (i == look.Best || sums[i] == sums[look.Best]) {
                continue;
            }
            for (std::size_t s = 0; s < best.size(); ++s) {
                differences[s] = best[s] - scores[i][s];
            }
            // Keyed by ids rather than by thread or position, so the thread count does not change
            // the flips.
            const std::uint64_t pairKey =
                MixKey({key, static_cast<std::uint64_t>(ids[look.Best]), static_cast<std::uint64_t>(ids[i])});
            dropped[i] = FlipShowsAbove(differences, level, pairKey) ? 1 : 0;
        }
    };
    {
        std::vector<JoiningThread> workers;
        if (threads <= 1 || StartWorkers(workers, threads, work) == 0) {
            work(0);
        }
    }
    for (std::size_t i = 0; i < scores.size(); ++i) {
        look.Dropped[i] = dropped[i] != 0;
    }
    return look;
}

}  // namespace flarvik::search
