#pragma once
// The pictures that show all variants of a comparison together: their
// evacuation curves in one chart, and the spread of an outcome over the
// runs of each, side by side. Every variant is named in full.

#include <QSize>

#include <optional>
#include <string>
#include <vector>

#include "report/Comparison.h"

class QPainter;

namespace flarvik::report {

// The size the picture needs at `width` pixels for the legend to hold every name.
QSize CurvesSize(const std::vector<Variant>& variants, int width);
// Against the time in seconds when `stepTime` is set, else the generation.
void PaintCurves(QPainter& painter, QSize size, const std::string& title, const std::vector<Variant>& variants,
                 std::optional<double> stepTime);

QSize SpreadSize(const std::vector<Variant>& variants, int width);
// The spread of `outcome` over each variant's runs (the time in seconds
// when `stepTime` is set): whiskers from the least to the most, a box from
// the 25th to the 75th percentile, the median and the mean.
void PaintSpread(QPainter& painter, QSize size, const std::string& title, const std::vector<Variant>& variants,
                 Outcome outcome, std::optional<double> stepTime);

}  // namespace flarvik::report
