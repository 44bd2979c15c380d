// A generation of the extended movement on the open floor of the core
// benchmarks (2,000 people, 30 % burning), beside the classic generation
// on the same boards.
//
// A run is restarted every RunLength generations outside the timing, so
// the figures are the mean over a run's first generations, the computations
// of the fields for the changed fire (every FireFieldSeconds)
// included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "BoardsForBench.h"
#include "engine/movement/extended/ExtendedMovement.h"

namespace flarvik::bench {
namespace {

constexpr int kVariants = 8;
constexpr int RunLength = 32;

struct Board {
    CellGrid cells;
    CellGrid nextCells;
};

// Argument 1: the fire put out, to time the movement alone.
void BM_ExtendedGeneration(benchmark::State& state)
{
    std::vector<std::unique_ptr<Board>> boards;
    for (int v = 0; v < kVariants; ++v) {
        auto sim = OpenFloor(1000u + static_cast<std::uint32_t>(v));
        if (state.range(0) == 1)
            std::fill(std::begin(sim->Cells.FirePlane.at), std::end(sim->Cells.FirePlane.at), 0);
        boards.push_back(std::make_unique<Board>(Board{sim->Cells, sim->NextCells}));
    }
    auto sim = OpenFloor(1000u);
    UseMovementModel(*sim, {FindMovementModel("extended"), {}});
    int g = 0;
    int v = 0;
    for (auto _ : state) {
        if (g % RunLength == 0) {
            state.PauseTiming();
            const Board& b = *boards[static_cast<std::size_t>(v++ % kVariants)];
            sim->Cells = b.cells;
            sim->NextCells = b.nextCells;
            StartRun(*sim, BenchSnapshot(), 1u);
            state.ResumeTiming();
        }
        ++g;
        Totals totals;
        RunGeneration(*sim, totals);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 1 ? "open floor without fire, extended" : "open floor, extended");
}

// The same boards and restarts with the classic movement.
void BM_ClassicGenerationRestarted(benchmark::State& state)
{
    std::vector<std::unique_ptr<Board>> boards;
    for (int v = 0; v < kVariants; ++v) {
        auto sim = OpenFloor(1000u + static_cast<std::uint32_t>(v));
        boards.push_back(std::make_unique<Board>(Board{sim->Cells, sim->NextCells}));
    }
    auto sim = OpenFloor(1000u);
    int g = 0;
    int v = 0;
    for (auto _ : state) {
        if (g % RunLength == 0) {
            state.PauseTiming();
            const Board& b = *boards[static_cast<std::size_t>(v++ % kVariants)];
            sim->Cells = b.cells;
            sim->NextCells = b.nextCells;
            StartRun(*sim, BenchSnapshot(), 1u);
            state.ResumeTiming();
        }
        ++g;
        Totals totals;
        RunGeneration(*sim, totals);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel("open floor, classic");
}

// One computation of the fields for a changed fire on the open floor.
void BM_ExtendedFireFields(benchmark::State& state)
{
    auto sim = OpenFloor(1000u);
    UseMovementModel(*sim, {FindMovementModel("extended"), {}});
    StartRun(*sim, BenchSnapshot(), 1u);
    for (auto _ : state) {
        BeginExtendedRun(dynamic_cast<ExtendedMovement&>(sim->Movement.Current()).State(), sim->Cells, kSpan, kSpan,
                         1u);
        benchmark::ClobberMemory();
    }
    state.SetLabel("open floor: openings, masks, walls-only and fire fields");
}

}  // namespace

BENCHMARK(BM_ExtendedGeneration)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicGenerationRestarted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtendedFireFields)->Unit(benchmark::kMicrosecond);

}  // namespace flarvik::bench
