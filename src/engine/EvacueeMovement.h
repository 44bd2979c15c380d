#pragma once
// The movement phase of a generation: every person steps to a free
// neighbour, towards the nearest exit, at random or after a neighbour, or
// is crushed; the directions and their two orders.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "engine/GenerationInput.h"
#include "engine/MoveState.h"
#include "platform/Random.h"

namespace flarvik {

// The directions in the two fixed orders in which people try them.
inline constexpr Step DirectedOrder[8] = {
    {0, +1}, {0, -1}, {-1, 0}, {+1, 0}, {-1, -1}, {+1, -1}, {-1, +1}, {+1, +1},
};
inline constexpr Step RandomOrder[8] = {
    {-1, -1}, {0, -1}, {+1, -1}, {-1, 0}, {+1, 0}, {-1, +1}, {0, +1}, {+1, +1},
};

// One generation of movement, after AdvanceFire (which leaves nextCells.Person
// empty). Every person on an open interior cell steps to a free neighbour or
// is crushed (adding one to `crushed` and telling in.Sink where); people
// anywhere else vanish uncounted. Ends by copying nextCells.Person over cells
// on the span area. Uses the spans and the snapshot's ExitSeekPercent and
// GroupEffect of `in`.
void MoveEvacuees(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance,
                  MoveState& state, RandomSource& random, const GenerationInput& in,
                  std::int32_t& crushed);

}  // namespace flarvik
