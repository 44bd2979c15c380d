#include "ui/analysis/RunReplay.h"

namespace flarvik::analysis {

RunReplay::RunReplay() : sim_(std::make_unique<Simulation>()) {}

void RunReplay::Restart(const RunRecord& record)
{
    const RecordedRun& run = record.Runs().back();
    sim_->Settings = run.SettingsAtStart;
    sim_->Cells = record.StartBoard();
    sim_->NextCells = record.StartNextCells();
    sim_->StopRequested = false;
    UseMovementModel(*sim_, run.Movement);
    StartRun(*sim_, TakeSnapshot(run.SettingsAtStart), run.Seed);
    totals_ = run.AtStart;
    at_ = 0;
}

const CellGrid& RunReplay::At(const RunRecord& record, std::int32_t generation)
{
    if (at_ < 0 || generation < at_)
        Restart(record);
    while (at_ < generation) {
        RunGeneration(*sim_, totals_);
        ++at_;
    }
    return sim_->Cells;
}

bool RunReplay::Exact(const RunRecord& record)
{
    if (record.Runs().empty())
        return false;
    const RecordedRun& run = record.Runs().back();
    if (!run.Ended || run.ZeroedDuring || run.FireChanged)
        return false;
    Restart(record);
    for (std::int32_t k = 0; k < run.Generations; ++k) {
        RunGeneration(*sim_, totals_);
        ++at_;
        if (!(totals_ == record.Points()[run.FirstPoint + static_cast<std::size_t>(k)]))
            return false;
    }
    return sim_->Cells == record.EndBoard();
}

}  // namespace flarvik::analysis
