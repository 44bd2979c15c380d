#pragma once
// The search's answer: every candidate against the plan on the runs it had,
// paired seed by seed, for each objective the mean difference (positive is
// better for the candidate: fewer deaths, more rescued, a shorter time) with
// its sign-flip interval at the level Holm's procedure tests it at among
// all candidates; the verdict by the search's objective; best first.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "designsearch/Search.h"

namespace flarvik::search {

enum class Verdict : std::uint8_t { Better, Indistinguishable, Worse };
// "better", "indistinguishable", "worse": ranking.csv's verdict.
const char* VerdictName(Verdict verdict);

struct Difference {
    double Mean = 0;
    double Low = 0;  // Holm-adjusted bounds
    double High = 0;
    double Level = 0;  // the two-sided level of the bounds: 1 - coverage

    Verdict VerdictOf() const
    {
        return Low > 0 ? Verdict::Better : High < 0 ? Verdict::Worse : Verdict::Indistinguishable;
    }
    bool operator==(const Difference&) const = default;
};

struct RankedCandidate {
    int Rank = 0;                         // from 1
    int Candidate = 0;                    // its number
    std::array<Difference, 3> Against{};  // by objective, in the order of Objectives
    std::uint32_t Runs = 0;
    search::Verdict Verdict = search::Verdict::Indistinguishable;

    const Difference& On(Objective objective) const { return Against[static_cast<std::size_t>(objective)]; }
};

// Best first: the candidates of the last race before earlier stages', those
// a race kept longer first, then by the mean difference by the objective.
std::vector<RankedCandidate> RankSearch(const DesignSearch& search, unsigned threads = 1);

}  // namespace flarvik::search
