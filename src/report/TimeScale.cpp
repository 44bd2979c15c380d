/*
 * Turns generations into the time a reader sees and picks the width of the flow window, with the
 * study's step time as the switch between seconds and generations.
 */
#include "report/TimeScale.h"

#include <algorithm>
#include <cmath>

#include "report/ReportPage.h"

namespace flarvik::report {

namespace {

constexpr double FlowWindowSeconds = 10;
constexpr std::int32_t FlowWindowGenerations = 10;

}  // namespace

std::string TimeScale::Text(double generations, int decimals) const
{
    return PolishNumber(Of(generations), decimals);
}

std::int32_t FlowWindow(const Study& study)
{
    const std::optional<double> step = study.Info.StepTime;
    // A step of 0.3 s gives 33.33, rounded to 33 generations, which FlowWindowText shows as 9.9 s;
    // the max below keeps 1 for a study of 0 generations.
    const std::int32_t wanted = step && *step > 0
                                    ? static_cast<std::int32_t>(std::max(1.0, std::round(FlowWindowSeconds / *step)))
                                    : FlowWindowGenerations;
    return std::max<std::int32_t>(1, std::min(wanted, study.Info.Generations));
}

std::string FlowWindowText(const Study& study)
{
    const std::int32_t window = FlowWindow(study);
    if (study.Info.StepTime) {
        return PolishNumber(window * *study.Info.StepTime, 1) + " s";
    }
    return std::to_string(window) + (window == 1 ? " pokolenia" : " pokoleń");
}

}  // namespace flarvik::report
