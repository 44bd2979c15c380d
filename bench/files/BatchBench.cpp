// flarvik-batch throughput: 1000 runs of 100 generations on a 100 x 100
// board, on one thread and on one thread per core; and one generation of the
// fire soup with nobody on the board, through the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "files/BenchBoard.h"
#include "files/SoupBoard.h"
#include "files/BoardFile.h"
#include "batch/BatchRun.h"

namespace flarvik {
namespace {

void BM_BatchRuns(benchmark::State& state)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText(bench::LargeBoardText(), "large.txt", text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);

    BatchJob job;
    job.FirstSeed = 1;
    job.Runs = 1000;
    job.Generations = 100;
    job.Threads = static_cast<unsigned>(state.range(0));
    std::int64_t people = 0;
    for (auto _ : state) {
        RunBatch(*board, job, [&](std::uint64_t, const RunFigures& f) { people += f.People; });
    }
    benchmark::DoNotOptimize(people);
    state.counters["runs_per_second"] =
        benchmark::Counter(static_cast<double>(job.Runs) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// A run of 1000 generations of the soup, as flarvik-batch SOUP -g 1000 does;
// the time per generation is the figure to compare with bgolly's
// (bench/golly-soup.sh). The start of the run (the board copied in, the exit
// field, the seed) is a few microseconds against milliseconds.
void BM_SoupGeneration(benchmark::State& state)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText(bench::SoupBoardText(), "soup.txt", text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);
    auto sim = std::make_unique<Simulation>();
    constexpr std::int32_t Generations = 1000;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const RunFigures figures = RunHeadless(*sim, *board, board->Settings, seed++, Generations);
        benchmark::DoNotOptimize(figures);
    }
    state.counters["per_generation"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Generations,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}

unsigned Cores()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

BENCHMARK(BM_BatchRuns)
    ->Arg(1)
    ->Arg(Cores())
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_SoupGeneration)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace flarvik
