#pragma once
// Every piece of state of one independent simulation, owned in one place,
// for runs without the window (tests, benchmarks, the batch command), and
// the run taken one generation at a time with the totals kept in memory.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/Settings.h"
#include "engine/GenerationInput.h"
#include "engine/MoveState.h"
#include "engine/RunController.h"
#include "engine/movement/ChosenMovement.h"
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
    // The classic movement's state and random source.
    MoveState Move{};
    RandomSource Random{};
    bool StopRequested = false;
    // The snapshot of the run started last by StartRun.
    RunSnapshot Snapshot{};
    // The movement model of the runs, the classic one unless chosen.
    ChosenMovement Movement{{Move, Random}};

    // The whole state, for a RunController.
    RunState State() { return {Settings, Cells, NextCells, ExitDistance, Movement, StopRequested}; }
};

// Chooses the movement model and parameters of the runs started from now on.
inline void UseMovementModel(Simulation& sim, const MovementSetting& setting)
{
    sim.Movement.Choose(setting);
}

// Keeps the snapshot and begins a run as a press of START does (field,
// movement started with `seed`), without a host. With `field`, as BeginRun.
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
inline void RunGeneration(Simulation& sim, Totals& totals, CasualtySink* sink = nullptr)
{
    RunGenerationSequence(sim.Cells, sim.NextCells, sim.Movement.Current(), GenerationInputOf(sim, sink), totals);
}

}  // namespace flarvik
