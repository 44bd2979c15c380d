/*
 * Walks the hypotheses from the smallest p-value up until one is kept, then gives that one and all
 * later ones the same level. Both overloads return the steps in the order of the input.
 */
#include "designsearch/Holm.h"

#include <algorithm>
#include <numeric>

namespace flarvik::search {

std::vector<HolmStep> HolmSteps(std::span<const double> pValues, double alpha,
                                const std::function<bool(std::size_t, std::size_t)>& rejects)
{
    const std::size_t m = pValues.size();
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pValues[a] < pValues[b]; });
    std::vector<HolmStep> steps(m);
    std::size_t j = 0;
    for (; j < m; ++j) {
        // With alpha 0.05 and p-values 0.01, 0.04, 0.03, the first passes 0.0167 and 0.03 fails
        // 0.025. The walk stops there, so 0.04 is kept too, although it is below the 0.05 of its
        // own step.
        if (!rejects(order[j], j)) {
            break;
        }
        steps[order[j]] = {j, alpha / static_cast<double>(m - j), true};
    }
    // The first one kept, and every one after it, at the level it was kept at.
    if (j < m) {
        const double kept = alpha / static_cast<double>(m - j);
        for (std::size_t k = j; k < m; ++k) {
            steps[order[k]] = {j, kept, false};
        }
    }
    return steps;
}

std::vector<HolmStep> HolmSteps(std::span<const double> pValues, double alpha)
{
    const std::size_t m = pValues.size();
    return HolmSteps(pValues, alpha, [&](std::size_t i, std::size_t step) {
        return pValues[i] <= alpha / static_cast<double>(m - step);
    });
}

}  // namespace flarvik::search
