#include "engine/Simulation.h"

#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"

namespace flarvik {

void StartRun(Simulation& sim, const RunSnapshot& snapshot, std::uint32_t seed)
{
    sim.Snapshot = snapshot;
    BeginRun(sim.State(), seed);
}

void RunGeneration(Simulation& sim, Totals& totals, CasualtySink* sink)
{
    const GenerationInput in = GenerationInputOf(sim, sink);
    AdvanceFire(sim.Cells, sim.NextCells, in);
    MoveEvacuees(sim.Cells, sim.NextCells, sim.ExitDistance, sim.Move, sim.Random, in, totals.Crushed);
    totals.People = 0;
    CountCasualties(sim.Cells, in, totals.People, totals.Dead, totals.Rescued);
}

}  // namespace flarvik
