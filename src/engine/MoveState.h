#pragma once
#include <array>
#include <cstdint>

#include "board/Cell.h"

namespace flarvik {

// A step to one of the eight neighbours: dx counts columns (+1 right),
// dy counts rows (+1 down).
struct Step {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

struct SmallStep {
    std::int8_t dx = 0;
    std::int8_t dy = 0;
};

// The movement state of one run.
struct MoveState {
    // The step an already-moved neighbour proposes to whoever stands on the
    // cell; (0, 0) is no proposal. Emptied at the start of every generation.
    std::array<std::array<SmallStep, GridCapacity>, GridCapacity> MoveIntent{};
    // The step chosen last in the run; kept across persons and generations,
    // left alone when a person is crushed. Starts every run at (0, 0).
    Step ChosenStep{};

    void Reset()
    {
        MoveIntent = {};
        ChosenStep = {};
    }
};

}  // namespace flarvik
