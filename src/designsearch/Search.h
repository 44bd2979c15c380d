#pragma once
// A design search: which change to a plan saves the most lives. The changes
// of the chosen kinds are the candidates; they race in rounds of paired
// runs on the plan's seeds (Racing.h), the clear losers leaving early, until
// one is separated from the rest or the budget of runs is spent; with a
// budget of several changes, the best ones are extended change by change
// (greedy, or a beam of the best few) in further stages. Every candidate is
// then compared with the plan on its runs, with Holm-adjusted sign-flip
// intervals (SearchRanking.h).
//
// The search is a state machine over rounds, so that a round can be run
// here, on threads, or in shards on other machines: the state after a
// round depends only on the outcomes of the runs, never on where they ran.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/ExitDistance.h"
#include "designsearch/Changes.h"
#include "designsearch/Objective.h"
#include "study/Exits.h"
#include "study/StudyRunner.h"

namespace flarvik::search {

// The error of the race (dropping the best) and of the verdicts (claiming a
// candidate better or worse than the plan): 95 % intervals.
inline constexpr double SearchAlpha = 0.05;
// A first round shorter than this cannot drop anything at a race's levels.
inline constexpr std::uint32_t MinFirstRuns = 20;

struct SearchRequest {
    // The runs: generations, the first round's runs (Runs, at least
    // MinFirstRuns), the first seed, the people and fire settings, the
    // movement model and the scale. No sweep, no shard.
    StudyRequest Run;
    KindSet Kinds = KindSet::All();
    int WidthCells = 2;  // of an added exit and an opened wall
    std::optional<CellMask> Allowed;
    int Budget = 1;     // changes together
    int BeamWidth = 1;  // 1: greedy extension
    Objective Goal = Objective::Deaths;
    std::uint64_t MaxRuns = 100000;  // every run of the search, the plan's too

    std::uint32_t FirstRuns() const { return std::max(Run.Runs, MinFirstRuns); }
};

// One candidate: the plan with its changes made.
struct Candidate {
    int Id = 0;                   // from 1; 0 is the plan itself
    std::vector<Change> Changes;  // in the order they were made
    std::vector<CellPos> Cells;   // every changed cell, reading order
    int Stage = 1;                // the last stage whose race it ran in
    int DroppedAfter = 0;         // the round after which its race dropped it; 0: never
    std::unique_ptr<StudyBoard> Board;
    std::unique_ptr<DistanceGrid> Field;  // its exit-distance field
    std::unique_ptr<ExitMap> Exits;
    std::vector<RunOutcome> Runs;  // run k (from 1, seed first + k - 1) at k - 1

    // "add-exit", or the kinds of a combination joined by '+'.
    std::string Kind() const;
};

// Runs [First, Last] (from 1) of a candidate (0: the plan).
struct RoundJob {
    int Candidate = 0;
    std::uint32_t FirstRun = 0;
    std::uint32_t LastRun = 0;

    std::uint64_t Runs() const { return LastRun - FirstRun + 1; }
    bool operator==(const RoundJob&) const = default;
};

struct RoundPlan {
    int Stage = 1;
    int Round = 1;               // of the whole search, from 1
    int RaceRound = 1;           // of its stage's race, from 1
    std::uint32_t Runs = 0;      // every candidate of the race has run 1..Runs after it
    std::size_t Racing = 0;      // the candidates in the race
    std::vector<RoundJob> Jobs;  // the plan first, then the candidates in order

    std::uint64_t TotalRuns() const;
    // Job and run of the round's k-th run (from 0), in the order of the jobs.
    std::pair<int, std::uint32_t> RunAt(std::uint64_t k) const;
};

// What the rounds were: the runs each candidate of the race had after it,
// how many raced, the runs spent in it (the plan's too) and how many were
// left in the race.
struct RoundRecord {
    int Stage = 1;
    int Round = 1;
    std::uint32_t Runs = 0;
    std::size_t Candidates = 0;
    std::uint64_t Spent = 0;
    std::size_t Left = 0;

    bool operator==(const RoundRecord&) const = default;
};

// How the last race of the search ended.
enum class RaceEnd { Separated, BudgetSpent, NoCandidates };

class DesignSearch {
public:
    // Finds the single changes of the plan. `plan` must outlive the search.
    DesignSearch(const StudyBoard& plan, const SearchRequest& request);

    const SearchRequest& Request() const { return request_; }
    const StudyBoard& Plan() const { return plan_; }
    const std::vector<RunOutcome>& PlanRuns() const { return planRuns_; }
    const std::vector<std::unique_ptr<Candidate>>& Candidates() const { return candidates_; }
    const Candidate& CandidateOf(int id) const { return *candidates_[static_cast<std::size_t>(id - 1)]; }
    // The board a job runs on: the plan's for 0.
    const StudyBoard& BoardOf(int id) const;
    const DistanceGrid& FieldOf(int id) const;
    const ExitMap& ExitsOf(int id) const;

    // The next round, or none when the search is over.
    const RoundPlan* NextRound() const { return next_ ? &*next_ : nullptr; }
    // The outcomes of every run of the next round, in its order; the race's
    // tests on `threads` threads (the same decisions on any number).
    void FinishRound(const std::vector<RunOutcome>& outcomes, unsigned threads = 1);

    bool Finished() const { return !next_; }
    const std::vector<RoundRecord>& Rounds() const { return rounds_; }
    // Every round finished, with its jobs, in order.
    const std::vector<RoundPlan>& PastRounds() const { return past_; }
    std::uint64_t RunsSpent() const { return spent_; }
    RaceEnd End() const { return end_; }
    int Stages() const { return stage_; }
    // The runs that evaluating every candidate of each race at the run
    // count its last round reached (and the plan at its own) would have
    // taken without racing.
    std::uint64_t RacingFreeRuns() const;

private:
    struct Race {
        std::vector<int> Alive;    // candidate ids, ascending
        std::size_t Size = 0;      // candidates at its start
        int Round = 0;             // its rounds so far
        std::uint32_t Runs = 0;    // runs of every alive candidate so far
        std::uint64_t Budget = 0;  // the runs of the search it may end at
    };

    int AddCandidate(std::vector<Change> changes, int stage);
    void StartRace(std::vector<int> ids);
    // Plans the race's next round into next_, or ends the race.
    void PlanRound();
    std::uint64_t CostOf(std::uint32_t runs) const;
    void EndRace(RaceEnd end);
    // The race's candidates best first: those still in it, then those
    // dropped later before those dropped earlier, then by mean score.
    std::vector<int> RaceOrder(const std::vector<int>& ids) const;

    const StudyBoard& plan_;
    SearchRequest request_;
    std::unique_ptr<DistanceGrid> planField_;
    std::unique_ptr<ExitMap> planExits_;
    std::vector<RunOutcome> planRuns_;
    std::vector<std::unique_ptr<Candidate>> candidates_;
    std::vector<int> raceIds_;  // every candidate of the current race
    Race race_;
    int stage_ = 1;
    int round_ = 0;
    std::uint64_t spent_ = 0;
    std::optional<RoundPlan> next_;
    std::vector<RoundRecord> rounds_;
    std::vector<RoundPlan> past_;
    RaceEnd end_ = RaceEnd::NoCandidates;
    std::uint64_t racingFree_ = 0;  // each race's candidates times its last run count
};

}  // namespace flarvik::search
