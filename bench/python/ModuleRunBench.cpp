// A run of 100 generations on the 100 x 100 board, in C++ (RunOnce, as
// flarvik-batch makes it) and through the Python module (flarvik.run from an
// embedded interpreter, with its figures array and final board), seeds
// cycling over the same 64 values in both. Run with
// --benchmark_enable_random_interleaving=true so that both see the same load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <pybind11/embed.h>

#include "files/BenchBoard.h"
#include "files/BoardFile.h"
#include "batch/BatchRun.h"

namespace py = pybind11;

namespace flarvik {
namespace {

constexpr std::int32_t Generations = 100;
constexpr std::uint32_t Seeds = 64;

void BM_RunInCpp(benchmark::State& state)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText(bench::LargeBoardText(), "large.txt", text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);
    auto sim = std::make_unique<Simulation>();
    std::uint32_t seed = 0;
    std::int64_t people = 0;
    for (auto _ : state) {
        people += RunHeadless(*sim, *board, board->Settings, seed++ % Seeds, Generations).People;
    }
    benchmark::DoNotOptimize(people);
}

void BM_RunThroughModule(benchmark::State& state)
{
    static py::scoped_interpreter interpreter;
    py::module_::import("sys").attr("path").attr("insert")(0, FLARVIK_PYTHON_PATH);
    const py::module_ flarvik = py::module_::import("flarvik");
    const py::object board = flarvik.attr("Board").attr("from_text")(py::bytes(bench::LargeBoardText()));
    const py::object settings = flarvik.attr("Settings")();
    const py::object run = flarvik.attr("run");
    std::uint32_t seed = 0;
    std::int64_t people = 0;
    for (auto _ : state) {
        const py::object result = run(board, settings, Generations, seed++ % Seeds);
        people += result.attr("figures")[py::int_(Generations - 1)][py::str("people")].cast<std::int64_t>();
    }
    benchmark::DoNotOptimize(people);
}

// The fastest repetition too: on a shared machine it is the least disturbed.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_RunInCpp)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(10)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RunThroughModule)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(10)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace flarvik
