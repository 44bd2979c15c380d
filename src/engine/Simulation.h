#pragma once
// Every piece of state of one independent simulation, owned in one place,
// for runs without the window (tests, benchmarks, the batch command), and
// the run taken one generation at a time with the totals kept in memory.

#include <cstdint>
#include <memory>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/Settings.h"
#include "engine/GenerationInput.h"
#include "engine/MoveState.h"
#include "engine/RunController.h"
#include "engine/extended/ExtendedMovement.h"
#include "platform/Random.h"

namespace flarvik {

// Large: keep it static or on the heap, one per simulation, never per
// generation.
struct Simulation {
    Simulation() = default;
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    flarvik::Settings Settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
    DistanceGrid ExitDistance{};
    MoveState Move{};
    RandomSource Random{};
    bool StopRequested = false;
    // The snapshot of the run started last by StartRun.
    RunSnapshot Snapshot{};
    // The field given to the run started last by StartRun; nullptr: the run
    // goes by ExitDistance.
    const DistanceGrid* GivenField = nullptr;
    // Set: runs use the extended movement with its parameters; none: the
    // classic movement.
    std::unique_ptr<ExtendedMovement> Extended;

    // The whole state, for a RunController.
    RunState State()
    {
        return {Settings, Cells, NextCells, ExitDistance, Move, Random, StopRequested, Extended.get()};
    }
};

// Chooses the movement of the runs started from now on.
void UseMovementModel(Simulation& sim, MovementModel model, const ExtendedParameters& parameters = {});

// Keeps the snapshot and begins a run as a press of START does (field, seed,
// fresh movement state), without a host. With `field`, as BeginRun.
void StartRun(Simulation& sim, const RunSnapshot& snapshot, std::uint32_t seed,
              const DistanceGrid* field = nullptr);

// The input of the next generation: spans and thresholds of sim.Settings now,
// the snapshot of the run started last.
inline GenerationInput GenerationInputOf(const Simulation& sim, CasualtySink* sink = nullptr)
{
    return ReadGenerationInput(sim.Settings, sim.Snapshot, sink);
}

// One generation of the run started last: fire, movement and accounting with
// the spans and thresholds of sim.Settings now. The running totals of
// `totals` go in and come out increased; totals.People is recomputed.
void RunGeneration(Simulation& sim, Totals& totals, CasualtySink* sink = nullptr);

}  // namespace flarvik
