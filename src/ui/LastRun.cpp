/*
 * Snapshots the window's board and settings through references held since construction, and its
 * statistics from the fields passed in: Begins takes the starting state, Ends the final board and
 * statistics. The referenced objects must outlive this one. The grids are allocated once and
 * overwritten by the next run.
 */
#include "ui/LastRun.h"

namespace flarvik {

LastRun::LastRun(const RunController& run, const CellGrid& cells, const CellGrid& nextCells, const Settings& settings)
    : run_(run), cells_(cells), nextCells_(nextCells), settings_(settings), startCells_(std::make_unique<CellGrid>()),
      startNext_(std::make_unique<CellGrid>()), endCells_(std::make_unique<CellGrid>())
{
}

void LastRun::Begins(const Fields& fields)
{
    *startCells_ = cells_;
    *startNext_ = nextCells_;
    startSettings_ = settings_;
    planned_ = fields.Generations.trimmed();
    atStart_ = fields.Statistics;
    // Until Ends runs, the end statistics equal the starting ones, while endCells_ keeps its
    // former content.
    atEnd_ = atStart_;
    burnedAtStart_ = SomebodyBurned(cells_, settings_);
    known_ = true;
    running_ = true;
    ++number_;
}

void LastRun::Ends(const Fields& fields)
{
    if (!running_)
        return;  // a count that did not convert: no run began
    *endCells_ = cells_;
    atEnd_ = fields.Statistics;
    running_ = false;
}

std::optional<double> LastRun::StepTime() const
{
    return StepTimeOf(Movement());
}

bool SomebodyBurned(const CellGrid& cells, const Settings& settings)
{
    // Cells beyond the spans are ignored, and a Person of 1 does not count as burned.
    for (int i = 0; i < settings.SpanCols; ++i)
        for (int j = 0; j < settings.SpanRows; ++j)
            if (cells[i][j].Person > 1)
                return true;
    return false;
}

std::optional<double> StepTimeOf(const MovementSetting& movement)
{
    if (movement.Model == nullptr || !movement.Model->HasStepTime)
        return std::nullopt;
    return movement.Model->StepTime(movement.Parameters);
}

}  // namespace flarvik
