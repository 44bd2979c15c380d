#pragma once
// The movement state of one run: the steps proposed to neighbours, the step
// chosen last, and the exit-seeking preferences worked out from the run's
// exit-distance field.

#include <array>
#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"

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

// For every cell, the neighbours an exit-seeking person standing there
// tries, in order, worked out from the exit-distance field alone the first
// time somebody seeks the exit from the cell: one byte per candidate, the
// first in the low byte, holding the bit of the candidate's neighbour n
// (place n + (n >> 2) of the 3 x 3 block, row by row), 0 after the last. A cache: the movement empties it whenever the
// field it is given differs from the one it was made from. It compares the
// two once per run, not per generation: the field stays as it is from the
// start of a run to the next (a whole comparison cost a quarter of a
// generation on small boards).
struct ExitPreferences {
    bool made = false;
    // The field found equal to madeFrom since the last reset; nullptr: none.
    // A field handed to every run of a study (RunController::SetExitField)
    // stays checked from run to run, since it never changes.
    const DistanceGrid* checkedFor = nullptr;
    DistanceGrid madeFrom{};
    std::array<std::uint64_t, GridCapacity * GridCapacity> byCell{};
    std::array<std::uint8_t, GridCapacity * GridCapacity> ready{};
};

// The movement state of one run.
struct MoveState {
    // The step an already-moved neighbour proposes to whoever stands on the
    // cell; (0, 0) is no proposal. Emptied at the start of every generation,
    // on the span area and on what the generation before may have written.
    std::array<std::array<SmallStep, GridCapacity>, GridCapacity> MoveIntent{};
    // Columns and rows of MoveIntent from 0 that may hold a proposal of the
    // last generation: the span area that generation had.
    std::int32_t IntentCols = 0;
    std::int32_t IntentRows = 0;
    // The step chosen last in the run; kept across persons and generations,
    // left alone when a person is crushed. Starts every run at (0, 0).
    Step ChosenStep{};
    ExitPreferences Preferences{};

    // A run starts: no proposals, no step chosen. The preferences stay, to
    // be checked against the run's field once.
    void Reset()
    {
        MoveIntent = {};
        IntentCols = 0;
        IntentRows = 0;
        ChosenStep = {};
        Preferences.checkedFor = nullptr;
    }
};

}  // namespace flarvik
