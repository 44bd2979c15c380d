#pragma once
// Holm's step-down adjustment for claiming several candidates different from
// the plan: the hypotheses in the order of their p-values, the j-th of m
// tested at level alpha / (m - j + 1) until the first that is kept; every
// one kept is then tested at the level that one was. Testing each at its
// level with the interval that inverts the test, a verdict that a candidate
// is better or worse is a Holm rejection, and the chance of any wrong such
// claim is at most alpha.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace flarvik::search {

struct HolmStep {
    std::size_t Step = 0;   // its level is alpha / (m - Step)
    double Level = 0;       // the level its interval is made at
    bool Rejected = false;  // shown different from the plan
};

// `pValues` order the hypotheses (ties by their index); `rejects(i, step)`
// says whether hypothesis i is rejected at level alpha / (m - step) (its
// test's own decision, which must agree with the order of the p-values).
std::vector<HolmStep> HolmSteps(std::span<const double> pValues, double alpha,
                                const std::function<bool(std::size_t, std::size_t)>& rejects);

// The same with the decision p <= level.
std::vector<HolmStep> HolmSteps(std::span<const double> pValues, double alpha);

}  // namespace flarvik::search
