#pragma once
// The fire phase of a generation: burns for the people standing in fire,
// the neighbour-count rule and the copy-back of the fire.

#include "board/Cell.h"
#include "engine/GenerationInput.h"

namespace flarvik {

// One generation of fire. Burns every person standing on an open interior
// cell that burns now (the counter saturates at 127), decides the fire of
// every open interior cell into nextCells by the four thresholds of `in`,
// then copies nextCells.Fire back over the span area and empties
// nextCells.Person there. Uses the spans and the thresholds of `in` only.
// The rule runs on 64 rows at a time where the processor has AVX-512, on 32
// where it has AVX2, on 16 elsewhere; all give the same result.
void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in);

// The same on 16 rows at a time whatever the processor has, and on 32 where
// it has AVX2, so that tests cover the forms other processors run.
void AdvanceFireSixteenRows(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in);
void AdvanceFireThirtyTwoRows(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in);

}  // namespace flarvik
