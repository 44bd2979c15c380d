// The design search against racing-free evaluation, side by side: every
// single added exit of examples/office-two-exits.txt with the extended
// model on 15 threads, raced until the best is separated (by the time to
// clear: with the extended model nobody dies on the office at the default
// fire, so deaths separate nothing), and the same candidates and the plan
// each run to the run count the race's last round reached. Also the same
// search by deaths, which spends its budget, by deaths beside a faster fire
// (--fire 1,8,2,8), and the classic model's.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "designsearch/Search.h"
#include "designsearch/SearchRanking.h"
#include "designsearch/SearchRun.h"
#include "files/BoardFile.h"

namespace flarvik::search {
namespace {

constexpr unsigned Threads = 15;

std::unique_ptr<StudyBoard> Office(const MovementSetting& movement)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    LoadBoardFile(FLARVIK_EXAMPLES_PATH "/office-two-exits.txt", board->Cells, board->NextCells, board->Settings);
    board->Movement = movement;
    return board;
}

SearchRequest AddedExits(const char* model, Objective goal, bool fastFire = false)
{
    SearchRequest request;
    if (fastFire) {
        // --fire 1,8,2,8: a fire that spreads wherever two neighbours burn.
        request.Run.Base.Lonely = 1;
        request.Run.Base.Crowd = 8;
        request.Run.Base.BirthMin = 2;
        request.Run.Base.BirthMax = 8;
    }
    request.Run.Generations = 60;
    request.Run.FirstSeed = 1;
    request.Run.Runs = MinFirstRuns;
    request.Run.Movement.Model = FindMovementModel(model);
    request.Kinds = KindSet();
    request.Kinds.Add(ChangeKind::AddExit);
    request.WidthCells = 2;  // 1 m at the extended model's 0.5 m a cell
    request.Goal = goal;
    request.MaxRuns = 100000;
    return request;
}

void Race(benchmark::State& state, const char* model, Objective goal, bool fastFire = false)
{
    const SearchRequest request = AddedExits(model, goal, fastFire);
    const auto board = Office(request.Run.Movement);
    SearchControl control;
    control.Threads = Threads;
    std::uint64_t spent = 0, free = 0, rounds = 0, candidates = 0;
    bool separated = false;
    for (auto _ : state) {
        DesignSearch search(*board, request);
        RunSearch(search, control);
        const std::vector<RankedCandidate> ranking = RankSearch(search, Threads);
        benchmark::DoNotOptimize(ranking.data());
        spent = search.RunsSpent();
        free = search.RacingFreeRuns();
        rounds = search.Rounds().size();
        candidates = search.Candidates().size();
        separated = search.End() == RaceEnd::Separated;
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["runs_spent"] = static_cast<double>(spent);
    state.counters["racing_free_runs"] = static_cast<double>(free);
    state.counters["share_of_racing_free"] = static_cast<double>(spent) / static_cast<double>(free);
    state.counters["separated"] = separated ? 1 : 0;
}

// Every candidate and the plan at the run count of the race's last round,
// without racing: the runs alone (the comparison with the plan costs the
// same either way).
void RacingFree(benchmark::State& state, const char* model, Objective goal, bool fastFire = false)
{
    const SearchRequest request = AddedExits(model, goal, fastFire);
    const auto board = Office(request.Run.Movement);
    SearchControl control;
    control.Threads = Threads;
    DesignSearch raced(*board, request);
    RunSearch(raced, control);
    const std::uint32_t runs = raced.Rounds().back().Runs;
    RoundPlan all;
    all.Runs = runs;
    for (int id = 0; id <= static_cast<int>(raced.Candidates().size()); ++id) {
        all.Jobs.push_back({id, 1, runs});
    }
    std::vector<RunOutcome> outcomes;
    for (auto _ : state) {
        RunRoundPart(raced, all, 0, all.TotalRuns(), outcomes, control);
        benchmark::DoNotOptimize(outcomes.data());
    }
    state.counters["runs"] = static_cast<double>(all.TotalRuns());
    state.counters["runs_per_candidate"] = runs;
}

BENCHMARK_CAPTURE(Race, extended_time, "extended", Objective::Time)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(RacingFree, extended_time, "extended", Objective::Time)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(Race, extended_deaths, "extended", Objective::Deaths)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(Race, extended_deaths_fast_fire, "extended", Objective::Deaths, true)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RacingFree, extended_deaths_fast_fire, "extended", Objective::Deaths, true)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Race, classic_deaths, "classic", Objective::Deaths)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(RacingFree, classic_deaths, "classic", Objective::Deaths)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace flarvik::search
