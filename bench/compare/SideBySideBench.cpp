// The speed targets of studies and of the classic engine, written against
// only what every checkout since 79d0dce offers, so that
// bench/compare/compare-checkouts.sh can build the same program on another
// checkout and run the two side by side:
// - a study against plain runs of the same seeds, in turns on one thread
//   (the ratio is what a study costs beyond its runs), on the office
//   example, the open floor and the crowd floor (four exits of one cell);
// - a classic generation on the open floor (group effect on and off) and on
//   the crowd floor, every iteration from a saved state (BM_Restore times
//   the restoring alone);
// - the serpentine's exit-distance field.
// With --write-boards DIR the program writes the open and crowd floors as
// board files instead, for timing whole flarvik-batch processes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/BoardsForBench.h"
#include "files/BoardFile.h"
// The study's runner and its settings have their own files since the
// settings catalogue.
#if __has_include("study/StudyRunner.h")
#include "study/SettingsCatalogue.h"
#include "study/StudyRunner.h"
#else
#include "study/Study.h"
#include "study/Sweep.h"
#endif
// The batch program's library moved from src/tools to src/batch.
#if __has_include("batch/BatchRun.h")
#include "batch/BatchRun.h"
#else
#include "tools/BatchRun.h"
#endif

namespace flarvik::bench {
namespace {

// The board type RunBatch takes (BatchBoard at 79d0dce, StudyBoard later).
template <typename Function>
struct FirstArgument;
template <typename Board, typename... Rest>
struct FirstArgument<void (*)(const Board&, Rest...)> {
    using type = Board;
};
using PlainBoard = FirstArgument<decltype(&RunBatch)>::type;

constexpr std::int32_t Generations = 100;

enum BoardKind { Office, Open, Crowd };

const char* NameOf(BoardKind kind)
{
    return kind == Office ? "office example" : kind == Open ? "open floor" : "crowd floor";
}

SimulationPtr BoardOf(BoardKind kind, std::uint32_t seed)
{
    if (kind == Office) {
        auto sim = NewSimulation();
        SetDefaultSettings(sim->Settings);
        LoadBoardFile(FLARVIK_EXAMPLES_PATH "/office-two-exits.txt", sim->Cells, sim->NextCells, sim->Settings);
        return sim;
    }
    return kind == Open ? OpenFloor(seed) : CrowdFloor(seed);
}

template <typename Board>
std::unique_ptr<Board> CopyOf(const Simulation& sim)
{
    auto board = std::make_unique<Board>();
    board->Settings = sim.Settings;
    board->Cells = sim.Cells;
    board->NextCells = sim.NextCells;
    return board;
}

class DiscardingSink final : public StudySink {
public:
    void RunDone(const RunRow& row) override { people += row.Left; }
    void SettingDone(int, const SettingFigures& figures) override { runs += figures.Runs(); }
    std::int64_t people = 0;
    std::uint64_t runs = 0;
};

// Plain runs and study runs of the same seeds in turns of 64 runs (a round
// of a study's thread), timed apart. The boards' settings are the defaults:
// the group effect is off.
void BM_StudyAgainstPlain(benchmark::State& state)
{
    const auto kind = static_cast<BoardKind>(state.range(0));
    const auto sim = BoardOf(kind, 7);
    const auto plainBoard = CopyOf<PlainBoard>(*sim);
    const auto studyBoard = CopyOf<StudyBoard>(*sim);
    constexpr std::uint32_t Turn = 64;
    BatchJob job;
    job.FirstSeed = 1;
    job.Runs = Turn;
    job.Generations = Generations;
    StudyRequest request;
    request.Generations = Generations;
    request.Runs = Turn;
    request.FirstSeed = 1;
    request.Base = FromSettings(studyBoard->Settings);
    const StudyPlan plan = PlanStudy(request);
    DiscardingSink sink;
    std::int64_t people = 0;
    double plainSeconds = 0;
    double studySeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        RunBatch(*plainBoard, job, [&](std::uint64_t, const RunFigures& f) { people += f.People; });
        const auto middle = Clock::now();
        RunStudy(*studyBoard, plan, sink);
        const auto end = Clock::now();
        plainSeconds += std::chrono::duration<double>(middle - start).count();
        studySeconds += std::chrono::duration<double>(end - middle).count();
    }
    benchmark::DoNotOptimize(people);
    const double runs = static_cast<double>(Turn) * static_cast<double>(state.iterations());
    state.counters["plain_runs_per_second"] = runs / plainSeconds;
    state.counters["study_runs_per_second"] = runs / studySeconds;
    state.counters["study_vs_plain"] = plainSeconds / studySeconds;
    state.SetLabel(NameOf(kind));
}

BENCHMARK(BM_StudyAgainstPlain)->DenseRange(0, 2)->ArgName("board")->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kVariants = 8;

// Argument: 0 open floor, group effect on (the benchmark snapshot); 1 the
// same, group effect off; 2 the crowd floor, group effect off.
std::vector<std::unique_ptr<SavedState>> SavedBoards(const benchmark::State& state, Simulation& sim)
{
    const auto make = [&](std::uint32_t seed) { return state.range(0) == 2 ? CrowdFloor(seed) : OpenFloor(seed); };
    std::vector<std::unique_ptr<SavedState>> saved;
    for (int v = 0; v < kVariants; ++v) {
        saved.push_back(std::make_unique<SavedState>(*make(1000u + static_cast<std::uint32_t>(v))));
    }
    auto first = make(1000u);
    sim.ExitDistance = first->ExitDistance;
    sim.Settings = first->Settings;
    RunSnapshot snapshot = BenchSnapshot();
    snapshot.GroupEffect = state.range(0) == 0;
    StartRun(sim, snapshot, 1u);
    return saved;
}

const char* GenerationLabel(const benchmark::State& state)
{
    return state.range(0) == 0   ? "open floor"
           : state.range(0) == 1 ? "open floor, no group effect"
                                 : "crowd floor, no group effect";
}

void BM_Restore(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        benchmark::DoNotOptimize(sim->Cells[50][50]);
        benchmark::ClobberMemory();
    }
    state.SetLabel(GenerationLabel(state));
}

void BM_ClassicGeneration(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        Totals totals;
        RunGeneration(*sim, totals);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel(GenerationLabel(state));
}

BENCHMARK(BM_Restore)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicGeneration)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_SerpentineExitField(benchmark::State& state)
{
    auto sim = Serpentine(1000u);
    for (auto _ : state) {
        ComputeExitDistance(sim->Cells, kSpan, kSpan, sim->ExitDistance);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SerpentineExitField)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flarvik::bench

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-boards") == 0) {
        using namespace flarvik;
        const std::string dir = argv[2];
        const auto open = bench::OpenFloor(7);
        SaveBoardFile(dir + "/open-floor.txt", open->Cells, open->Settings.SpanCols, open->Settings.SpanRows);
        const auto crowd = bench::CrowdFloor(7);
        SaveBoardFile(dir + "/crowd-floor.txt", crowd->Cells, crowd->Settings.SpanCols, crowd->Settings.SpanRows);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
