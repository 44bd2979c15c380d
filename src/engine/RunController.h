#pragma once
// The run behind the START/STOP button, for any host: the settings snapshot,
// the caption test, the generation count, the exit-distance field computed
// once, the movement started with the run's seed, then generation after
// generation the fire, the movement and the accounting with the statistics
// read back from and written to the host's fields, the repaint and the pause
// in which the host processes its events and a second press asks the run to
// stop.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "board/Settings.h"
#include "engine/GenerationInput.h"
#include "engine/GenerationSequence.h"
#include "engine/RunHost.h"
#include "engine/RunObserver.h"
#include "engine/movement/ChosenMovement.h"

namespace flarvik {

// Everything a run works on, owned by the caller and alive as long as the
// controller. The host's handlers may change the settings, the board and the
// stop flag during a pause; the run goes on with what they leave.
struct RunState {
    flarvik::Settings& Settings;
    CellGrid& Cells;
    CellGrid& NextCells;
    DistanceGrid& ExitDistance;
    // The movement model of the runs and its movement.
    ChosenMovement& Movement;
    bool& StopRequested;
};

// The start of a run on `state`: the exit-distance field from the current
// walls and spans, then the chosen movement begun with `seed` (the classic
// one seeds the random source, state := seed with one draw discarded, and
// empties its movement state). With `field`, the run goes by that
// field instead and state.ExitDistance is left alone: it must be the field
// of the board's walls and spans as they are now (ComputeExitDistance), and
// stay as it is until the run has ended.
void BeginRun(const RunState& state, std::uint32_t seed, const DistanceGrid* field = nullptr);

// The field a run begun with `field` goes by.
inline const DistanceGrid& ExitFieldOf(const RunState& state, const DistanceGrid* field)
{
    return field != nullptr ? *field : state.ExitDistance;
}

// The pause after each generation. The default is the window's: nine passes
// of event processing, each followed by a 10 ms sleep unless STOP was
// pressed, and a repaint after every generation. A host with no events (the
// batch command) takes zero passes and no repaint.
struct PausePlan {
    int Passes = 9;
    unsigned SleepMs = 10;
    int RepaintEvery = 1;  // repaint after every n-th generation; 0: never

    bool operator==(const PausePlan&) const = default;
};

class RunController {
public:
    RunController(RunState state, RunHost& host) : state_(state), host_(host) {}

    // A press of the button: either starts a run (and returns when it has
    // ended) or, when the caption reads "STOP", only asks the running one to
    // stop. A count that does not convert throws EConvertError with the
    // caption set back to "START"; so does anything else thrown during the run.
    void Press();

    // Generations done + 1 up to count of the run started last, each counted,
    // shown and followed by the pause, until STOP is found in a pause.
    // Returns the number of the last generation run (done if none). Press()
    // runs a whole run with it from 0; the counter never passes count, so
    // every count up to INT32_MAX ends.
    std::int32_t ContinueRun(std::int32_t done, std::int32_t count);

    // True from the press that starts a run until the run has ended.
    bool Running() const { return running_; }
    // The number of the generation run last (from 1; 0 before the first).
    std::int32_t LastGeneration() const { return lastGeneration_; }

    void SetPause(const PausePlan& plan) { pause_ = plan; }
    const PausePlan& Pause() const { return pause_; }
    // nullptr: no observer. Also settable during a pause.
    void SetObserver(RunObserver* observer) { observer_ = observer; }
    // The exit-distance field of every run started from now on, computed
    // once by the caller for many runs of the same walls and spans (a
    // study): the runs skip computing their own and leave
    // RunState::ExitDistance alone. The field must outlive those runs and
    // stay as it is. nullptr (the default): every run computes its own.
    void SetExitField(const DistanceGrid* field) { exitField_ = field; }
    RunObserver* Observer() const { return observer_; }

    // The movement model and parameters of the runs started from now on.
    // Not to be changed during a run.
    void ChooseMovement(const MovementSetting& setting) { state_.Movement.Choose(setting); }
    const MovementSetting& MovementChosen() const { return state_.Movement.Setting(); }

    // The snapshot, seed and movement of the run started last.
    const RunSnapshot& Snapshot() const { return snapshot_; }
    std::uint32_t Seed() const { return seed_; }
    const MovementSetting& RunMovement() const { return runMovement_; }

private:
    void Generation(std::int32_t generation);
    bool PauseGoesOn();  // false: STOP was pressed
    void End(bool started);

    RunState state_;
    RunHost& host_;
    PausePlan pause_{};
    RunObserver* observer_ = nullptr;
    const DistanceGrid* exitField_ = nullptr;
    RunSnapshot snapshot_{};
    std::uint32_t seed_ = 0;
    MovementSetting runMovement_{};
    std::int32_t lastGeneration_ = 0;
    bool running_ = false;
};

}  // namespace flarvik
