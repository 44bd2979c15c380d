// A whole generation on each of the five example boards, as flarvik-batch
// runs them: default settings, runs of 100 generations one after the other,
// each from the board as loaded with a seed of its own, the group effect
// off and on. The start of a run (the board copied in, the field, the seed)
// is left out of the timing. The label keeps the figure of the engine at
// 79d0dce on this benchmark (machine load about 2 on 15 cores), for
// comparison.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "board/Settings.h"
#include "engine/Simulation.h"
#include "files/BoardFile.h"

namespace flarvik::bench {
namespace {

constexpr int kRunLength = 100;

struct Example {
    const char* file;
    const char* before;  // microseconds per generation at 79d0dce: group effect off, on
    const char* beforeGroup;
};

constexpr Example kExamples[] = {
    {"corridor-rooms.txt", "2.22", "1.36"}, {"hall-narrow-door.txt", "2.01", "1.75"},
    {"maze.txt", "1.64", "1.59"},           {"office-two-exits.txt", "1.40", "1.37"},
    {"school-wing.txt", "1.70", "1.67"},
};

struct LoadedBoard {
    flarvik::Settings Settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
};

void BM_ExampleGeneration(benchmark::State& state)
{
    const Example& example = kExamples[state.range(0)];
    const bool group = state.range(1) != 0;
    auto board = std::make_unique<LoadedBoard>();
    SetDefaultSettings(board->Settings);
    LoadBoardFile(std::string(FLARVIK_EXAMPLES_DIR) + "/" + example.file, board->Cells, board->NextCells,
                  board->Settings);
    board->Settings.GroupEffect = group;
    auto sim = std::make_unique<Simulation>();
    std::uint32_t seed = 1;
    const auto restart = [&] {
        sim->Settings = board->Settings;
        sim->Cells = board->Cells;
        sim->NextCells = board->NextCells;
        StartRun(*sim, TakeSnapshot(sim->Settings), seed++);
    };
    restart();
    Totals totals;
    int generation = 0;
    for (auto _ : state) {
        RunGeneration(*sim, totals);
        benchmark::DoNotOptimize(totals);
        if (++generation == kRunLength) {
            state.PauseTiming();
            restart();
            totals = {};
            generation = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::string(example.file) + ", 79d0dce: " + (group ? example.beforeGroup : example.before) +
                   " us");
}

BENCHMARK(BM_ExampleGeneration)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"board", "group"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flarvik::bench
