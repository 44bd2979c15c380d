#pragma once
// A run without the window: the settings snapshot, the exit-distance field
// computed once, the seeded random source and the generation sequence with
// its accounting. The window wraps this object and reads and writes the
// totals through its text fields between the phases.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/Settings.h"
#include "engine/MoveState.h"
#include "platform/Random.h"

namespace flarvik {

// The people settings a run keeps from its start; the fire thresholds and
// the spans are not copied, they are read afresh every generation.
struct RunSnapshot {
    std::int32_t BurnsToDeath = 0;
    std::int32_t ExitSeekPercent = 0;
    bool GroupEffect = false;
};

RunSnapshot TakeSnapshot(const Settings& settings);

// The four statistics: people left after a generation (recomputed every
// generation) and the running totals of the dead, the crushed and the rescued.
struct Totals {
    std::int32_t people = 0;
    std::int32_t dead = 0;
    std::int32_t crushed = 0;
    std::int32_t rescued = 0;
};

// Over the frame and the interior, column by column, and for each cell in
// this order: a person whose counter exceeds burnsToDeath dies (dead + 1);
// a person on the frame is rescued (rescued + 1); a person left is counted.
// `people` is added to, so the caller starts it at 0.
void CountCasualties(CellGrid& cells, int spanCols, int spanRows, std::int32_t burnsToDeath,
                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued);

// The state a run works on, all owned by the caller.
class Run {
public:
    Run(CellGrid& cells, CellGrid& nextCells, DistanceGrid& exitDistance, MoveState& move,
        RandomSource& random)
        : cells_(cells), nextCells_(nextCells), exitDistance_(exitDistance), move_(move),
          random_(random)
    {
    }

    // Keeps the snapshot, computes the exit-distance field from the current
    // walls and spans, seeds the random source (state := seed, one draw
    // discarded) and starts a fresh MoveState.
    void Start(const RunSnapshot& snapshot, const Settings& settings, std::uint32_t seed);

    // The three phases of one generation, in this order. Spans and fire
    // thresholds come from `settings` at every call, so the board and the
    // settings may change between generations.
    void AdvanceFirePhase(const Settings& settings);
    void MovePhase(const Settings& settings, std::int32_t& crushed);
    void AccountPhase(const Settings& settings, std::int32_t& people, std::int32_t& dead,
                      std::int32_t& rescued);

    // A whole generation: the running totals of `totals` go in and come out
    // increased; totals.people is recomputed.
    void Generation(const Settings& settings, Totals& totals);

    const RunSnapshot& Snapshot() const { return snapshot_; }

private:
    CellGrid& cells_;
    CellGrid& nextCells_;
    DistanceGrid& exitDistance_;
    MoveState& move_;
    RandomSource& random_;
    RunSnapshot snapshot_{};
};

// Owns every piece of state of one independent simulation; for headless runs
// (tests, the batch command). Large: keep it static or on the heap, one per
// simulation, never per generation.
struct Simulation {
    Simulation() = default;
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    Settings settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
    DistanceGrid ExitDistance{};
    MoveState Move{};
    RandomSource Random{};
    Run run{Cells, NextCells, ExitDistance, Move, Random};
};

}  // namespace flarvik
