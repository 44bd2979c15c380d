#pragma once
// The race: sequential elimination by paired tests. After each round every
// candidate still in the race has run the same seeds; the one with the best
// mean is the current best, and a candidate whose paired sign-flip test
// shows it worse than the current best leaves the race. The error of ever
// dropping the truly best candidate is spent over the rounds and the
// comparisons (Bonferroni): round r of a race of k candidates tests each
// comparison one-sided at alpha * 6 / (pi^2 r^2) / (k - 1), and the rounds'
// levels add up to alpha at most. So with probability at least 1 - alpha
// the best candidate is still in the race when it ends (docs/search.md).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flarvik::search {

// The one-sided level of each comparison in round `round` (from 1) of a race
// of `candidates` candidates whose error is `alpha`.
double RaceLevel(double alpha, int round, std::size_t candidates);

struct RaceLook {
    std::size_t Best = 0;       // index of the current best
    std::vector<bool> Dropped;  // by index
};

// One look: `scores[i]` are candidate i's scores (larger better) on the
// same runs, `ids[i]` its number (which keys its test's random flips).
// The best is the largest sum, the lowest index among equal ones.
RaceLook LookAtRace(std::span<const std::vector<std::int64_t>> scores, std::span<const int> ids, double level,
                    std::uint64_t key, unsigned threads = 1);

}  // namespace flarvik::search
