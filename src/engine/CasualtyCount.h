#pragma once
// The accounting phase of a generation: the dead and the rescued leave the
// board, the people left are counted.

#include <cstdint>

#include "board/Cell.h"
#include "engine/GenerationInput.h"

namespace flarvik {

// Over the frame and the interior, and for each cell in this order: a
// person whose counter exceeds the snapshot's BurnsToDeath dies (dead + 1);
// a person on the frame is rescued (rescued + 1); a person left is counted
// (people + 1, so the caller starts it at 0). in.Sink, if set, is told of
// every death and rescue with its cell. Uses the spans and the snapshot's
// BurnsToDeath of `in`.
// Runs on 64 rows at a time where the processor has AVX-512, on 16
// elsewhere; both give the same result.
void CountCasualties(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead,
                     std::int32_t& rescued);

// The same on 16 rows at a time whatever the processor has, so that tests
// cover the form other processors run.
void CountCasualtiesSixteenRows(CellGrid& cells, const GenerationInput& in, std::int32_t& people,
                                std::int32_t& dead, std::int32_t& rescued);

}  // namespace flarvik
