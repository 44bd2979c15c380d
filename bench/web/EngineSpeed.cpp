// The engine's speed as the page's WebAssembly runs it, beside the native
// program: the same loops as the Google Benchmark programs of bench/core,
// under the same names, timed with the standard clock alone, so that one
// source compiles with emscripten (run by node) and natively. Each loop is
// timed in samples of about `--sample-ms` milliseconds; a line per loop
// gives the median and the least time per generation of its samples, in
// microseconds, tab-separated: name, median, least, samples.
//   flarvik_bench_engine_speed [--samples N] [--sample-ms MS] [--filter TEXT] EXAMPLES_DIR
// With --save-board open-floor|serpentine FILE it writes that board of the
// core benchmarks (its first variant) as a board file instead, for the
// page's speed benchmark (page-speed.js).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/BoardsForBench.h"
#include "engine/movement/MovementModel.h"
#include "files/BoardFile.h"

namespace flarvik::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps a value the optimiser would otherwise drop.
template <typename T>
void Keep(const T& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

struct Options {
    int Samples = 9;
    double SampleMs = 40;
    std::string Filter;
    std::string Examples;
    std::string SavedBoard;
    std::string SavedFile;
};

// One loop: `step` runs `n` generations and gives the seconds it timed
// (a step may leave the restart of a run out of its timing).
struct Loop {
    std::string Name;
    std::function<double(int n)> Step;
};

void Measure(const Loop& loop, const Options& options)
{
    // Generations per sample: grown until a sample takes its time.
    int n = 1;
    for (double t = loop.Step(n); t < options.SampleMs / 1000 / 4; t = loop.Step(n))
        n *= 2;
    const double perSample = loop.Step(n) / n;
    n = std::max(1, static_cast<int>(options.SampleMs / 1000 / perSample));
    std::vector<double> times;
    for (int s = 0; s < options.Samples; ++s)
        times.push_back(loop.Step(n) / n * 1e6);
    std::sort(times.begin(), times.end());
    const double median =
        times.size() % 2 == 1 ? times[times.size() / 2] : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("%s\t%.4f\t%.4f\t%d\n", loop.Name.c_str(), median, times.front(), options.Samples);
    std::fflush(stdout);
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

constexpr int kVariants = 8;

// BM_Restore/0 and BM_Generation/0 of CoreBench: the open floor's first
// generation from one of eight saved boards, restored each time.
struct OpenFloorBoards {
    SimulationPtr sim = NewSimulation();
    std::vector<std::unique_ptr<SavedState>> saved;
    int next = 0;

    OpenFloorBoards()
    {
        for (int v = 0; v < kVariants; ++v)
            saved.push_back(std::make_unique<SavedState>(*OpenFloor(1000u + static_cast<std::uint32_t>(v))));
        auto first = OpenFloor(1000u);
        sim->ExitDistance = first->ExitDistance;
        sim->Settings = first->Settings;
        StartRun(*sim, first->Snapshot, 1u);
    }
};

Loop RestoreLoop()
{
    auto boards = std::make_shared<OpenFloorBoards>();
    return {"BM_Restore/0", [boards](int n) {
                const auto start = Clock::now();
                for (int k = 0; k < n; ++k) {
                    boards->saved[static_cast<std::size_t>(boards->next++ % kVariants)]->RestoreInto(*boards->sim);
                    Keep(boards->sim->Cells);
                }
                return Seconds(start);
            }};
}

Loop OpenFloorLoop()
{
    auto boards = std::make_shared<OpenFloorBoards>();
    return {"BM_Generation/0", [boards](int n) {
                const auto start = Clock::now();
                for (int k = 0; k < n; ++k) {
                    boards->saved[static_cast<std::size_t>(boards->next++ % kVariants)]->RestoreInto(*boards->sim);
                    Totals totals;
                    RunGeneration(*boards->sim, totals);
                    Keep(totals);
                }
                return Seconds(start);
            }};
}

// A board that runs for `runLength` generations from its start, then starts
// again outside the timing: BM_ExampleGeneration and BM_ExtendedGeneration.
struct RestartedRun {
    std::function<void()> Restart;
    std::unique_ptr<Simulation> Owned;
    Simulation* Sim = nullptr;
    int RunLength = 0;
    int Generation = 0;
    Totals Figures{};

    double Step(int n)
    {
        double seconds = 0;
        while (n > 0) {
            if (Generation == RunLength) {
                Restart();
                Figures = {};
                Generation = 0;
            }
            const int chunk = std::min(n, RunLength - Generation);
            const auto start = Clock::now();
            for (int k = 0; k < chunk; ++k)
                RunGeneration(*Sim, Figures);
            seconds += Seconds(start);
            Keep(Figures);
            Generation += chunk;
            n -= chunk;
        }
        return seconds;
    }
};

Loop ExtendedLoop()
{
    auto run = std::make_shared<RestartedRun>();
    auto boards = std::make_shared<std::vector<SimulationPtr>>();
    for (int v = 0; v < kVariants; ++v)
        boards->push_back(OpenFloor(1000u + static_cast<std::uint32_t>(v)));
    auto sim = OpenFloor(1000u);
    UseMovementModel(*sim, {FindMovementModel("extended"), {}});
    run->Sim = sim.get();
    run->Owned = std::move(sim);
    run->RunLength = 32;
    auto variant = std::make_shared<int>(0);
    run->Restart = [run, boards, variant] {
        const Simulation& b = *(*boards)[static_cast<std::size_t>((*variant)++ % kVariants)];
        run->Sim->Cells = b.Cells;
        run->Sim->NextCells = b.NextCells;
        StartRun(*run->Sim, BenchSnapshot(), 1u);
    };
    run->Restart();
    return {"BM_ExtendedGeneration/0", [run](int n) { return run->Step(n); }};
}

constexpr const char* kExampleFiles[] = {"corridor-rooms.txt", "hall-narrow-door.txt", "maze.txt",
                                         "office-two-exits.txt", "school-wing.txt"};

struct LoadedBoard {
    flarvik::Settings Settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
};

Loop ExampleLoop(const std::string& dir, int board, bool group)
{
    auto loaded = std::make_shared<LoadedBoard>();
    SetDefaultSettings(loaded->Settings);
    LoadBoardFile(dir + "/" + kExampleFiles[board], loaded->Cells, loaded->NextCells, loaded->Settings);
    loaded->Settings.GroupEffect = group;
    auto run = std::make_shared<RestartedRun>();
    run->Owned = std::make_unique<Simulation>();
    run->Sim = run->Owned.get();
    run->RunLength = 100;
    auto seed = std::make_shared<std::uint32_t>(1);
    run->Restart = [run, loaded, seed] {
        Simulation& sim = *run->Sim;
        sim.Settings = loaded->Settings;
        sim.Cells = loaded->Cells;
        sim.NextCells = loaded->NextCells;
        StartRun(sim, TakeSnapshot(sim.Settings), (*seed)++);
    };
    run->Restart();
    return {"BM_ExampleGeneration/board:" + std::to_string(board) + "/group:" + (group ? "1" : "0"),
            [run](int n) { return run->Step(n); }};
}

int Main(int argc, char** argv)
{
    Options options;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "--samples" && k + 1 < argc)
            options.Samples = std::max(1, std::atoi(argv[++k]));
        else if (arg == "--sample-ms" && k + 1 < argc)
            options.SampleMs = std::max(1.0, std::atof(argv[++k]));
        else if (arg == "--filter" && k + 1 < argc)
            options.Filter = argv[++k];
        else if (arg == "--save-board" && k + 2 < argc) {
            options.SavedBoard = argv[++k];
            options.SavedFile = argv[++k];
        } else if (!arg.empty() && arg[0] != '-' && options.Examples.empty())
            options.Examples = arg;
        else {
            std::fprintf(
                stderr,
                "usage: flarvik_bench_engine_speed [--samples N] [--sample-ms MS] [--filter TEXT] EXAMPLES_DIR\n"
                "       flarvik_bench_engine_speed --save-board open-floor|serpentine FILE\n");
            return 2;
        }
    }
    if (!options.SavedBoard.empty()) {
        if (options.SavedBoard != "open-floor" && options.SavedBoard != "serpentine") {
            std::fprintf(stderr, "flarvik_bench_engine_speed: no board %s\n", options.SavedBoard.c_str());
            return 2;
        }
        const SimulationPtr board = options.SavedBoard == "open-floor" ? OpenFloor(1000u) : Serpentine(1000u);
        SaveBoardFile(options.SavedFile, board->Cells, kSpan, kSpan);
        return 0;
    }
    if (options.Examples.empty()) {
        std::fprintf(stderr, "flarvik_bench_engine_speed: the folder of the example boards is missing\n");
        return 2;
    }
    std::vector<std::function<Loop()>> loops = {RestoreLoop, OpenFloorLoop, ExtendedLoop};
    for (int group = 0; group < 2; ++group)
        for (int board = 0; board < 5; ++board)
            loops.push_back([&options, board, group] { return ExampleLoop(options.Examples, board, group != 0); });
    for (const auto& make : loops) {
        const Loop loop = make();
        if (loop.Name.find(options.Filter) != std::string::npos)
            Measure(loop, options);
    }
    return 0;
}

}  // namespace
}  // namespace flarvik::bench

int main(int argc, char** argv)
{
    return flarvik::bench::Main(argc, argv);
}
