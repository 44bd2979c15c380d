/*
 * Plays the runs of search rounds on several threads and feeds their outcomes back into the
 * search. RunSearch asks the search for its next round, has RunRoundPart fill in one outcome per
 * run, and hands them to FinishRound, until no round is left or the work is cancelled.
 * RunRoundPart can also take a slice of a round and only reads the search; RunOn plays a single
 * run on the simulation kept for its thread.
 */
#include "designsearch/SearchRun.h"

#include <memory>

#include "engine/HeadlessHost.h"
#include "engine/Simulation.h"
#include "study/FigureObserver.h"
#include "study/HeadlessRun.h"
#include "study/OrderedRounds.h"
#include "study/Sweep.h"

namespace flarvik::search {

namespace {

// Runs handed out per thread before the results are taken in order.
constexpr std::uint64_t RunsPerThreadAndRound = 64;

RunOutcome RunOn(Simulation& sim, const DesignSearch& search, int candidate, std::uint32_t run)
{
    const SearchRequest& request = search.Request();
    const StudyBoard& board = search.BoardOf(candidate);
    FigureObserver observer(search.ExitsOf(candidate));
    PlaceBoard(sim, board, ToSettings(request.Run.Base, board.Settings));
    UseMovementModel(sim, request.Run.Movement);
    // Runs count from 1, so run 1 plays FirstSeed itself: with FirstSeed 100, run 3 gets 102.
    HeadlessHost host(request.Run.Generations, static_cast<std::uint32_t>(request.Run.FirstSeed + (run - 1)));
    PressStart(sim, host, &observer, NoPause, &search.FieldOf(candidate));
    return OutcomeOf(observer.Row());
}

}  // namespace

bool RunRoundPart(const DesignSearch& search, const RoundPlan& round, std::uint64_t first, std::uint64_t end,
                  std::vector<RunOutcome>& outcomes, const SearchControl& control)
{
    // Sized before the threads start, so that each run writes its own slot and the vector never
    // grows under them.
    outcomes.assign(end - first, RunOutcome{});
    // Where each run of the part is: its job's candidate and run.
    std::vector<std::pair<int, std::uint32_t>> runs;
    runs.reserve(end - first);
    {
        std::uint64_t k = 0;
        for (const RoundJob& job : round.Jobs) {
            for (std::uint32_t r = job.FirstRun; r <= job.LastRun; ++r, ++k) {
                // k counts through the whole round, so entry 0 of `runs` is the round's run number
                // `first`.
                if (k >= first && k < end) {
                    runs.emplace_back(job.Candidate, r);
                }
            }
        }
    }
    const unsigned threads = std::max(control.Threads, 1u);
    std::vector<std::unique_ptr<Simulation>> sims;
    for (unsigned t = 0; t < threads; ++t) {
        sims.push_back(std::make_unique<Simulation>());
    }
    OrderedRounds rounds;
    rounds.Jobs = runs.size();
    rounds.Threads = threads;
    rounds.JobsPerThreadAndRound = RunsPerThreadAndRound;
    rounds.Cancel = control.Cancel;
    rounds.Work = [&](unsigned thread, std::uint64_t k) {
        outcomes[k] = RunOn(*sims[thread], search, runs[k].first, runs[k].second);
    };
    if (control.Progress) {
        rounds.Progress = [&](std::uint64_t done) {
            // Counted from the start of the round, not of the part: with `first` 100, 5 finished
            // runs show as 105.
            control.Progress({round.Stage, round.Round, first + done, round.TotalRuns(), search.RunsSpent(),
                              search.Request().MaxRuns, round.Racing});
        };
    }
    return RunOrderedRounds(rounds);
}

bool RunSearch(DesignSearch& search, const SearchControl& control)
{
    std::vector<RunOutcome> outcomes;
    while (const RoundPlan* round = search.NextRound()) {
        const RoundPlan plan = *round;
        // A cancelled round never reaches FinishRound, so its partial outcomes do not enter the
        // search.
        if (!RunRoundPart(search, plan, 0, plan.TotalRuns(), outcomes, control)) {
            return false;
        }
        search.FinishRound(outcomes, control.Threads);
    }
    return true;
}

}  // namespace flarvik::search
