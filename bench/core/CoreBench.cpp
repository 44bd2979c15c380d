// Timings of one generation and its phases on the two benchmark boards, and
// of the exit-distance field by breadth-first search and by the plain
// layered relaxation. Every timed iteration starts from the same saved
// state; BM_Restore times that restoring alone, to be subtracted.

#include <benchmark/benchmark.h>

#include <memory>

#include "BoardsForBench.h"
#include "board/ExitDistance.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "support/LayeredRelaxation.h"

namespace flarvik::bench {
namespace {

using BoardMaker = std::unique_ptr<Simulation> (*)();

BoardMaker Board(const benchmark::State& state)
{
    return state.range(0) == 0 ? &OpenFloor : &Serpentine;
}

const char* BoardName(const benchmark::State& state)
{
    return state.range(0) == 0 ? "open floor" : "serpentine";
}

void BM_Restore(benchmark::State& state)
{
    auto sim = Board(state)();
    auto saved = std::make_unique<SavedState>(*sim);
    for (auto _ : state) {
        saved->RestoreInto(*sim);
        benchmark::DoNotOptimize(sim->Cells[50][50]);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_AdvanceFire(benchmark::State& state)
{
    auto sim = Board(state)();
    auto saved = std::make_unique<SavedState>(*sim);
    for (auto _ : state) {
        saved->RestoreInto(*sim);
        AdvanceFire(sim->Cells, sim->NextCells, sim->settings);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_MoveEvacuees(benchmark::State& state)
{
    auto sim = Board(state)();
    // Movement starts where the fire phase leaves it: NextCells.Person empty.
    AdvanceFire(sim->Cells, sim->NextCells, sim->settings);
    auto saved = std::make_unique<SavedState>(*sim);
    const MoveParams params{kSpan, kSpan, sim->run.Snapshot().ExitSeekPercent,
                            sim->run.Snapshot().GroupEffect};
    for (auto _ : state) {
        saved->RestoreInto(*sim);
        std::int32_t crushed = 0;
        MoveEvacuees(sim->Cells, sim->NextCells, sim->ExitDistance, sim->Move, sim->Random,
                     params, crushed);
        benchmark::DoNotOptimize(crushed);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_Generation(benchmark::State& state)
{
    auto sim = Board(state)();
    auto saved = std::make_unique<SavedState>(*sim);
    for (auto _ : state) {
        saved->RestoreInto(*sim);
        Totals totals;
        sim->run.Generation(sim->settings, totals);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_ExitDistanceSearch(benchmark::State& state)
{
    auto sim = Serpentine();
    for (auto _ : state) {
        ComputeExitDistance(sim->Cells, kSpan, kSpan, sim->ExitDistance);
        benchmark::ClobberMemory();
    }
    state.SetLabel("serpentine");
}

void BM_ExitDistanceLayeredRelaxation(benchmark::State& state)
{
    auto sim = Serpentine();
    for (auto _ : state) {
        test::LayeredRelaxation(sim->Cells, kSpan, kSpan, sim->ExitDistance);
        benchmark::ClobberMemory();
    }
    state.SetLabel("serpentine");
}

// Argument 0: open floor (a); 1: serpentine (b).
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceFire)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveEvacuees)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDistanceSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDistanceLayeredRelaxation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flarvik::bench
