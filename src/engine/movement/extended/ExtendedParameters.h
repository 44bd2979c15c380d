#pragma once
// The settings of the extended movement, in physical units, and the time
// one generation stands for.

#include <string>

namespace flarvik {

struct ExtendedParameters {
    double CellSize = 0.5;         // metres per cell
    double Friction = 0.3;         // chance that nobody moves in a conflict over a cell
    double Sensitivity = 10.0;     // k_S: weight of field gained per cell walked
    double SpeedMean = 1.33;       // free walking speed, m/s
    double SpeedSd = 0.0;          // 0: everybody walks at SpeedMean
    double SpeedMin = 0.5;         // bounds of the truncated normal, used when SpeedSd > 0
    double SpeedMax = 2.0;
    double PremovementMin = 0.0;   // pre-movement time, uniform in [min, max], seconds
    double PremovementMax = 0.0;
    double DoorFlow = 1.33;        // most persons per metre of opening per second

    // The fastest free speed: SpeedMax when speeds are drawn, SpeedMean otherwise.
    double FastestSpeed() const { return SpeedSd > 0.0 ? SpeedMax : SpeedMean; }
    // Seconds per generation: one cell at the fastest free speed.
    double StepTime() const { return CellSize / FastestSpeed(); }

    bool operator==(const ExtendedParameters&) const = default;
};

// Empty when the parameters can be used; otherwise one line naming the fault.
std::string ExtendedParameterProblem(const ExtendedParameters& p);

}  // namespace flarvik
