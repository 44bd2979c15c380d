/*
 * Plays a board through from its starting state, either once or as a batch spread over worker
 * threads. A batch goes in rounds: workers claim run numbers from a shared counter, play each run
 * in their own simulation and store the figures in the slot of that number. The calling thread
 * meanwhile reports progress, joins the workers and only then hands the round's results out in run
 * order. Simulations and the results buffer are reused from round to round.
 */
#include "tools/BatchRun.h"
#include "tools/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/RunController.h"

namespace flarvik {

RunFigures RunOnce(Simulation& sim, const BatchBoard& board, std::uint32_t seed, std::int32_t generations,
                   RunObserver* observer, const DistanceGrid* exitField)
{
    // The simulation may still hold the end of an earlier run, so settings, both grids and
    // movement model are set anew before Press().
    sim.Settings = board.Settings;
    sim.Cells = board.Cells;
    sim.NextCells = board.NextCells;
    UseMovementModel(sim, board.Movement.Model, board.Movement.Extended);
    HeadlessHost host(generations, seed);
    RunController controller(sim.State(), host);
    controller.SetPause(NoPause);
    controller.SetObserver(observer);
    controller.SetExitField(exitField);
    controller.Press();
    return host.Figures();
}

namespace {

// Hands the figures of every generation to a function; casualties are not
// looked at.
class GenerationCallback final : public RunObserver {
public:
    // Keeps a reference, not a copy: the function must outlive this object and hold a target, as
    // calling an empty std::function throws.
    explicit GenerationCallback(const std::function<void(std::int32_t, const RunFigures&)>& call) : call_(call) {}
    void RunStarted(const CellGrid&, const Settings&, std::uint32_t) override {}
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid&, const Settings&) override
    {
        call_(generation, totals);
    }
    void RunEnded(std::int32_t) override {}
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}

private:
    const std::function<void(std::int32_t, const RunFigures&)>& call_;
};

}  // namespace

RunFigures RunOnce(Simulation& sim, const BatchBoard& board, std::uint32_t seed, std::int32_t generations,
                   const std::function<void(std::int32_t, const RunFigures&)>& afterGeneration)
{
    GenerationCallback callback(afterGeneration);
    // The pointer converts to RunObserver*, which selects the observer overload rather than this
    // one again.
    return RunOnce(sim, board, seed, generations, &callback);
}

namespace {

// Runs handed out per round: enough for every thread to stay busy, few
// enough that the results waiting to be reported in order stay small.
constexpr std::uint64_t RunsPerThreadAndRound = 1024;

}  // namespace

void RunBatch(const BatchBoard& board, const BatchJob& job,
              const std::function<void(std::uint64_t, const RunFigures&)>& onResult,
              const std::function<void(std::uint64_t)>& onProgress)
{
    if (job.Runs == 0) {
        return;
    }
    // No more threads than runs: 3 runs on 8 threads give 3. Threads = 0 counts as 1.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(job.Runs, 1, std::max(job.Threads, 1u)));
    std::vector<std::unique_ptr<Simulation>> sims;
    for (unsigned t = 0; t < threads; ++t) {
        sims.push_back(std::make_unique<Simulation>());
    }
    // With 10000 runs on 4 threads a round is 4096, so the loop below does 4096, 4096 and 1808
    // runs.
    const std::uint64_t round = std::min<std::uint64_t>(job.Runs, RunsPerThreadAndRound * threads);
    std::vector<RunFigures> results(static_cast<std::size_t>(round));
    // Every run has the board's walls and spans: one field serves them all.
    const auto exitField = std::make_unique<DistanceGrid>();
    ComputeExitDistance(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows, *exitField);

    for (std::uint64_t first = 0; first < job.Runs; first += round) {
        const std::uint64_t count = std::min(round, job.Runs - first);
        std::atomic<std::uint64_t> next{0};
        std::atomic<std::uint64_t> done{0};
        std::mutex mutex;
        std::condition_variable allDone;

        const auto work = [&](Simulation& sim) {
            for (;;) {
                const std::uint64_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= count) {
                    return;
                }
                // The seed follows the run's index in the whole batch, not the thread, and k is
                // claimed once, so no two threads write the same slot.
                results[static_cast<std::size_t>(k)] =
                    RunOnce(sim, board, RunSeed(job.FirstSeed, first + k), job.Generations, nullptr, exitField.get());
                // Only the worker finishing the round's last run notifies. Taking the mutex keeps
                // the notification from falling between the waiter's check of done and its going
                // to sleep.
                if (done.fetch_add(1, std::memory_order_release) + 1 == count) {
                    const std::lock_guard lock(mutex);
                    allDone.notify_all();
                }
            }
        };

        // Declared after the counters, mutex and condition variable, so that on an exception the
        // threads are joined before what they use is destroyed.
        std::vector<std::jthread> workers;
        if (StartWorkers(workers, threads, [&](unsigned t) { work(*sims[t]); }) == 0) {
            work(*sims[0]);  // no thread could be had: this one does the runs
        }
        if (onProgress) {
            std::unique_lock lock(mutex);
            // Wakes every 100 ms to report until the round is complete. If the calling thread did
            // the runs itself, the condition already holds and the loop body is skipped.
            while (!allDone.wait_for(lock, std::chrono::milliseconds(100),
                                     [&] { return done.load(std::memory_order_acquire) == count; })) {
                onProgress(first + done.load(std::memory_order_relaxed));
            }
        }
        workers.clear();  // joins

        for (std::uint64_t k = 0; k < count; ++k) {
            onResult(first + k, results[static_cast<std::size_t>(k)]);
        }
        if (onProgress) {
            onProgress(first + count);
        }
    }
}

}  // namespace flarvik
