#pragma once
#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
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

struct MoveParams {
    int spanCols = 0;
    int spanRows = 0;
    std::int32_t exitSeekPercent = 0;  // from the run's snapshot
    bool groupEffect = false;          // from the run's snapshot
};

// One generation of movement, after AdvanceFire (which leaves nextCells.Person
// empty). Every person on an open interior cell steps to a free neighbour or
// is crushed (adding one to `crushed`); people anywhere else vanish uncounted.
// Ends by copying nextCells.Person over cells on the span area.
void MoveEvacuees(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance,
                  MoveState& state, RandomSource& random, const MoveParams& params,
                  std::int32_t& crushed);

}  // namespace flarvik
