#pragma once
// The accounting phase gathering a study's figures on the way (see
// CellFigures.h), in the forms of the vector levels.

#include <cstdint>

#include "board/Cell.h"
#include "engine/CellFigures.h"
#include "engine/GenerationInput.h"

namespace flarvik {

// CountCasualties with `figures` gathered for the interior: the same
// casualties, told to in.Sink in the same order, and the same counts.
// Returns false, having changed nothing, when the figures do not fit the
// spans of `in` or the board has no interior.
bool CountCasualtiesGatheringFigures(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued);

}  // namespace flarvik
