#pragma once
// Any generation of the last recorded run, simulated again from its start
// board, settings, movement model and seed without the window. It is that
// run exactly when nothing was edited and no setting changed during it;
// Exact() tells by running it through and comparing every generation's
// figures and the board at its end with what was recorded.

#include <cstdint>
#include <memory>

#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "ui/analysis/RunRecord.h"

namespace flarvik::analysis {

class RunReplay {
public:
    RunReplay();

    // The board after generation `generation` (0: at START) of the last run
    // of `record`; going forward from the generation shown last goes on
    // from it, going back starts again.
    const CellGrid& At(const RunRecord& record, std::int32_t generation);
    bool Exact(const RunRecord& record);
    // Forgets the run, after a new one was recorded.
    void Forget() { at_ = -1; }

private:
    void Restart(const RunRecord& record);

    std::unique_ptr<Simulation> sim_;
    Totals totals_{};
    std::int32_t at_ = -1;
};

}  // namespace flarvik::analysis
