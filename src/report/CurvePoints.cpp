/*
 * Thins a curve by cutting its indexes into nearly equal shares, one per column, and keeping the
 * extremes of each, so narrow peaks survive.
 */
#include "report/CurvePoints.h"

#include <algorithm>

namespace flarvik::report {

std::vector<std::size_t> CurvePoints(std::span<const double> values, std::size_t columns)
{
    const std::size_t n = values.size();
    std::vector<std::size_t> kept;
    // Also keeps zero columns away from the divisions below.
    if (columns == 0 || n <= 2 * columns) {
        kept.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            kept[k] = k;
        }
        return kept;
    }
    kept.reserve(2 * columns + 2);
    kept.push_back(0);
    for (std::size_t c = 0; c < columns; ++c) {
        // Shares meet without gaps: 10 values over 3 columns give 0-2, 3-5 and 6-9.
        const std::size_t begin = c * n / columns;
        const std::size_t end = (c + 1) * n / columns;
        std::size_t low = begin;
        std::size_t high = begin;
        for (std::size_t k = begin + 1; k < end; ++k) {
            if (values[k] < values[low]) {
                low = k;
            }
            if (values[k] > values[high]) {
                high = k;
            }
        }
        // Index order keeps the result ascending; a flat share has low equal to high and adds one
        // point.
        for (const std::size_t k : {std::min(low, high), std::max(low, high)}) {
            if (k != kept.back()) {
                kept.push_back(k);
            }
        }
    }
    if (kept.back() != n - 1) {
        kept.push_back(n - 1);
    }
    return kept;
}

}  // namespace flarvik::report
