/*
 * Carries one pair of grids and the running totals through fire, movement and accounting, in that
 * fixed order.
 */
#include "engine/GenerationSequence.h"

#include "engine/CasualtyCount.h"
#include "engine/FireGeneration.h"

namespace flarvik {

void RunGenerationSequence(CellGrid& cells, CellGrid& nextCells, Movement& movement, const GenerationInput& in,
                           Totals& totals, RunHost* fields)
{
    // Must come first: it leaves nextCells.Person empty, as the movement needs.
    AdvanceFire(cells, nextCells, in);
    if (fields != nullptr)
        totals.Crushed = fields->FieldNumber(RunField::Crushed);
    movement.Step(cells, nextCells, in, totals.Crushed);
    // Restarted because the accounting adds to it.
    totals.People = 0;
    if (fields != nullptr) {
        // A throw here leaves people moved but uncounted.
        totals.Dead = fields->FieldNumber(RunField::Dead);
        totals.Rescued = fields->FieldNumber(RunField::Rescued);
    }
    CountCasualties(cells, in, totals.People, totals.Dead, totals.Rescued);
}

}  // namespace flarvik
