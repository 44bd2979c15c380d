#include "engine/RunController.h"

#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/extended/ExtendedMovement.h"

namespace flarvik {

namespace {

const char* const StartCaption = "START";
const char* const StopCaption = "STOP";

}  // namespace

void BeginRun(const RunState& state, std::uint32_t seed, const DistanceGrid* field)
{
    if (field == nullptr)
        ComputeExitDistance(state.Cells, state.Settings.SpanCols, state.Settings.SpanRows, state.ExitDistance);
    state.Random.Seed(seed);
    state.Random.Next();  // the first draw after seeding is discarded
    // A given field never changes, so the exit preferences checked against
    // it in an earlier run hold without another look.
    const DistanceGrid* checked = state.Move.Preferences.checkedFor;
    state.Move.Reset();
    if (field != nullptr && checked == field)
        state.Move.Preferences.checkedFor = field;
    if (state.Extended != nullptr)
        BeginExtendedRun(*state.Extended, state.Cells, state.Settings.SpanCols, state.Settings.SpanRows, seed);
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
        runField_ = exitField_;
        BeginRun(state_, seed_, runField_);
        started = true;
        if (observer_ != nullptr)
            observer_->RunStarted(state_.Cells, state_.Settings, seed_);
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
    AdvanceFire(state_.Cells, state_.NextCells, in);
    Totals totals;
    totals.Crushed = host_.FieldNumber(RunField::Crushed);
    if (state_.Extended != nullptr)
        MoveExtended(*state_.Extended, state_.Cells, state_.NextCells, in);
    else
        MoveEvacuees(state_.Cells, state_.NextCells, ExitFieldOf(state_, runField_), state_.Move, state_.Random, in, totals.Crushed);
    totals.People = 0;
    totals.Dead = host_.FieldNumber(RunField::Dead);
    totals.Rescued = host_.FieldNumber(RunField::Rescued);
    CountCasualties(state_.Cells, in, totals.People, totals.Dead, totals.Rescued);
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
