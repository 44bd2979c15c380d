// Studies of several boards against their number: the folder of N boards of
// 3 x 3 (two runs of ten generations each, so that what grows is the cost
// of a board, not of its runs), its merge from two shards, the default
// labels of N boards of one file name, and the time per board of each. A
// cost that grows with the boards before it shows as a time per board that
// rises with N.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/BoardFile.h"
#include "study/BoardSet.h"
#include "study/StudyRunner.h"

namespace flarvik {
namespace {

// A scratch folder removed at the end of the program.
struct Scratch {
    Scratch() : dir(std::filesystem::temp_directory_path() / ("flarvik-bench-boards-" + std::to_string(::getpid())))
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

// A 3 x 3 room with one exit, a person and a fire.
const StudyBoard& SmallBoard()
{
    static const auto board = [] {
        auto made = std::make_unique<StudyBoard>();
        SetDefaultSettings(made->Settings);
        BoardText text;
        ParseBoardText("11011\r\n10301\r\n10201\r\n10001\r\n11111\r\n", "bench", text);
        ApplyBoardText(text, made->Cells, made->NextCells, made->Settings);
        return made;
    }();
    return *board;
}

StudyPlan SmallPlan(std::optional<Shard> shard = std::nullopt)
{
    StudyRequest request;
    request.Generations = 10;
    request.Runs = 2;
    request.FirstSeed = 1;
    request.Base = FromSettings(SmallBoard().Settings);
    request.Shard = shard;
    return PlanStudy(request);
}

std::vector<LabelledBoard> Boards(std::size_t count)
{
    std::vector<LabelledBoard> boards;
    for (std::size_t k = 0; k < count; ++k) {
        boards.push_back({"b" + std::to_string(k + 1), "b" + std::to_string(k + 1) + ".txt", &SmallBoard()});
    }
    return boards;
}

void PerBoard(benchmark::State& state, std::size_t boards)
{
    state.SetComplexityN(static_cast<benchmark::IterationCount>(boards));
    state.counters["seconds_per_board"] =
        benchmark::Counter(static_cast<double>(boards) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

StudyControl OneThreadReplacing()
{
    StudyControl control;
    control.Threads = 1;
    control.Replace = true;  // the same folder again and again
    return control;
}

void BM_BoardSetFolder(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<LabelledBoard> boards = Boards(count);
    const StudyPlan plan = SmallPlan();
    const std::string out = (TheScratch().dir / ("set-" + std::to_string(count))).string();
    for (auto _ : state) {
        WriteBoardSetFolder(out, boards, plan, {"flarvik-batch", "bench", {"flarvik-batch"}}, OneThreadReplacing());
    }
    PerBoard(state, count);
}
BENCHMARK(BM_BoardSetFolder)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->ArgName("boards")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Complexity(benchmark::oN);

void BM_BoardSetMerge(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<LabelledBoard> boards = Boards(count);
    std::vector<std::string> shards;
    for (std::uint32_t k = 1; k <= 2; ++k) {
        shards.push_back((TheScratch().dir / ("shard-" + std::to_string(count) + "-" + std::to_string(k))).string());
        WriteBoardSetFolder(shards.back(), boards, SmallPlan(Shard{k, 2}),
                            {"flarvik-batch", "bench", {"flarvik-batch"}}, OneThreadReplacing());
    }
    const std::string out = (TheScratch().dir / ("merged-" + std::to_string(count))).string();
    for (auto _ : state) {
        MergeBoardSetFolders(out, shards, ExistingFolder::Replace);
    }
    PerBoard(state, count);
}
BENCHMARK(BM_BoardSetMerge)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->ArgName("boards")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// N files of one name in N folders: labels plan, plan-2, ..., plan-N.
void BM_DefaultLabelsOfOneName(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> files;
    for (std::size_t k = 0; k < count; ++k) {
        files.push_back("variant" + std::to_string(k) + "/plan.txt");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DefaultBoardLabels(files));
    }
    PerBoard(state, count);
}
BENCHMARK(BM_DefaultLabelsOfOneName)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("boards")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace flarvik
