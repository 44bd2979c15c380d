#include "engine/RunController.h"

namespace flarvik {

namespace {

const char* const StartCaption = "START";
const char* const StopCaption = "STOP";

}  // namespace

void BeginRun(const RunState& state, std::uint32_t seed, const DistanceGrid* field)
{
    if (field == nullptr)
        ComputeExitDistance(state.Cells, state.Settings.SpanCols, state.Settings.SpanRows, state.ExitDistance);
    state.Movement.Current().BeginRun({state.Cells, state.Settings.SpanCols, state.Settings.SpanRows, seed,
                                       ExitFieldOf(state, field), field != nullptr});
}

void RunController::Press()
{
    // The snapshot comes first, also for a press that only stops the run;
    // that one is dropped.
    const RunSnapshot snapshot = TakeSnapshot(state_.Settings);
    if (host_.ButtonCaption() == StopCaption) {
        state_.StopRequested = true;
        return;
    }
    state_.StopRequested = false;
    host_.SetButtonCaption(StopCaption);
    running_ = true;
    bool started = false;
    try {
        // A count that does not convert ends the run before it began.
        const std::int32_t count = host_.FieldNumber(RunField::Generations);
        snapshot_ = snapshot;
        seed_ = host_.CalendarSeconds();
        lastGeneration_ = 0;
        runMovement_ = state_.Movement.Setting();
        BeginRun(state_, seed_, exitField_);
        started = true;
        if (observer_ != nullptr)
            observer_->RunStarted(state_.Cells, state_.Settings, runMovement_, seed_);
        ContinueRun(0, count);
    } catch (...) {
        // The caption goes back to "START" so that a run can be started again.
        End(started);
        throw;
    }
    End(started);
}

std::int32_t RunController::ContinueRun(std::int32_t done, std::int32_t count)
{
    // done < count before every increment, so done never overflows.
    while (done < count) {
        ++done;
        lastGeneration_ = done;
        Generation(done);
        if (!PauseGoesOn())
            break;
    }
    return done;
}

void RunController::Generation(std::int32_t generation)
{
    // Spans and thresholds as the settings hold them now; nothing runs
    // between the phases that could change them.
    const GenerationInput in = ReadGenerationInput(state_.Settings, snapshot_, observer_);
    Totals totals;
    RunGenerationSequence(state_.Cells, state_.NextCells, state_.Movement.Current(), in, totals, &host_);
    host_.SetFieldNumber(RunField::Rescued, totals.Rescued);
    host_.SetFieldNumber(RunField::People, totals.People);
    host_.SetFieldNumber(RunField::Dead, totals.Dead);
    host_.SetFieldNumber(RunField::Crushed, totals.Crushed);
    if (observer_ != nullptr)
        observer_->GenerationCounted(generation, totals, state_.Cells, state_.Settings);
    if (pause_.RepaintEvery > 0 && generation % pause_.RepaintEvery == 0)
        host_.RepaintBoard();
}

bool RunController::PauseGoesOn()
{
    for (int pass = 0; pass < pause_.Passes; ++pass) {
        host_.ProcessEvents();
        if (state_.StopRequested)
            return false;
        host_.Sleep(pause_.SleepMs);
    }
    return true;
}

void RunController::End(bool started)
{
    host_.SetButtonCaption(StartCaption);
    running_ = false;
    if (started && observer_ != nullptr)
        observer_->RunEnded(lastGeneration_);
}

}  // namespace flarvik
