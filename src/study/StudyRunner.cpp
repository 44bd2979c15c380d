/*
 * Plans a study and runs it on several threads, handing results to a sink in study order.
 * PlanStudy comes first: it expands the sweeps, throws on settings or shards that cannot run, and
 * fixes the range of runs. RunStudy then works through that range in rounds, where RunOne writes
 * each run's row to its own slot and adds its figures to the worker's map. After a round the
 * workers' figures are merged by setting, the rows go out, and then the settings whose last run is
 * done.
 */
#include "study/StudyRunner.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "board/ExitDistance.h"
#include "engine/Simulation.h"
#include "study/Exits.h"
#include "study/FigureObserver.h"
#include "study/HeadlessRun.h"
#include "study/OrderedRounds.h"

namespace flarvik {

// Neighbouring shards share a bound, so they leave no gap and no overlap: 10 runs in 3 shards give
// the bounds 0, 3, 6 and 10. Needs Count above 0 and Index from 1, which PlanStudy checks before
// calling.
RunRange ShardRange(std::uint64_t total, const Shard& shard)
{
    // k * total can exceed 64 bits, so the product is taken in 128; the quotient fits again
    // because k is at most Count.
    __extension__ using Wide = unsigned __int128;
    const auto bound = [&](std::uint64_t k) {
        return static_cast<std::uint64_t>(static_cast<Wide>(k) * total / shard.Count);
    };
    return {bound(shard.Index - 1), bound(shard.Index)};
}

StudyPlan PlanStudy(const StudyRequest& request)
{
    StudyPlan plan;
    plan.Request = request;
    StudySetting base = request.Base;
    // Set before the expansion, so that a sweep of a movement parameter can still vary it from
    // setting to setting.
    base.Movement = request.Movement.Parameters;
    plan.Settings = ExpandSweeps(base, request.Sweeps);
    for (const SweepAxis& axis : request.Sweeps) {
        if (!SweepableWith(*axis.Row, *request.Movement.Model)) {
            throw SweepError("a sweep of " + SweepAxisName(axis) + " needs the " + std::string(axis.Row->Model) +
                             " movement");
        }
    }
    // Checked after the expansion, since a swept value can be bad where the base value is good.
    for (const StudySetting& s : plan.Settings) {
        if (const std::string problem = MovementParameterProblem(s.Movement); !problem.empty()) {
            throw SweepError("a swept setting cannot be run: " + problem);
        }
    }
    plan.TotalRuns = static_cast<std::uint64_t>(plan.Settings.size()) * request.Runs;
    if (request.Shard) {
        if (request.Shard->Count == 0 || request.Shard->Index == 0 || request.Shard->Index > request.Shard->Count) {
            throw std::invalid_argument("bad shard " + std::to_string(request.Shard->Index) + "/" +
                                        std::to_string(request.Shard->Count));
        }
        plan.Range = ShardRange(plan.TotalRuns, *request.Shard);
    } else {
        plan.Range = {0, plan.TotalRuns};
    }
    return plan;
}

namespace {

// Runs handed out per thread and round: enough to keep every thread busy,
// few enough that the rows waiting to be handed on in order stay small.
constexpr std::uint64_t RunsPerThreadAndRound = 64;

// One thread's simulation, observer and the figures of the settings it ran
// in the current round.
struct Worker {
    Worker(const ExitMap& exits, const DistanceGrid& field) : observer(exits), exitField(field)
    {
        observer.BatchArrivals(true);
    }

    std::unique_ptr<Simulation> sim = std::make_unique<Simulation>();
    FigureObserver observer;
    std::map<int, SettingFigures> figures;  // by setting, from 1
    const DistanceGrid& exitField;  // the board's, the same for every run
};

// One run of the plan: study run `studyRun` (from 0) as a press of START.
void RunOne(const StudyBoard& board, const StudyPlan& plan, std::uint64_t studyRun, Worker& worker, RunRow& row)
{
    const std::uint64_t runs = plan.Request.Runs;
    // With 100 runs per setting, study run 250 is run 51 of setting 3. The seed follows from the
    // run alone, so run 51 has the same seed in every setting.
    const int setting = static_cast<int>(studyRun / runs) + 1;
    const auto run = static_cast<std::uint32_t>(studyRun % runs) + 1;
    const std::uint32_t seed = plan.Seed(run);

    auto [at, added] = worker.figures.try_emplace(setting);
    if (added) {
        at->second = SettingFigures(board.Settings.SpanCols - 2, board.Settings.SpanRows - 2,
                                    plan.Request.Generations);
    }
    // A std::map keeps its elements in place, so this pointer stays good while other settings are
    // added, until the map is cleared after the round.
    worker.observer.SetFigures(&at->second);
    Simulation& sim = *worker.sim;
    const StudySetting& ran = plan.Settings[static_cast<std::size_t>(setting - 1)];
    PlaceBoard(sim, board, ToSettings(ran, board.Settings));
    UseMovementModel(sim, {plan.Request.Movement.Model, ran.Movement});
    HeadlessHost host(plan.Request.Generations, seed);
    PressStart(sim, host, &worker.observer, NoPause, &worker.exitField);

    // Replaces the whole row, so the setting, run and seed must be filled in afterwards.
    row = worker.observer.Row();
    row.Setting = setting;
    row.Run = run;
    row.Seed = seed;
}

}  // namespace

bool RunStudy(const StudyBoard& board, const StudyPlan& plan, StudySink& sink, const StudyControl& control)
{
    const RunRange range = plan.Range;
    const ExitMap exits(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows);
    // The settings of a study leave walls and spans alone: one field serves every run.
    const auto exitField = std::make_unique<DistanceGrid>();
    ComputeExitDistance(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows, *exitField);
    // No more threads than runs, and at least one: 3 runs with 8 threads asked for use 3.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(range.Size(), 1, std::max(control.Threads, 1u)));
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned t = 0; t < threads && range.Size() > 0; ++t) {
        workers.push_back(std::make_unique<Worker>(exits, *exitField));
    }
    // The rows of a round; rounds start at multiples of its size.
    std::vector<RunRow> rows(
        static_cast<std::size_t>(std::min<std::uint64_t>(range.Size(), RunsPerThreadAndRound * threads)));
    // Settings with runs summed up but still to come, by setting.
    std::map<int, SettingFigures> open;
    const std::uint64_t runsPerSetting = plan.Request.Runs;

    OrderedRounds rounds;
    rounds.Jobs = range.Size();
    rounds.Threads = threads;
    rounds.JobsPerThreadAndRound = RunsPerThreadAndRound;
    rounds.Cancel = control.Cancel;
    rounds.Work = [&](unsigned thread, std::uint64_t job) {
        // Jobs count from 0 within the range, hence range.First. With 2 threads and a long range
        // there are 128 slots, and job 130 takes slot 2.
        RunOne(board, plan, range.First + job, *workers[thread], rows[static_cast<std::size_t>(job % rows.size())]);
    };
    rounds.RoundDone = [&](std::uint64_t first, std::uint64_t count) {
        for (auto& worker : workers) {
            // Must come before the merge, as the observers batch arrivals and the figures may lack
            // some until then.
            worker->observer.FlushFigures();
            for (auto& [setting, figures] : worker->figures) {
                auto [at, added] = open.try_emplace(setting);
                if (added) {
                    at->second = std::move(figures);
                } else {
                    at->second.Merge(figures);
                }
            }
            // Figures left here would be merged a second time after the next round.
            worker->figures.clear();
        }
        for (std::uint64_t k = 0; k < count; ++k) {
            sink.RunDone(rows[static_cast<std::size_t>((first + k) % rows.size())]);
        }
        // Every setting whose last run in the range is done.
        const std::uint64_t doneEnd = range.First + first + count;
        // The map is sorted by setting, so the first one still unfinished ends the search. With
        // 100 runs per setting, setting 3 ends at run 300, or at 250 if the range stops there.
        while (!open.empty()) {
            const auto it = open.begin();
            const std::uint64_t settingEnd =
                std::min<std::uint64_t>(static_cast<std::uint64_t>(it->first) * runsPerSetting, range.End);
            if (settingEnd > doneEnd) {
                break;
            }
            sink.SettingDone(it->first, it->second);
            open.erase(it);
        }
    };
    if (control.Progress) {
        // Wrapped only when set, because calling an empty std::function throws.
        rounds.Progress = [&](std::uint64_t done) { control.Progress(done, range.Size()); };
    }
    return RunOrderedRounds(rounds);
}

}  // namespace flarvik
