#include "designsearch/SearchRanking.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "designsearch/FlipRandom.h"
#include "designsearch/Holm.h"
#include "designsearch/SignFlip.h"
#include "platform/JoiningThread.h"
#include "study/WorkerThreads.h"

namespace flarvik::search {

namespace {

constexpr std::uint64_t FinalKeyTag = 0x66696e616c;  // "final"

// What the ranking keeps of one candidate's sign-flip sample by one
// objective: its p-value and its bounds at each level Holm may take,
// alpha / m, alpha / (m - 1), ..., alpha.
struct SampleSummary {
    double Mean = 0;
    double PValue = 1;
    std::vector<Bounds> AtStep;  // [j]: at alpha / (m - j)
};

SampleSummary Summarise(const std::vector<std::int64_t>& differences, std::size_t m, std::uint64_t flips,
                        std::uint64_t key, double range)
{
    SampleSummary summary;
    if (differences.empty()) {
        summary.AtStep.assign(m, Bounds{-range, range});
        return summary;
    }
    const FlipSample sample(differences, flips, key);
    summary.Mean = sample.Mean();
    summary.PValue = sample.PValue();
    summary.AtStep.reserve(m);
    for (std::size_t j = 0; j < m; ++j) {
        summary.AtStep.push_back(sample.Interval(SearchAlpha / static_cast<double>(m - j), -range, range));
    }
    return summary;
}

void ForEach(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&](unsigned) {
        for (std::size_t k; (k = next.fetch_add(1)) < count;) {
            work(k);
        }
    };
    std::vector<JoiningThread> workers;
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
    std::vector<std::array<SampleSummary, 3>> summaries(m);
    ForEach(m * 3, threads, [&](std::size_t k) {
        const Candidate& c = *candidates[k / 3];
        const Objective objective = Objectives[k % 3];
        std::vector<std::int64_t> differences;
        std::int32_t people = 0;
        for (std::size_t s = 0; s < c.Runs.size(); ++s) {
            differences.push_back(Score(c.Runs[s], objective, generations) - Score(plan[s], objective, generations));
            people = std::max({people, c.Runs[s].PeopleStart, plan[s].PeopleStart});
        }
        const double range = objective == Objective::Time ? generations : people;
        const std::uint64_t key =
            MixKey({FinalKeyTag, search.Request().Run.FirstSeed, k % 3, static_cast<std::uint64_t>(c.Id)});
        summaries[k / 3][k % 3] = Summarise(differences, m, flips, key, range);
    });

    std::vector<RankedCandidate> ranked(m);
    for (std::size_t i = 0; i < m; ++i) {
        ranked[i].Candidate = candidates[i]->Id;
        ranked[i].Runs = static_cast<std::uint32_t>(candidates[i]->Runs.size());
    }
    for (std::size_t o = 0; o < 3; ++o) {
        std::vector<double> p(m);
        for (std::size_t i = 0; i < m; ++i) {
            p[i] = summaries[i][o].PValue;
        }
        const std::vector<HolmStep> steps = HolmSteps(p, SearchAlpha, [&](std::size_t i, std::size_t step) {
            const Bounds& b = summaries[i][o].AtStep[step];
            return b.Low > 0 || b.High < 0;
        });
        for (std::size_t i = 0; i < m; ++i) {
            const Bounds& b = summaries[i][o].AtStep[steps[i].Step];
            ranked[i].Against[o] = {summaries[i][o].Mean, b.Low, b.High, steps[i].Level};
        }
    }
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
        const int da = ca.DroppedAfter == 0 ? INT32_MAX : ca.DroppedAfter;
        const int db = cb.DroppedAfter == 0 ? INT32_MAX : cb.DroppedAfter;
        if (da != db) {
            return da > db;
        }
        if (a.Against[goal].Mean != b.Against[goal].Mean) {
            return a.Against[goal].Mean > b.Against[goal].Mean;
        }
        return a.Candidate < b.Candidate;
    });
    for (std::size_t i = 0; i < m; ++i) {
        ranked[i].Rank = static_cast<int>(i) + 1;
    }
    return ranked;
}

}  // namespace flarvik::search
