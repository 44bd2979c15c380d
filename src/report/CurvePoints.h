#pragma once
// The points of a curve worth drawing at a given resolution: a curve of
// 300,000 generations drawn 700 pixels wide needs the lowest and highest
// point of each pixel's column, not 300,000 points in every picture.

#include <cstddef>
#include <span>
#include <vector>

namespace flarvik::report {

// The indexes of `values` to draw across `columns` columns, ascending: all
// of them when there are at most two per column, else the first and the
// last, and the lowest and the highest of each column's share of the curve.
std::vector<std::size_t> CurvePoints(std::span<const double> values, std::size_t columns);

}  // namespace flarvik::report
