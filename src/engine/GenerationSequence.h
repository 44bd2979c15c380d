#pragma once
// One generation of a run, the same for every program: the fire with its
// burns, the movement, then the accounting, and the four statistics after
// it. The window's run reads its running totals back from its fields where
// the sequence adds to them; a run kept in memory hands them over.

#include <cstdint>

#include "board/Cell.h"
#include "engine/GenerationInput.h"
#include "engine/RunHost.h"
#include "engine/movement/Movement.h"

namespace flarvik {

// The four statistics after a generation.
struct Totals {
    std::int32_t People = 0;  // left on the board, recomputed every generation
    std::int32_t Dead = 0;    // running totals
    std::int32_t Crushed = 0;
    std::int32_t Rescued = 0;

    bool operator==(const Totals&) const = default;
};

// AdvanceFire, `movement`'s step and CountCasualties with the spans,
// thresholds and snapshot of `in`. `totals` comes out as the statistics
// after the generation. Its running totals go in as they are, or, with
// `fields`, are read from the host's fields each where the window reads it:
// the crushed after the fire, the dead and the rescued after the movement
// (a field that does not convert throws there).
void RunGenerationSequence(CellGrid& cells, CellGrid& nextCells, Movement& movement, const GenerationInput& in,
                           Totals& totals, RunHost* fields = nullptr);

}  // namespace flarvik
