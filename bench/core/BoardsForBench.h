#pragma once
// The two 100 x 100 boards the core benchmarks run on, as whole simulations.

#include <cstdint>
#include <memory>
#include <random>

#include "board/NewBoard.h"
#include "board/Regions.h"
#include "engine/Simulation.h"
#include "support/BoardMakers.h"

namespace flarvik::bench {

inline constexpr int kSpan = 102;  // 100 x 100 visible cells

// Every simulation of the benchmarks starts on a page boundary, and a saved
// state is kept in one too, so a restore copies between addresses with the
// same offset within a page whatever the size of Simulation. Left to the
// heap, the two blocks could lie a few bytes apart modulo 4096, and the copy
// (part of every timed iteration) then ran three times slower through false
// store-to-load aliasing: a change of Simulation's size by a few bytes moved
// every timing by microseconds.
struct alignas(4096) BenchSimulation : Simulation {};
using SimulationPtr = std::unique_ptr<BenchSimulation>;

inline SimulationPtr NewSimulation()
{
    return std::make_unique<BenchSimulation>();
}

inline RunSnapshot BenchSnapshot()
{
    RunSnapshot s;
    s.BurnsToDeath = 5;
    s.ExitSeekPercent = 50;
    s.GroupEffect = true;
    return s;
}

// (a) Open floor, a ten-cell exit in the middle of each side, 30 % of the
// interior burning and 2,000 people on distinct interior cells, placed at
// random from `seed`.
inline SimulationPtr OpenFloor(std::uint32_t seed)
{
    auto sim = NewSimulation();
    SetDefaultSettings(sim->Settings);
    sim->Settings.SpanCols = kSpan;
    sim->Settings.SpanRows = kSpan;
    NewBoard(sim->Cells, sim->NextCells, kSpan, kSpan);
    for (int k = 46; k < 56; ++k) {
        sim->Cells[k][1].Wall = WallNone;
        sim->Cells[k][kSpan - 2].Wall = WallNone;
        sim->Cells[1][k].Wall = WallNone;
        sim->Cells[kSpan - 2][k].Wall = WallNone;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pos(2, kSpan - 3);
    const int interior = (kSpan - 4) * (kSpan - 4);
    for (int burning = 0; burning < interior * 3 / 10;) {
        const CellRef c = sim->Cells[pos(rng)][pos(rng)];
        if (c.Fire == 0) {
            c.Fire = 1;
            ++burning;
        }
    }
    for (int people = 0; people < 2000;) {
        const CellRef c = sim->Cells[pos(rng)][pos(rng)];
        if (c.Person == 0) {
            c.Person = 1;
            ++people;
        }
    }
    StartRun(*sim, BenchSnapshot(), 1u);
    return sim;
}

// (b) The serpentine of one-cell corridors with its one exit, a person on
// a quarter of the corridor cells, chosen at random from `seed`, and no fire.
inline SimulationPtr Serpentine(std::uint32_t seed)
{
    auto sim = NewSimulation();
    SetDefaultSettings(sim->Settings);
    sim->Settings.SpanCols = kSpan;
    sim->Settings.SpanRows = kSpan;
    test::BuildSerpentine(sim->Cells, sim->NextCells, kSpan, kSpan);
    std::mt19937 rng(seed);
    std::bernoulli_distribution quarter(0.25);
    for (int i = 2; i <= kSpan - 3; ++i) {
        for (int j = 2; j <= kSpan - 3; ++j) {
            if (test::OnOpenInterior(sim->Cells, i, j, kSpan, kSpan) && quarter(rng)) {
                sim->Cells[i][j].Person = 1;
            }
        }
    }
    StartRun(*sim, BenchSnapshot(), 1u);
    return sim;
}

// (c) The crowd: the open floor with an exit of one cell in the middle of
// each side instead of ten, so that people queue at the exits.
inline SimulationPtr CrowdFloor(std::uint32_t seed)
{
    auto sim = OpenFloor(seed);
    for (int k = 46; k < 56; ++k) {
        if (k == 51)
            continue;
        sim->Cells[k][1].Wall = WallSolid;
        sim->Cells[k][kSpan - 2].Wall = WallSolid;
        sim->Cells[1][k].Wall = WallSolid;
        sim->Cells[kSpan - 2][k].Wall = WallSolid;
    }
    StartRun(*sim, BenchSnapshot(), 1u);
    return sim;
}

// The parts of a simulation a generation changes, for restoring between
// iterations. The movement's exit preferences depend only on the exit field,
// which all variants of a board share, so they stay in the simulation.
struct SavedState {
    SimulationPtr saved = NewSimulation();

    explicit SavedState(const Simulation& sim)
    {
        saved->Cells = sim.Cells;
        saved->NextCells = sim.NextCells;
        saved->Move.MoveIntent = sim.Move.MoveIntent;
        saved->Move.ChosenStep = sim.Move.ChosenStep;
        saved->Random = sim.Random;
    }
    void RestoreInto(Simulation& sim) const
    {
        sim.Cells = saved->Cells;
        sim.NextCells = saved->NextCells;
        sim.Move.MoveIntent = saved->Move.MoveIntent;
        sim.Move.ChosenStep = saved->Move.ChosenStep;
        sim.Random = saved->Random;
    }
};

}  // namespace flarvik::bench
