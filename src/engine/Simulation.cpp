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

void RunGeneration(Simulation& sim, Totals& totals, CasualtySink* sink)
{
    const GenerationInput in = GenerationInputOf(sim, sink);
    AdvanceFire(sim.Cells, sim.NextCells, in);
    MoveEvacuees(sim.Cells, sim.NextCells, sim.GivenField != nullptr ? *sim.GivenField : sim.ExitDistance, sim.Move, sim.Random, in, totals.Crushed);
    totals.People = 0;
    CountCasualties(sim.Cells, in, totals.People, totals.Dead, totals.Rescued);
}

}  // namespace flarvik
