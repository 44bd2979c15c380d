/*
 * Checks the settings one by one and reports the first that fails, so a caller sees one fault at a
 * time even when several are present.
 */
#include "engine/movement/extended/ExtendedParameters.h"

#include <cmath>
#include <sstream>

namespace flarvik {

namespace {

bool Within(double v, double low, double high)
{
    // Both ends are allowed; NaN and infinities fail.
    return std::isfinite(v) && v >= low && v <= high;
}

std::string Outside(const char* name, double v, double low, double high)
{
    std::ostringstream s;
    s << name << " " << v << " outside " << low << " to " << high;
    return s.str();
}

}  // namespace

std::string ExtendedParameterProblem(const ExtendedParameters& p)
{
    struct Bound {
        const char* name;
        double value, low, high;
    };
    // The lower bound on the mean also keeps StepTime from dividing by zero when everybody walks
    // at SpeedMean.
    const Bound bounds[] = {
        {"cell size", p.CellSize, 0.1, 2.0},
        {"friction", p.Friction, 0.0, 0.95},
        {"sensitivity", p.Sensitivity, 0.0, 50.0},
        {"speed mean", p.SpeedMean, 0.1, 5.0},
        {"speed sd", p.SpeedSd, 0.0, 5.0},
        {"premovement min", p.PremovementMin, 0.0, 3600.0},
        {"premovement max", p.PremovementMax, 0.0, 3600.0},
        {"door flow", p.DoorFlow, 0.1, 10.0},
    };
    for (const Bound& b : bounds) {
        if (!Within(b.value, b.low, b.high))
            return Outside(b.name, b.value, b.low, b.high);
    }
    // The speed bounds count only when speeds are drawn; StepTime then divides by SpeedMax, so 0.5
    // m cells at 2.0 m/s give 0.25 s.
    if (p.SpeedSd > 0.0) {
        if (!Within(p.SpeedMin, 0.1, 5.0))
            return Outside("speed min", p.SpeedMin, 0.1, 5.0);
        if (!Within(p.SpeedMax, 0.1, 5.0))
            return Outside("speed max", p.SpeedMax, 0.1, 5.0);
        if (!(p.SpeedMin <= p.SpeedMean && p.SpeedMean <= p.SpeedMax))
            return "speed mean must lie between speed min and speed max";
    }
    // Equal values pass and give everybody the same wait.
    if (p.PremovementMin > p.PremovementMax)
        return "premovement min above premovement max";
    return {};
}

}  // namespace flarvik
