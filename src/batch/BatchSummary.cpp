/*
 * Gathers mean, spread and extremes of the four run figures one run at a time, without keeping the
 * runs, and formats them as a table.
 */
#include "batch/BatchSummary.h"

#include <cmath>
#include <cstdio>

namespace flarvik {

void FigureStatistics::Add(std::int32_t value)
{
    if (count_ == 0) {
        min_ = max_ = value;
    } else {
        min_ = std::min(min_, value);
        max_ = std::max(max_, value);
    }
    ++count_;
    // Welford's method: `delta` uses the old mean, the last factor the new one, so this order
    // matters. Values 2 and 4 give mean 3 and squares 2.
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    squares_ += delta * (value - mean_);
}

double FigureStatistics::StandardDeviation() const
{
    // Divides by count less one, so 2 and 4 give about 1.414; fewer than two values give 0.
    return count_ < 2 ? 0.0 : std::sqrt(squares_ / static_cast<double>(count_ - 1));
}

void BatchSummary::Add(const RunFigures& figures)
{
    figures_[0].Add(figures.People);
    figures_[1].Add(figures.Dead);
    figures_[2].Add(figures.Crushed);
    figures_[3].Add(figures.Rescued);
}

std::string BatchSummary::Format() const
{
    // The names must keep the order in which Add fills `figures_`.
    static constexpr const char* Names[] = {"people", "dead", "crushed", "rescued"};
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %12s %12s %8s %8s\n", "figure", "mean", "std.dev", "min", "max");
    text += line;
    for (std::size_t k = 0; k < figures_.size(); ++k) {
        const FigureStatistics& f = figures_[k];
        std::snprintf(line, sizeof line, "%-8s %12.3f %12.3f %8d %8d\n", Names[k], f.Mean(),
                      f.StandardDeviation(), static_cast<int>(f.Min()), static_cast<int>(f.Max()));
        text += line;
    }
    return text;
}

}  // namespace flarvik
