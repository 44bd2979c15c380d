/*
 * Ranks the candidates of a search by comparing each with the plan, seed by seed, for three
 * objectives. RankSearch works in two passes over the same differences: sign-flip tests give
 * p-values, Holm's steps turn these into a level for each candidate and objective, and the second
 * pass computes the intervals at those levels. The passes share work among threads through
 * ForEach, where each item writes only its own slot, so no lock is needed. Sorting comes last,
 * because until then a position means the same candidate in every array.
 */
#include "designsearch/SearchRanking.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "designsearch/FlipRandom.h"
#include "designsearch/Holm.h"
#include "designsearch/SignFlip.h"
#include "platform/JoiningThread.h"
#include "study/WorkerThreads.h"

namespace flarvik::search {

namespace {

constexpr std::uint64_t FinalKeyTag = 0x66696e616c;  // "final"

// What the ranking keeps of one candidate's sign-flip test by one objective
// for Holm's steps: its p-value and the decision at a level.
struct TestSummary {
    double Mean = 0;
    double PValue = 1;
    std::unique_ptr<FlipSample> Test;  // none without pairs

    // The level is two-sided, so each side gets half: 0.05 is tested as 0.025 above and 0.025
    // below. Without a test nothing is excluded.
    bool Excludes(double level) const { return Test && (Test->ShowsAbove(level / 2) || Test->ShowsBelow(level / 2)); }
};

// The differences of candidate `c` against the plan by `objective`, and
// the range a difference can have.
std::vector<std::int64_t> DifferencesOf(const Candidate& c, const std::vector<RunOutcome>& plan, Objective objective,
                                        std::int32_t generations, double& range)
{
    std::vector<std::int64_t> differences;
    std::int32_t people = 0;
    // Run s of the candidate is paired with run s of the plan, so the plan needs at least as many
    // runs. A candidate dropped early has fewer, and the plan's later runs are then not used for
    // it.
    for (std::size_t s = 0; s < c.Runs.size(); ++s) {
        differences.push_back(Score(c.Runs[s], objective, generations) - Score(plan[s], objective, generations));
        people = std::max({people, c.Runs[s].PeopleStart, plan[s].PeopleStart});
    }
    // A time can differ by at most the generations, a count of people by at most the largest crowd
    // seen.
    range = objective == Objective::Time ? generations : people;
    return differences;
}

void ForEach(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work)
{
    // The shared counter hands out each index once, whichever thread asks. `workers` is declared
    // after it and so is destroyed first, while the counter its threads use still exists.
    std::atomic<std::size_t> next{0};
    const auto worker = [&](unsigned) {
        for (std::size_t k; (k = next.fetch_add(1)) < count;) {
            work(k);
        }
    };
    std::vector<JoiningThread> workers;
    // If no thread could be started, the caller does all the work itself.
    if (threads <= 1 || StartWorkers(workers, threads, worker) == 0) {
        worker(0);
    }
}

}  // namespace

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Better: return "better";
    case Verdict::Indistinguishable: return "indistinguishable";
    case Verdict::Worse: return "worse";
    }
    return "";
}

std::vector<RankedCandidate> RankSearch(const DesignSearch& search, unsigned threads)
{
    const auto& candidates = search.Candidates();
    const std::size_t m = candidates.size();
    const std::vector<RunOutcome>& plan = search.PlanRuns();
    const std::int32_t generations = search.Request().Run.Generations;
    // Every sample of a family takes the same draws, so that p-values order
    // the hypotheses as their tests decide them.
    const std::uint64_t flips = FlipsFor(SearchAlpha / (2.0 * static_cast<double>(std::max<std::size_t>(m, 1))));
    // The key depends on the seed, the objective and the candidate, not on threads or timing. The
    // second pass can thus rebuild the very draws of the first.
    const auto keyOf = [&](const Candidate& c, std::size_t o) {
        return MixKey({FinalKeyTag, search.Request().Run.FirstSeed, o, static_cast<std::uint64_t>(c.Id)});
    };
    // First the tests alone (no bounds kept: little memory however many
    // candidates), for Holm's steps ...
    std::vector<std::array<TestSummary, 3>> tests(m);
    // Item k is candidate k / 3 and objective k % 3: item 7 is candidate 2 by objective 1.
    ForEach(m * 3, threads, [&](std::size_t k) {
        const Candidate& c = *candidates[k / 3];
        double range = 0;
        const std::vector<std::int64_t> d = DifferencesOf(c, plan, Objectives[k % 3], generations, range);
        TestSummary& t = tests[k / 3][k % 3];
        // A candidate without runs keeps a p-value of 1 and no test.
        if (!d.empty()) {
            t.Test = std::make_unique<FlipSample>(d, flips, keyOf(c, k % 3), false);
            t.Mean = t.Test->Mean();
            t.PValue = t.Test->PValue();
        }
    });
    std::vector<RankedCandidate> ranked(m);
    std::vector<std::array<HolmStep, 3>> steps(m);
    for (std::size_t i = 0; i < m; ++i) {
        ranked[i].Candidate = candidates[i]->Id;
        ranked[i].Runs = static_cast<std::uint32_t>(candidates[i]->Runs.size());
    }
    // Each objective is a family of its own, with m tests and not 3m.
    for (std::size_t o = 0; o < 3; ++o) {
        std::vector<double> p(m);
        for (std::size_t i = 0; i < m; ++i) {
            p[i] = tests[i][o].PValue;
        }
        const std::vector<HolmStep> family = HolmSteps(p, SearchAlpha, [&](std::size_t i, std::size_t step) {
            // With 10 candidates, step 0 tests at a tenth of SearchAlpha and step 1 at a ninth.
            // The step has to stay below m, or this divides by zero.
            return tests[i][o].Excludes(SearchAlpha / static_cast<double>(m - step));
        });
        for (std::size_t i = 0; i < m; ++i) {
            steps[i][o] = family[i];
        }
    }
    // Frees the first samples before the second pass builds its own, which keep their bounds and
    // take more memory.
    tests.clear();
    // ... then each interval at the level its step took, from the same draws.
    ForEach(m * 3, threads, [&](std::size_t k) {
        const Candidate& c = *candidates[k / 3];
        const std::size_t o = k % 3;
        double range = 0;
        const std::vector<std::int64_t> d = DifferencesOf(c, plan, Objectives[o], generations, range);
        const HolmStep& step = steps[k / 3][o];
        Difference& out = ranked[k / 3].Against[o];
        // Without runs the interval is the whole possible range; it contains 0, so the verdict is
        // indistinguishable.
        out = {0, -range, range, step.Level};
        if (!d.empty()) {
            const FlipSample sample(d, flips, keyOf(c, o));
            const Bounds b = sample.Interval(step.Level, -range, range);
            out = {sample.Mean(), b.Low, b.High, step.Level};
        }
    });
    // The objective's enum value serves as the index, so the enum and Objectives have to keep the
    // same order.
    const std::size_t goal = static_cast<std::size_t>(search.Request().Goal);
    for (RankedCandidate& r : ranked) {
        r.Verdict = r.Against[goal].VerdictOf();
    }

    std::stable_sort(ranked.begin(), ranked.end(), [&](const RankedCandidate& a, const RankedCandidate& b) {
        const Candidate& ca = search.CandidateOf(a.Candidate);
        const Candidate& cb = search.CandidateOf(b.Candidate);
        if (ca.Stage != cb.Stage) {
            return ca.Stage > cb.Stage;
        }
        // 0 means never dropped and has to sort as the longest kept: values of 1, 0 and 3 come out
        // as 0, 3, 1.
        const int da = ca.DroppedAfter == 0 ? INT32_MAX : ca.DroppedAfter;
        const int db = cb.DroppedAfter == 0 ? INT32_MAX : cb.DroppedAfter;
        if (da != db) {
            return da > db;
        }
        if (a.Against[goal].Mean != b.Against[goal].Mean) {
            return a.Against[goal].Mean > b.Against[goal].Mean;
        }
        // The candidate's number settles equal means, which keeps the order repeatable.
        return a.Candidate < b.Candidate;
    });
    for (std::size_t i = 0; i < m; ++i) {
        ranked[i].Rank = static_cast<int>(i) + 1;
    }
    return ranked;
}

}  // namespace flarvik::search
