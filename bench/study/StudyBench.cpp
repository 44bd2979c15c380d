// Studies against plain runs on the 100 x 100 open floor with 2,000 people:
// the observer's cost per run, the memory of a study of 10,000 runs against
// one of 100 (the largest resident size of flarvik-batch --out), and the
// merge of 16 shards of a study of 10,000 runs.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/BoardsForBench.h"
#include "files/BoardFile.h"
#include "study/StudyRunner.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "batch/BatchProgram.h"
#include "batch/BatchRun.h"

namespace flarvik {
namespace {

constexpr std::int32_t Generations = 100;
// Runs per benchmark pass: 32 per thread, so that the last runs of a pass,
// when threads fall idle, weigh little.
std::uint32_t RunsFor(const benchmark::State& state)
{
    return 32 * static_cast<std::uint32_t>(state.range(0));
}

unsigned Cores()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// The open floor as it stands before its first generation.
template <typename Board>
std::unique_ptr<Board> OpenFloorBoard()
{
    const auto sim = bench::OpenFloor(7);
    auto board = std::make_unique<Board>();
    board->Settings = sim->Settings;
    board->Cells = sim->Cells;
    board->NextCells = sim->NextCells;
    return board;
}

void CountRuns(benchmark::State& state, std::uint64_t runs)
{
    state.counters["runs_per_second"] = benchmark::Counter(
        static_cast<double>(runs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// What flarvik-batch -r does: every run through the controller, no observer.
void BM_PlainRuns(benchmark::State& state)
{
    const auto board = OpenFloorBoard<StudyBoard>();
    BatchJob job;
    job.FirstSeed = 1;
    job.Runs = RunsFor(state);
    job.Generations = Generations;
    job.Threads = static_cast<unsigned>(state.range(0));
    std::int64_t people = 0;
    for (auto _ : state) {
        RunBatch(*board, job, [&](std::uint64_t, const RunFigures& f) { people += f.People; });
    }
    benchmark::DoNotOptimize(people);
    CountRuns(state, RunsFor(state));
}

// A sink that keeps nothing, for the cost of the runs and their figures.
class DiscardingSink final : public StudySink {
public:
    void RunDone(const RunRow& row) override { people += row.Left; }
    void SettingDone(int, const SettingFigures& figures) override { runs += figures.Runs(); }
    std::int64_t people = 0;
    std::uint64_t runs = 0;
};

// The plain runs as a study of one setting.
StudyPlan OpenFloorPlan(const StudyBoard& board, std::uint32_t runs)
{
    StudyRequest request;
    request.Generations = Generations;
    request.Runs = runs;
    request.FirstSeed = 1;
    request.Base = FromSettings(board.Settings);
    return PlanStudy(request);
}

// The same runs as a study: the observer on every run, figures summed.
void BM_StudyRuns(benchmark::State& state)
{
    const auto board = OpenFloorBoard<StudyBoard>();
    const StudyPlan plan = OpenFloorPlan(*board, RunsFor(state));
    StudyControl control;
    control.Threads = static_cast<unsigned>(state.range(0));
    DiscardingSink sink;
    for (auto _ : state) {
        RunStudy(*board, plan, sink, control);
    }
    benchmark::DoNotOptimize(sink.people);
    CountRuns(state, RunsFor(state));
}

// The same again, written into a study folder.
void BM_StudyFolder(benchmark::State& state)
{
    const auto board = OpenFloorBoard<StudyBoard>();
    const StudyPlan plan = OpenFloorPlan(*board, RunsFor(state));
    StudyControl control;
    control.Threads = static_cast<unsigned>(state.range(0));
    control.Replace = true;  // the same folder again and again
    const auto dir = std::filesystem::temp_directory_path() / ("flarvik-bench-study-" + std::to_string(::getpid()));
    for (auto _ : state) {
        WriteStudyFolder(dir.string(), *board, plan, {"flarvik-batch", "bench", {"flarvik-batch"}}, control);
    }
    std::filesystem::remove_all(dir);
    CountRuns(state, RunsFor(state));
}

#define FLARVIK_THROUGHPUT(name)                                                                         \
    BENCHMARK(name)->Arg(1)->Arg(Cores())->ArgName("jobs")->Unit(benchmark::kMillisecond)->UseRealTime() \
        ->MinTime(2.0)

FLARVIK_THROUGHPUT(BM_PlainRuns);
FLARVIK_THROUGHPUT(BM_StudyRuns);
FLARVIK_THROUGHPUT(BM_StudyFolder);

// Plain runs and study runs of the same seeds in turns on one thread, timed
// apart: their ratio, steadier on a busy machine than two benchmarks taken
// one after the other. A turn is a study thread's round of 64 runs, over
// which the study's own start (its field, figures and merge) spreads as it
// does in a study of many runs.
void StudyAgainstPlain(benchmark::State& state, std::unique_ptr<StudyBoard> batchBoard,
                       std::unique_ptr<StudyBoard> studyBoard)
{
    constexpr std::uint32_t Turn = 64;
    BatchJob job;
    job.FirstSeed = 1;
    job.Runs = Turn;
    job.Generations = Generations;
    const StudyPlan plan = [&] {
        StudyRequest request;
        request.Generations = Generations;
        request.Runs = Turn;
        request.FirstSeed = 1;
        request.Base = FromSettings(studyBoard->Settings);
        return PlanStudy(request);
    }();
    DiscardingSink sink;
    std::int64_t people = 0;
    double plainSeconds = 0;
    double studySeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        RunBatch(*batchBoard, job, [&](std::uint64_t, const RunFigures& f) { people += f.People; });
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
}

void BM_StudyAgainstPlain(benchmark::State& state)
{
    StudyAgainstPlain(state, OpenFloorBoard<StudyBoard>(), OpenFloorBoard<StudyBoard>());
}

// The same on the office example (36 x 28), where the board is small
// against the grid.
std::unique_ptr<StudyBoard> OfficeBoard()
{
    const auto sim = bench::NewSimulation();
    LoadBoardFile(FLARVIK_EXAMPLES_PATH "/office-two-exits.txt", sim->Cells, sim->NextCells, sim->Settings);
    auto board = std::make_unique<StudyBoard>();
    board->Settings = sim->Settings;
    board->Cells = sim->Cells;
    board->NextCells = sim->NextCells;
    return board;
}

void BM_StudyAgainstPlainOffice(benchmark::State& state)
{
    StudyAgainstPlain(state, OfficeBoard(), OfficeBoard());
}

// The crowd floor: four exits of one cell, where people queue.
std::unique_ptr<StudyBoard> CrowdBoard()
{
    const auto sim = bench::CrowdFloor(7);
    auto board = std::make_unique<StudyBoard>();
    board->Settings = sim->Settings;
    board->Cells = sim->Cells;
    board->NextCells = sim->NextCells;
    return board;
}

void BM_StudyAgainstPlainCrowd(benchmark::State& state)
{
    StudyAgainstPlain(state, CrowdBoard(), CrowdBoard());
}

BENCHMARK(BM_StudyAgainstPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(BM_StudyAgainstPlainOffice)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(BM_StudyAgainstPlainCrowd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);

// A scratch folder removed at the end of the program.
struct Scratch {
    Scratch()
        : dir(std::filesystem::temp_directory_path() / ("flarvik-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

// The largest resident size in kB of flarvik-batch run with `args`.
long MaxResidentKb(const std::vector<std::string>& args)
{
    const pid_t pid = test::SpawnProgram(args, "/dev/null", "/dev/null", "/dev/null");
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return usage.ru_maxrss;
    }
    return -1;
}

std::string OpenFloorFile()
{
    const std::string path = (TheScratch().dir / "open-floor.txt").string();
    if (!std::filesystem::exists(path)) {
        const auto board = OpenFloorBoard<StudyBoard>();
        SaveBoardFile(path, board->Cells, board->Settings.SpanCols, board->Settings.SpanRows);
    }
    return path;
}

// flarvik-batch --out with R runs of 20 generations on J threads.
void BM_StudyMemory(benchmark::State& state)
{
    const std::string runs = std::to_string(state.range(0));
    const std::string jobs = std::to_string(state.range(1));
    const std::string out = (TheScratch().dir / ("memory-" + runs)).string();
    long kb = 0;
    for (auto _ : state) {
        kb = MaxResidentKb({OpenFloorFile(), "-g", "20", "-s", "1", "-r", runs, "-j", jobs, "--group", "--out", out});
    }
    if (kb < 0) {
        state.SkipWithError("flarvik-batch failed");
    }
    state.counters["max_rss_kb"] = static_cast<double>(kb);
}

BENCHMARK(BM_StudyMemory)
    ->ArgsProduct({{100, 10000}, {1, static_cast<std::int64_t>(Cores())}})
    ->ArgNames({"runs", "jobs"})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The 16 shards of a study of `runs` runs of 50 generations, made once.
const std::vector<std::string>& Shards(std::uint32_t runs)
{
    static std::map<std::uint32_t, std::vector<std::string>> made;
    auto [at, added] = made.try_emplace(runs);
    if (!added) {
        return at->second;
    }
    const auto board = OpenFloorBoard<StudyBoard>();
    for (std::uint32_t k = 1; k <= 16; ++k) {
        StudyRequest request;
        request.Generations = 50;
        request.Runs = runs;
        request.FirstSeed = 1;
        request.Base = FromSettings(board->Settings);
        request.Shard = Shard{k, 16};
        StudyControl control;
        control.Threads = Cores();
        at->second.push_back((TheScratch().dir / ("shard-" + std::to_string(runs) + "-" + std::to_string(k))).string());
        WriteStudyFolder(at->second.back(), *board, PlanStudy(request), {"flarvik-batch", "bench", {"flarvik-batch"}},
                         control);
    }
    return at->second;
}

// Arg: the runs of the whole study (10,000: shards of 625 runs; 160,000:
// shards of 10,000 runs).
void BM_MergeShards(benchmark::State& state)
{
    const std::vector<std::string>& shards = Shards(static_cast<std::uint32_t>(state.range(0)));
    const std::string out = (TheScratch().dir / "merged").string();
    for (auto _ : state) {
        MergeStudyFolders(out, shards, ExistingFolder::Replace);  // the same folder again and again
    }
}

BENCHMARK(BM_MergeShards)->Arg(10000)->Arg(160000)->ArgName("runs")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace flarvik
