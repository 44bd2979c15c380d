/*
 * Begins a run without a host, storing the snapshot that later generations read.
 */
#include "engine/Simulation.h"

namespace flarvik {

void StartRun(Simulation& sim, const RunSnapshot& snapshot, std::uint32_t seed, const DistanceGrid* field)
{
    sim.Snapshot = snapshot;
    BeginRun(sim.State(), seed, field);
}

}  // namespace flarvik
