#pragma once
// Any generation of the window's last run, simulated again from its start
// board, settings, movement model and seed without the window. It is that
// run exactly when nothing was edited and no setting changed during it;
// Exact() tells by running it through and comparing the figures the chart
// recorded of it (when it recorded the run from its start) and the board
// and people at its end with the run's own.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "ui/LastRun.h"
#include "ui/analysis/RunRecord.h"

namespace flarvik::analysis {

class RunReplay {
public:
    RunReplay();

    // The board after generation `generation` (0: at START) of `run`; going
    // forward from the generation shown last goes on from it, going back
    // starts again.
    const CellGrid& At(const LastRun& run, std::int32_t generation);
    // `recorded`: the chart's record of the same run with its `points`, or
    // nullptr when the chart did not see it from its start.
    bool Exact(const LastRun& run, const RecordedRun* recorded, const std::vector<Totals>& points);
    // Forgets the run, after a new one was recorded.
    void Forget() { at_ = -1; }

private:
    void Restart(const LastRun& run);

    std::unique_ptr<Simulation> sim_;
    Totals totals_{};
    std::int32_t at_ = -1;
};

}  // namespace flarvik::analysis
