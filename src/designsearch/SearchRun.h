#pragma once
// Running a search's rounds: each run exactly the START of its board that
// flarvik-batch makes with that seed and those settings, on any number of
// threads, with the same outcomes for every number.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "designsearch/Search.h"

namespace flarvik::search {

struct SearchProgress {
    int Stage = 1;
    int Round = 1;
    std::uint64_t RoundDone = 0;  // runs of the round done
    std::uint64_t RoundRuns = 0;  // runs of the round
    std::uint64_t Spent = 0;      // runs of the search before the round
    std::uint64_t MaxRuns = 0;
    std::size_t Candidates = 0;  // in the race this round
};

struct SearchControl {
    unsigned Threads = 1;
    // Now and then, on the calling thread.
    std::function<void(const SearchProgress&)> Progress;
    // Set from any thread to stop the search soon.
    const std::atomic<bool>* Cancel = nullptr;
    // Writing a folder: whether one that holds files may be replaced.
    bool Replace = false;
};

// Runs [first, end) of the round (in its order) into `outcomes`. Returns
// false when cancelled.
bool RunRoundPart(const DesignSearch& search, const RoundPlan& round, std::uint64_t first, std::uint64_t end,
                  std::vector<RunOutcome>& outcomes, const SearchControl& control = {});

// Runs the whole search here, round after round. Returns false when cancelled.
bool RunSearch(DesignSearch& search, const SearchControl& control = {});

}  // namespace flarvik::search
