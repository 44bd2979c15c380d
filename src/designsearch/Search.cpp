/*
 * Searches for good sets of changes in stages, each one a race run in rounds. The constructor
 * collects the single changes and starts the first race. PlanRound leaves in next_ the runs to be
 * made, and FinishRound takes their outcomes, drops the losers and plans again. When a race ends,
 * EndRace extends its leaders by one more change and starts the next stage, or leaves next_ empty,
 * which ends the search. Id 0 stands for the plan itself, and candidate n sits at candidates_[n -
 * 1].
 */
#include "designsearch/Search.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "designsearch/FlipRandom.h"
#include "designsearch/Racing.h"

namespace flarvik::search {

namespace {

// What the race's random flips are keyed by beside the round.
constexpr std::uint64_t RaceKeyTag = 0x72616365;  // "race"

std::int64_t SumOfScores(const std::vector<RunOutcome>& runs, std::size_t count, Objective goal,
                         std::int32_t generations)
{
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        sum += Score(runs[k], goal, generations);
    }
    return sum;
}

}  // namespace

// Joins the kinds in the order the changes were added, as in "add-exit+open-wall".
std::string Candidate::Kind() const
{
    std::string kind;
    for (const Change& change : Changes) {
        kind.append(kind.empty() ? "" : "+").append(ChangeKindName(change.Kind));
    }
    return kind;
}

std::uint64_t RoundPlan::TotalRuns() const
{
    std::uint64_t total = 0;
    for (const RoundJob& job : Jobs) {
        total += job.Runs();
    }
    return total;
}

// Treats the jobs as laid end to end, with k counted from 0. With two jobs of 4 runs, k = 5 passes
// the first and becomes 1 in the second, which is that job's FirstRun + 1.
std::pair<int, std::uint32_t> RoundPlan::RunAt(std::uint64_t k) const
{
    for (const RoundJob& job : Jobs) {
        if (k < job.Runs()) {
            return {job.Candidate, static_cast<std::uint32_t>(job.FirstRun + k)};
        }
        k -= job.Runs();
    }
    throw std::out_of_range("a run past the round's end");
}

DesignSearch::DesignSearch(const StudyBoard& plan, const SearchRequest& request)
    : plan_(plan), request_(request), planField_(std::make_unique<DistanceGrid>()),
      planExits_(std::make_unique<ExitMap>(plan.Cells, plan.Settings.SpanCols, plan.Settings.SpanRows))
{
    ComputeExitDistance(plan.Cells, plan.Settings.SpanCols, plan.Settings.SpanRows, *planField_);
    const ChangeRules rules{request_.Kinds, request_.WidthCells, request_.Allowed ? &*request_.Allowed : nullptr};
    std::vector<int> ids;
    for (Change& change : FindChanges(plan.Cells, plan.Settings.SpanCols, plan.Settings.SpanRows, rules)) {
        std::vector<Change> changes;
        changes.push_back(std::move(change));
        ids.push_back(AddCandidate(std::move(changes), 1));
    }
    // Also plans the first round, or ends the race at once when there are no changes to try.
    StartRace(std::move(ids));
}

const StudyBoard& DesignSearch::BoardOf(int id) const
{
    return id == 0 ? plan_ : *CandidateOf(id).Board;
}

const DistanceGrid& DesignSearch::FieldOf(int id) const
{
    return id == 0 ? *planField_ : *CandidateOf(id).Field;
}

const ExitMap& DesignSearch::ExitsOf(int id) const
{
    return id == 0 ? *planExits_ : *CandidateOf(id).Exits;
}

int DesignSearch::AddCandidate(std::vector<Change> changes, int stage)
{
    auto candidate = std::make_unique<Candidate>();
    // Ids are places in candidates_ plus one, so its entries must not be removed or reordered.
    candidate->Id = static_cast<int>(candidates_.size()) + 1;
    candidate->Stage = stage;
    candidate->Board = std::make_unique<StudyBoard>(plan_);
    std::set<CellPos> cells;
    for (const Change& change : changes) {
        // Each change goes onto a fresh copy of the plan. The field and the exits below are
        // computed from the changed cells, so they have to come after this loop.
        ApplyChange(candidate->Board->Cells, change);
        cells.insert(change.Cells.begin(), change.Cells.end());
    }
    // The sorted union of the cells, which EndRace uses to recognise a set of changes it already
    // has.
    candidate->Cells.assign(cells.begin(), cells.end());
    candidate->Changes = std::move(changes);
    const Settings& s = candidate->Board->Settings;
    candidate->Field = std::make_unique<DistanceGrid>();
    ComputeExitDistance(candidate->Board->Cells, s.SpanCols, s.SpanRows, *candidate->Field);
    candidate->Exits = std::make_unique<ExitMap>(candidate->Board->Cells, s.SpanCols, s.SpanRows);
    candidates_.push_back(std::move(candidate));
    return candidates_.back()->Id;
}

void DesignSearch::StartRace(std::vector<int> ids)
{
    // Puts lower ids first, so that a tie for the lead goes to the lowest id.
    std::sort(ids.begin(), ids.end());
    raceIds_ = ids;
    race_ = Race{};
    race_.Alive = std::move(ids);
    race_.Size = race_.Alive.size();
    // Each stage may spend its share of what is left.
    const auto stagesLeft = static_cast<std::uint64_t>(std::max(1, request_.Budget - stage_ + 1));
    // A running total to compare with spent_, not an allowance for this race alone. With 1000 runs
    // in all, 400 spent and two stages left, the race may go on until 700 are spent. The test
    // keeps the unsigned difference from wrapping.
    race_.Budget = spent_ + (request_.MaxRuns > spent_ ? (request_.MaxRuns - spent_) / stagesLeft : 0);
    for (const int id : raceIds_) {
        Candidate& c = *candidates_[static_cast<std::size_t>(id - 1)];
        // A candidate carried over from the stage before counts as undropped again but keeps its
        // runs.
        c.Stage = stage_;
        c.DroppedAfter = 0;
    }
    if (race_.Alive.empty()) {
        EndRace(RaceEnd::NoCandidates);
        return;
    }
    PlanRound();
}

// Counts only the runs still missing, the plan's included. To reach 16 runs with the plan and one
// candidate at 8 and two new candidates at 0 costs 8 + 8 + 16 + 16 = 48.
std::uint64_t DesignSearch::CostOf(std::uint32_t runs) const
{
    std::uint64_t cost = planRuns_.size() < runs ? runs - planRuns_.size() : 0;
    for (const int id : race_.Alive) {
        const std::size_t have = CandidateOf(id).Runs.size();
        cost += have < runs ? runs - have : 0;
    }
    return cost;
}

void DesignSearch::PlanRound()
{
    next_.reset();
    // The test of the round lets a race of a single candidate run once before it ends.
    if (race_.Round > 0 && race_.Alive.size() <= 1) {
        EndRace(RaceEnd::Separated);
        return;
    }
    // Doubling the runs each round: the runs spent on a candidate dropped
    // after round r are at most twice those of round r.
    std::uint64_t wanted = race_.Round == 0 ? request_.FirstRuns() : 2 * std::uint64_t{race_.Runs};
    // Doubling is done in 64 bits and capped here, before the value is narrowed to 32.
    wanted = std::min<std::uint64_t>(wanted, UINT32_MAX);
    std::uint32_t runs = static_cast<std::uint32_t>(wanted);
    if (spent_ + CostOf(runs) > race_.Budget) {
        // As many runs as the budget gives every candidate alike.
        std::uint32_t low = race_.Runs;
        std::uint32_t high = runs;
        // low is always affordable and high never is. With the plan and two candidates at 8 runs,
        // 16 runs left to spend and 16 wanted for each, the search tries 12, 14 and 13 and settles
        // on 13, which costs 15.
        while (high - low > 1) {
            const std::uint32_t mid = low + (high - low) / 2;
            (spent_ + CostOf(mid) <= race_.Budget ? low : high) = mid;
        }
        runs = low;
    }
    // Not even one more run for each fits into the budget.
    if (runs <= race_.Runs) {
        EndRace(RaceEnd::BudgetSpent);
        return;
    }
    RoundPlan plan;
    plan.Stage = stage_;
    plan.Round = round_ + 1;
    plan.RaceRound = race_.Round + 1;
    plan.Runs = runs;
    plan.Racing = race_.Alive.size();
    if (planRuns_.size() < runs) {
        plan.Jobs.push_back({0, static_cast<std::uint32_t>(planRuns_.size()) + 1, runs});
    }
    for (const int id : race_.Alive) {
        const auto have = static_cast<std::uint32_t>(CandidateOf(id).Runs.size());
        // Carried-over candidates may have enough runs already. If that holds for the plan and all
        // who are left, the round has no jobs, yet it must still be finished, with no outcomes,
        // for its look to take place.
        if (have < runs) {
            plan.Jobs.push_back({id, have + 1, runs});
        }
    }
    next_ = std::move(plan);
}

void DesignSearch::FinishRound(const std::vector<RunOutcome>& outcomes, unsigned threads)
{
    if (!next_) {
        throw std::logic_error("the search has no round to finish");
    }
    // A copy, because PlanRound replaces next_ at the end while the plan is still needed here.
    const RoundPlan plan = *next_;
    // Checked before anything is stored, so a rejected call leaves the search as it was.
    if (outcomes.size() != plan.TotalRuns()) {
        throw std::invalid_argument("a round's outcomes do not match its runs");
    }
    std::size_t k = 0;
    for (const RoundJob& job : plan.Jobs) {
        std::vector<RunOutcome>& runs =
            job.Candidate == 0 ? planRuns_ : candidates_[static_cast<std::size_t>(job.Candidate - 1)]->Runs;
        // The outcomes must come in the order of RunAt, job after job, since they carry no
        // candidate or run number of their own.
        runs.insert(runs.end(), outcomes.begin() + static_cast<std::ptrdiff_t>(k),
                    outcomes.begin() + static_cast<std::ptrdiff_t>(k + job.Runs()));
        k += job.Runs();
    }
    spent_ += plan.TotalRuns();
    round_ = plan.Round;
    race_.Round = plan.RaceRound;
    race_.Runs = plan.Runs;

    const std::int32_t generations = request_.Run.Generations;
    std::vector<std::vector<std::int64_t>> scores;
    for (const int id : race_.Alive) {
        const std::vector<RunOutcome>& runs = CandidateOf(id).Runs;
        std::vector<std::int64_t>& s = scores.emplace_back(plan.Runs);
        // Scores only the first plan.Runs runs, even of a candidate that has more, because the
        // paired test needs the same runs from each.
        for (std::uint32_t r = 0; r < plan.Runs; ++r) {
            s[r] = Score(runs[r], request_.Goal, generations);
        }
    }
    // Uses the size of the race at its start, so the level does not loosen as candidates leave.
    const double level = RaceLevel(SearchAlpha, race_.Round, race_.Size);
    const std::uint64_t key = MixKey({RaceKeyTag, request_.Run.FirstSeed, static_cast<std::uint64_t>(stage_),
                                      static_cast<std::uint64_t>(race_.Round)});
    const RaceLook look = LookAtRace(scores, race_.Alive, level, key, threads);
    const std::size_t before = race_.Alive.size();
    std::vector<int> alive;
    for (std::size_t i = 0; i < race_.Alive.size(); ++i) {
        if (look.Dropped[i]) {
            candidates_[static_cast<std::size_t>(race_.Alive[i] - 1)]->DroppedAfter = round_;
        } else {
            alive.push_back(race_.Alive[i]);
        }
    }
    race_.Alive = std::move(alive);
    rounds_.push_back({stage_, round_, plan.Runs, before, plan.TotalRuns(), race_.Alive.size()});
    past_.push_back(plan);
    // May end this race and open the next stage, so next_ can belong to a new stage when this
    // returns.
    PlanRound();
}

// Ranks the undropped first, then those dropped later before those dropped earlier, and within a
// group by the mean over all their runs, then by id.
std::vector<int> DesignSearch::RaceOrder(const std::vector<int>& ids) const
{
    const std::int32_t generations = request_.Run.Generations;
    struct Key {
        int Id;
        int Dropped;  // the round it was dropped after, 0 never: INT_MAX
        std::int64_t Sum;
        std::size_t Count;
    };
    std::vector<Key> keys;
    for (const int id : ids) {
        const Candidate& c = CandidateOf(id);
        keys.push_back({id, c.DroppedAfter == 0 ? INT32_MAX : c.DroppedAfter,
                        SumOfScores(c.Runs, c.Runs.size(), request_.Goal, generations), c.Runs.size()});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.Dropped != b.Dropped) {
            return a.Dropped > b.Dropped;
        }
        // Mean a above mean b, without rounding.
        __extension__ using Wide = __int128;
        // Multiplies crosswise instead of dividing: 7 over 2 runs beats 10 over 3, as 21 > 20. A
        // count of 0 is taken as 1; otherwise a candidate without runs would tie with everyone,
        // and the order would no longer be consistent as std::sort requires.
        const Wide left = static_cast<Wide>(a.Sum) * static_cast<Wide>(std::max<std::size_t>(b.Count, 1));
        const Wide right = static_cast<Wide>(b.Sum) * static_cast<Wide>(std::max<std::size_t>(a.Count, 1));
        if (left != right) {
            return left > right;
        }
        return a.Id < b.Id;
    });
    std::vector<int> order;
    for (const Key& key : keys) {
        order.push_back(key.Id);
    }
    return order;
}

void DesignSearch::EndRace(RaceEnd end)
{
    next_.reset();
    end_ = end;
    // What the race would have cost had nobody been dropped: 10 candidates taken to 64 runs count
    // as 640.
    racingFree_ += static_cast<std::uint64_t>(race_.Size) * race_.Runs;
    if (end == RaceEnd::NoCandidates || stage_ >= request_.Budget) {
        return;
    }
    const std::vector<int> order = RaceOrder(raceIds_);
    // A change of an earlier stage that no extension beats ends the search.
    if (CandidateOf(order[0]).Changes.size() < static_cast<std::size_t>(stage_)) {
        return;
    }
    // At least one leader is extended, even for a beam width of zero, and no more than took part.
    const std::size_t width = std::min(order.size(), static_cast<std::size_t>(std::max(1, request_.BeamWidth)));
    std::map<std::vector<CellPos>, int> known;
    for (const auto& c : candidates_) {
        // Covers every stage so far, so a pair of changes reached in either order becomes one
        // candidate.
        known.emplace(c->Cells, c->Id);
    }
    const ChangeRules rules{request_.Kinds, request_.WidthCells, request_.Allowed ? &*request_.Allowed : nullptr};
    std::vector<int> next;
    for (std::size_t f = 0; f < width; ++f) {
        const int base = order[f];
        // The leader races again beside its extensions, so they have to beat it as well.
        next.push_back(base);
        const std::set<CellPos> taken(CandidateOf(base).Cells.begin(), CandidateOf(base).Cells.end());
        // Stays valid while AddCandidate grows candidates_, because the board is held by pointer
        // and does not move.
        const StudyBoard& board = *CandidateOf(base).Board;
        for (Change& change : FindChanges(board.Cells, board.Settings.SpanCols, board.Settings.SpanRows, rules)) {
            // Skips a change that touches cells already changed, such as closing the exit this
            // candidate has just added.
            if (std::any_of(change.Cells.begin(), change.Cells.end(),
                            [&](const CellPos& p) { return taken.contains(p); })) {
                continue;
            }
            std::set<CellPos> cells = taken;
            cells.insert(change.Cells.begin(), change.Cells.end());
            const std::vector<CellPos> all(cells.begin(), cells.end());
            if (known.contains(all)) {
                continue;
            }
            std::vector<Change> changes = CandidateOf(base).Changes;
            changes.push_back(std::move(change));
            const int id = AddCandidate(std::move(changes), stage_ + 1);
            known.emplace(all, id);
            next.push_back(id);
        }
    }
    if (next.size() == width) {
        return;  // nothing to extend them with
    }
    // Must come before StartRace, which reads stage_ for the budget share and the candidates'
    // labels. That call can end the new race at once and come back into EndRace; the rising stage_
    // bounds the nesting.
    ++stage_;
    StartRace(std::move(next));
}

std::uint64_t DesignSearch::RacingFreeRuns() const
{
    // The plan's runs are shared by all stages, so they are added once here and not in each race.
    return racingFree_ + planRuns_.size();
}

}  // namespace flarvik::search
