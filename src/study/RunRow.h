#pragma once
// The figures of one run of a study: one row of runs.csv.

#include <cstdint>
#include <vector>

namespace flarvik {

struct RunRow {
    int Setting = 0;         // from 1
    std::uint32_t Run = 0;   // from 1 within its setting
    std::uint32_t Seed = 0;
    std::int32_t PeopleStart = 0;     // on the open interior cells before the first generation
    std::int32_t PeopleOffFloor = 0;  // on the frame or on walls then: the first generation removes them
    std::int32_t Dead = 0;         // the four statistics after the last generation
    std::int32_t Crushed = 0;
    std::int32_t Rescued = 0;
    std::int32_t Left = 0;
    // Generations from 1; 0 stands for never (an empty field).
    std::int32_t EvacuationTime = 0;  // the generation of the last rescue
    std::int32_t Rescued50 = 0;       // first generation with 2 * rescued >= peopleStart
    std::int32_t Rescued90 = 0;       // first generation with 10 * rescued >= 9 * peopleStart
    std::int32_t Cleared = 0;         // first generation after which nobody is left
    std::vector<std::int32_t> ExitRescues;  // one per exit, in exit order
    std::vector<std::int32_t> ExitPeakFlow;  // the most rescues through each exit in one generation
    // The first generation fire burned on each exit or next to it, 0 never.
    std::vector<std::int32_t> ExitFireReached;

    // Cut off: the run ended with people still on the board, so its
    // evacuation time is not the time everybody got out.
    bool Censored() const { return Left > 0; }

    bool operator==(const RunRow&) const = default;
};

}  // namespace flarvik
