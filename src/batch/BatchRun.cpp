/*
 * Runs a loaded board headless, either once with a callback after each generation or many times
 * over several threads. A single run passes its figures through an observer, which a trajectory
 * observer can wrap. A batch gives each thread its own simulation, shares one exit distance field
 * among them, and collects figures in a buffer that is reused round after round. Results are
 * handed on from that buffer in run order.
 */
#include "batch/BatchRun.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "board/ExitDistance.h"
#include "study/OrderedRounds.h"

namespace flarvik {

namespace {

// Hands the figures of every generation to a function; casualties are not
// looked at.
class GenerationCallback final : public RunObserver {
public:
    // Only a reference is kept, so the function must outlive this observer. In RunOnce it is the
    // caller's argument and does.
    explicit GenerationCallback(const std::function<void(std::int32_t, const RunFigures&)>& call) : call_(call) {}
    void RunStarted(const CellGrid&, const Settings&, const MovementSetting&, std::uint32_t) override {}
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

RunFigures RunOnce(Simulation& sim, const StudyBoard& board, std::uint32_t seed, std::int32_t generations,
                   const std::function<void(std::int32_t, const RunFigures&)>& afterGeneration,
                   std::vector<TrajectoryPoint>* trajectories)
{
    GenerationCallback callback(afterGeneration);
    if (trajectories == nullptr)
        return RunHeadless(sim, board, board.Settings, seed, generations, &callback);
    // The tracker is given the callback as its next observer, so `afterGeneration` is still served
    // while cells are recorded.
    TrajectoryObserver tracking(sim.Movement, &callback);
    const RunFigures figures = RunHeadless(sim, board, board.Settings, seed, generations, &tracking);
    *trajectories = tracking.Points();
    return figures;
}

namespace {

// Runs handed out per thread and round: a run's figures are small.
constexpr std::uint64_t RunsPerThreadAndRound = 1024;

}  // namespace

void RunBatch(const StudyBoard& board, const BatchJob& job,
              const std::function<void(std::uint64_t, const RunFigures&)>& onResult,
              const std::function<void(std::uint64_t)>& onProgress)
{
    // No more threads than runs, and at least one: 3 runs with 8 threads use 3, and Threads 0
    // counts as 1. The inner max also keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(job.Runs, 1, std::max(job.Threads, 1u)));
    std::vector<std::unique_ptr<Simulation>> sims;
    for (unsigned t = 0; t < threads && job.Runs > 0; ++t) {
        sims.push_back(std::make_unique<Simulation>());
    }
    // The figures of a round; rounds start at multiples of its size.
    std::vector<RunFigures> results(
        static_cast<std::size_t>(std::min<std::uint64_t>(job.Runs, RunsPerThreadAndRound * threads)));
    // Every run has the board's walls and spans: one field serves them all.
    const auto exitField = std::make_unique<DistanceGrid>();
    // Computed before the rounds start, then only handed to the runs as a shared field.
    ComputeExitDistance(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows, *exitField);

    OrderedRounds rounds;
    rounds.Jobs = job.Runs;
    rounds.Threads = threads;
    rounds.JobsPerThreadAndRound = RunsPerThreadAndRound;
    rounds.Work = [&](unsigned thread, std::uint64_t run) {
        // With 2 threads and 5000 runs there are 2048 slots, so run 2050 reuses slot 2. Runs of
        // one round differ in their slots, so threads write without a lock.
        results[static_cast<std::size_t>(run % results.size())] =
            RunHeadless(*sims[thread], board, board.Settings, RunSeed(job.FirstSeed, run), job.Generations, nullptr,
                        exitField.get());
    };
    rounds.RoundDone = [&](std::uint64_t first, std::uint64_t count) {
        // These slots are overwritten by the next round, so the figures must be passed on here.
        for (std::uint64_t k = 0; k < count; ++k) {
            onResult(first + k, results[static_cast<std::size_t>((first + k) % results.size())]);
        }
    };
    rounds.Progress = onProgress;
    RunOrderedRounds(rounds);
}

}  // namespace flarvik
