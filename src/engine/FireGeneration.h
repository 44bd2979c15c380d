#pragma once
#include "board/Cell.h"
#include "board/Settings.h"

namespace flarvik {

// One generation of fire. Burns every person standing on an open interior
// cell that burns now (the counter saturates at 127), decides the fire of
// every open interior cell into nextCells by the four thresholds of
// `settings`, then copies nextCells.Fire back over the span area and empties
// nextCells.Person there. Spans and thresholds are read at every call.
void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const Settings& settings);

}  // namespace flarvik
