#pragma once
// The parameters of every movement model side by side, each model reading
// its own part: a run's settings carry them whichever model is chosen, so a
// choice of another model keeps what was set for this one.

#include "engine/movement/extended/ExtendedParameters.h"

namespace flarvik {

struct MovementParameters {
    ExtendedParameters Extended{};

    bool operator==(const MovementParameters&) const = default;
};

}  // namespace flarvik
