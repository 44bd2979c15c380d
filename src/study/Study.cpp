/*
 * Turns a request into a list of settings and a range of runs, and plays that range on several
 * threads. The range is worked off in rounds: the threads take run numbers from a shared counter,
 * each with its own simulation and figures, and are joined before anything is handed on. The
 * calling thread then merges the figures and passes rows and finished settings to the sink, in the
 * order of the study. The outcome therefore does not depend on which thread played which run. A
 * cancel or an exception ends the study at the current round.
 */
#include "study/Study.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/HeadlessHost.h"
#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "study/Exits.h"
#include "study/FigureObserver.h"

namespace flarvik {

// Gives runs from 0, the end not included. Each bound is rounded down and is also the start of the
// next shard, so the shards leave no gap and never overlap: 10 runs in 3 shards give 0-3, 3-6 and
// 6-10. The product is made in 128 bits, as it may not fit in 64. Count and Index must be at least
// 1, which PlanStudy checks.
RunRange ShardRange(std::uint64_t total, const Shard& shard)
{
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
    // Put in before the sweeps are expanded, so that a parameter that is not swept keeps the
    // request's value in every setting.
    base.Extended = request.Movement.Extended;
    plan.Settings = ExpandSweeps(base, request.Sweeps);
    for (const SweepAxis& axis : request.Sweeps) {
        if (axis.Movement != nullptr && request.Movement.Model != MovementModel::Extended) {
            throw SweepError("a sweep of " + SweepAxisName(axis) + " needs the extended movement");
        }
    }
    if (request.Movement.Model == MovementModel::Extended) {
        // Checked on the expanded settings, because a sweep can replace parameters of the request.
        for (const StudySetting& s : plan.Settings) {
            if (const std::string problem = ExtendedParameterProblem(s.Extended); !problem.empty()) {
                throw SweepError("a swept setting cannot be run: " + problem);
            }
        }
    }
    plan.TotalRuns = static_cast<std::uint64_t>(plan.Settings.size()) * request.Runs;
    if (request.Shard) {
        // A Count of 0 would divide by zero in ShardRange, and an Index of 0 would wrap round when
        // one is taken off.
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
    Worker(const ExitMap& exits, const DistanceGrid& field) : observer(exits), exitField(field) {}

    // Used again for every run of the thread, so RunOne puts the settings, both boards and the
    // model in place each time.
    std::unique_ptr<Simulation> sim = std::make_unique<Simulation>();
    FigureObserver observer;
    std::map<int, SettingFigures> figures;  // by setting, from 1
    const DistanceGrid& exitField;  // the board's, the same for every run
};

// One run of the plan: study run `studyRun` (from 0) as a press of START.
void RunOne(const StudyBoard& board, const StudyPlan& plan, std::uint64_t studyRun, Worker& worker, RunRow& row)
{
    const std::uint64_t runs = plan.Request.Runs;
    // With 100 runs a setting, study run 250 is setting 3, run 51. The seed follows from the run
    // alone, so run 51 has the same seed in every setting.
    const int setting = static_cast<int>(studyRun / runs) + 1;
    const auto run = static_cast<std::uint32_t>(studyRun % runs) + 1;
    const std::uint32_t seed = plan.Seed(run);

    auto [at, added] = worker.figures.try_emplace(setting);
    if (added) {
        at->second = SettingFigures(board.Settings.SpanCols - 2, board.Settings.SpanRows - 2,
                                    plan.Request.Generations);
    }
    Simulation& sim = *worker.sim;
    sim.Settings = ToSettings(plan.Settings[static_cast<std::size_t>(setting - 1)], board.Settings);
    sim.Cells = board.Cells;
    sim.NextCells = board.NextCells;
    UseMovementModel(sim, plan.Request.Movement.Model, plan.Settings[static_cast<std::size_t>(setting - 1)].Extended);
    // Points into the map, whose entries stay in place when others are added. RunStudy clears the
    // map after each round, so the pointer has to be set anew for every run.
    worker.observer.SetFigures(&at->second);

    HeadlessHost host(plan.Request.Generations, seed);
    RunController controller(sim.State(), host);
    controller.SetPause(NoPause);
    controller.SetObserver(&worker.observer);
    controller.SetExitField(&worker.exitField);
    controller.Press();

    row = worker.observer.Row();
    // Set after the observer's row has been copied, which would overwrite them.
    row.Setting = setting;
    row.Run = run;
    row.Seed = seed;
}

bool Cancelled(const StudyControl& control)
{
    // Without a flag a study cannot be cancelled. The flag carries no other data, so a relaxed
    // read is enough.
    return control.Cancel != nullptr && control.Cancel->load(std::memory_order_relaxed);
}

}  // namespace

// Gives true when the whole range is done and false when it was cancelled; an exception of a run
// is thrown on from here. The sink is called on the calling thread only, between rounds, so a
// stopped round hands on none of its rows, while those of earlier rounds have already gone out.
bool RunStudy(const StudyBoard& board, const StudyPlan& plan, StudySink& sink, const StudyControl& control)
{
    const RunRange range = plan.Range;
    if (range.Size() == 0) {
        return !Cancelled(control);
    }
    const ExitMap exits(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows);
    // The settings of a study leave walls and spans alone: one field serves every run.
    const auto exitField = std::make_unique<DistanceGrid>();
    ComputeExitDistance(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows, *exitField);
    // No more threads than runs and at least one: 3 runs with 8 threads allowed use 3, and a
    // Threads of 0 counts as 1.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(range.Size(), 1, std::max(control.Threads, 1u)));
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.push_back(std::make_unique<Worker>(exits, *exitField));
    }
    const std::uint64_t round = std::min<std::uint64_t>(range.Size(), RunsPerThreadAndRound * threads);
    std::vector<RunRow> rows(static_cast<std::size_t>(round));
    // Settings with runs summed up but still to come, by setting.
    std::map<int, SettingFigures> open;
    const std::uint64_t runsPerSetting = plan.Request.Runs;

    for (std::uint64_t first = range.First; first < range.End; first += round) {
        const std::uint64_t count = std::min(round, range.End - first);
        std::atomic<std::uint64_t> next{0};
        std::atomic<std::uint64_t> done{0};
        std::atomic<bool> stopped{false};
        std::mutex mutex;
        std::condition_variable allDone;
        std::exception_ptr failure;

        const auto work = [&](Worker& worker) {
            for (;;) {
                if (Cancelled(control) || stopped.load()) {
                    stopped.store(true);
                    break;
                }
                // Each number is given out once, so every row is written by one thread and needs
                // no lock. Past the end, each thread takes one number too many and stops.
                const std::uint64_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= count) {
                    break;
                }
                try {
                    RunOne(board, plan, first + k, worker, rows[static_cast<std::size_t>(k)]);
                } catch (...) {
                    // Handed to the calling thread, which throws it on.
                    const std::lock_guard lock(mutex);
                    if (!failure) {
                        failure = std::current_exception();
                    }
                    stopped.store(true);
                    break;
                }
                done.fetch_add(1, std::memory_order_release);
            }
            // Taking the lock first keeps the notice from falling between the waiting thread's
            // look at the counters and its sleep.
            const std::lock_guard lock(mutex);
            allDone.notify_all();
        };

        {
            // As many threads as the system gives; with none, the runs are
            // made here.
            std::vector<std::jthread> running;
            for (auto& worker : workers) {
                try {
                    // The runs are not shared out beforehand, so when a thread cannot be started,
                    // those already running take its runs as well.
                    running.emplace_back(work, std::ref(*worker));
                } catch (const std::system_error&) {
                    break;
                }
            }
            if (running.empty()) {
                work(*workers[0]);
            }
            if (control.Progress) {
                std::unique_lock lock(mutex);
                // Wakes every 100 ms to report, until the runs are done or stopped. If they were
                // made on this thread, the condition holds at once.
                while (!allDone.wait_for(lock, std::chrono::milliseconds(100), [&] {
                    return done.load(std::memory_order_acquire) == count || stopped.load();
                })) {
                    control.Progress(first - range.First + done.load(std::memory_order_relaxed), range.Size());
                }
            }
        }  // joins
        // The threads are joined, so no lock is needed. This comes before the test of stopped,
        // which a failure sets too and which would pass it off as a cancel.
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (stopped.load()) {
            return false;
        }

        for (auto& worker : workers) {
            for (auto& [setting, figures] : worker->figures) {
                // Several threads may have played runs of one setting, and a setting may go on
                // over several rounds, so its parts are gathered here.
                auto [at, added] = open.try_emplace(setting);
                if (added) {
                    at->second = std::move(figures);
                } else {
                    at->second.Merge(figures);
                }
            }
            worker->figures.clear();
        }
        for (std::uint64_t k = 0; k < count; ++k) {
            sink.RunDone(rows[static_cast<std::size_t>(k)]);
        }
        // Every setting whose last run in the range is done.
        const std::uint64_t doneEnd = first + count;
        while (!open.empty()) {
            const auto it = open.begin();
            // The map gives the lowest setting first, so the loop can stop at the first unfinished
            // one. With 100 runs a setting and 512 done, settings 1 to 5 go out and setting 6,
            // ending at 600, waits. The cap at range.End lets a setting that the shard cuts off go
            // out in the last round.
            const std::uint64_t settingEnd = std::min<std::uint64_t>(
                static_cast<std::uint64_t>(it->first) * runsPerSetting, range.End);
            if (settingEnd > doneEnd) {
                break;
            }
            sink.SettingDone(it->first, it->second);
            open.erase(it);
        }
        if (control.Progress) {
            control.Progress(doneEnd - range.First, range.Size());
        }
    }
    return true;
}

}  // namespace flarvik
