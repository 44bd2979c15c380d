#pragma once
// Rooms for the extended movement's tests: a closed room of any size with
// openings cut into its frame, people placed by rule, and runs that count
// the rescues per opening.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "board/NewBoard.h"
#include "board/Settings.h"
#include "engine/RunObserver.h"
#include "engine/Simulation.h"
#include "engine/movement/extended/ExtendedMovement.h"

namespace flarvik::test {

// The extended movement's setting with `parameters`.
inline MovementSetting ExtendedSetting(const ExtendedParameters& parameters = {})
{
    MovementSetting setting{FindMovementModel("extended"), {}};
    setting.Parameters.Extended = parameters;
    return setting;
}

// The state of the extended movement `sim` runs with.
inline ExtendedState& ExtendedOf(Simulation& sim)
{
    return dynamic_cast<ExtendedMovement&>(sim.Movement.Current()).State();
}

// A simulation of a closed room of cols x rows visible cells using the
// extended movement with `parameters`, and fire that never changes
// (burning cells keep burning, none catch fire).
inline std::unique_ptr<Simulation> ExtendedRoom(int cols, int rows, const ExtendedParameters& parameters = {})
{
    auto sim = std::make_unique<Simulation>();
    SetDefaultSettings(sim->Settings);
    sim->Settings.SpanCols = cols + 2;
    sim->Settings.SpanRows = rows + 2;
    sim->Settings.FireLonelyBelow = 0;
    sim->Settings.FireCrowdAbove = 8;
    sim->Settings.FireBirthMin = 9;
    sim->Settings.FireBirthMax = 9;
    sim->Settings.BurnsToDeath = 100;
    NewBoard(sim->Cells, sim->NextCells, sim->Settings.SpanCols, sim->Settings.SpanRows);
    UseMovementModel(*sim, ExtendedSetting(parameters));
    return sim;
}

// Opens frame cells [i][j] for i in [i0, i1], j in [j0, j1] (grid indices).
inline void OpenFrame(Simulation& sim, int i0, int i1, int j0, int j1)
{
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            sim.Cells[i][j].Wall = WallNone;
}

// Puts `count` people at random on open, empty, not burning cells of the
// grid rectangle [i0, i1] x [j0, j1].
inline void Scatter(Simulation& sim, int count, int i0, int i1, int j0, int j1, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> col(i0, i1);
    std::uniform_int_distribution<int> row(j0, j1);
    while (count > 0) {
        const CellRef c = sim.Cells[col(rng)][row(rng)];
        if (c.Wall == WallNone && c.Person == 0 && c.Fire == 0) {
            c.Person = 1;
            --count;
        }
    }
}

// Counts rescues by the exit cell's column and row, and crushings.
class RescueCounter final : public CasualtySink {
public:
    void PersonCrushed(int, int) override { ++crushed; }
    void PersonDied(int, int) override { ++died; }
    void PersonRescued(int col, int row) override { rescues.push_back({col, row, generation}); }

    struct Rescue {
        int col, row;
        std::int32_t generation;
    };
    std::vector<Rescue> rescues;
    int crushed = 0;
    int died = 0;
    std::int32_t generation = 0;
};

// Starts a run with `seed` and runs generations until nobody is left or
// `limit` generations have run; returns the generations run.
inline std::int32_t RunUntilEmpty(Simulation& sim, std::uint32_t seed, std::int32_t limit, Totals& totals,
                                  RescueCounter* counter = nullptr)
{
    StartRun(sim, TakeSnapshot(sim.Settings), seed);
    for (std::int32_t g = 1; g <= limit; ++g) {
        if (counter != nullptr)
            counter->generation = g;
        RunGeneration(sim, totals, counter);
        if (totals.People == 0)
            return g;
    }
    return limit;
}

}  // namespace flarvik::test
