// flarvik-batch throughput: 1000 runs of 100 generations on a 100 x 100
// board, on one thread and on one thread per core.

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "files/BenchBoard.h"
#include "files/BoardFile.h"
#include "tools/BatchRun.h"

namespace flarvik {
namespace {

void BM_BatchRuns(benchmark::State& state)
{
    auto board = std::make_unique<BatchBoard>();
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

}  // namespace
}  // namespace flarvik
