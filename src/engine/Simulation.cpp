/*
 * Runs a simulation without a host: the movement model must be chosen before StartRun, which
 * prepares the fields and random source that each RunGeneration then works on.
 */
#include "engine/Simulation.h"

#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"

namespace flarvik {

void StartRun(Simulation& sim, const RunSnapshot& snapshot, std::uint32_t seed, const DistanceGrid* field)
{
    sim.Snapshot = snapshot;
    sim.GivenField = field;
    BeginRun(sim.State(), seed, field);
}

void UseMovementModel(Simulation& sim, MovementModel model, const ExtendedParameters& parameters)
{
    if (model == MovementModel::Classic) {
        sim.Extended.reset();
        return;
    }
    if (!sim.Extended)
        sim.Extended = std::make_unique<ExtendedMovement>();
    // The step time and step weights derived from these are recomputed only when a run begins,
    // while friction is read in every generation.
    sim.Extended->Parameters = parameters;
}

void RunGeneration(Simulation& sim, Totals& totals, CasualtySink* sink)
{
    const GenerationInput in = GenerationInputOf(sim, sink);
    AdvanceFire(sim.Cells, sim.NextCells, in);
    // The extended movement is not handed totals.Crushed, so that total stays as it came in.
    if (sim.Extended)
        MoveExtended(*sim.Extended, sim.Cells, sim.NextCells, in);
    else
        MoveEvacuees(sim.Cells, sim.NextCells, sim.GivenField != nullptr ? *sim.GivenField : sim.ExitDistance, sim.Move, sim.Random, in, totals.Crushed);
    totals.People = 0;
    CountCasualties(sim.Cells, in, totals.People, totals.Dead, totals.Rescued);
}

}  // namespace flarvik
