/*
 * Replays a run in a simulation of its own: Restart puts it back at generation 0, and At and Exact
 * step it on with RunGeneration while at_ counts the generations done, so a later call can go on
 * from there.
 */
#include "ui/analysis/RunReplay.h"

namespace flarvik::analysis {

RunReplay::RunReplay() : sim_(std::make_unique<Simulation>()) {}

void RunReplay::Restart(const LastRun& run)
{
    sim_->Settings = run.StartSettings();
    sim_->Cells = run.StartCells();
    sim_->NextCells = run.StartNextCells();
    sim_->StopRequested = false;
    UseMovementModel(*sim_, run.Movement());
    StartRun(*sim_, TakeSnapshot(run.StartSettings()), run.Seed());
    totals_ = run.AtStart();
    at_ = 0;
}

const CellGrid& RunReplay::At(const LastRun& run, std::int32_t generation)
{
    // at_ is -1 when nothing is loaded. With at_ at 5, asking for 8 runs three generations more;
    // asking for 3 restarts and runs three.
    if (at_ < 0 || generation < at_)
        Restart(run);
    while (at_ < generation) {
        RunGeneration(*sim_, totals_);
        ++at_;
    }
    return sim_->Cells;
}

bool RunReplay::Exact(const LastRun& run, const RecordedRun* recorded, const std::vector<Totals>& points)
{
    if (!run.Ended())
        return false;
    const bool fromStart = recorded != nullptr && recorded->Ended && !recorded->ZeroedDuring &&
                           recorded->Generations == run.Generations();
    if (recorded != nullptr && recorded->FireChanged)
        return false;
    Restart(run);
    for (std::int32_t k = 0; k < run.Generations(); ++k) {
        RunGeneration(*sim_, totals_);
        ++at_;
        // Generation k + 1 of the run is at FirstPoint + k: with FirstPoint 40, the first pass
        // compares with points[40].
        if (fromStart && !(totals_ == points[recorded->FirstPoint + static_cast<std::size_t>(k)]))
            return false;
    }
    return sim_->Cells == run.EndCells() && totals_.People == run.AtEnd().People;
}

}  // namespace flarvik::analysis
