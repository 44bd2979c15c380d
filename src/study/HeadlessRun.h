#pragma once
// A run without a window, as every program makes it: the board into a
// simulation, a press of START through the run controller on a host that
// keeps the statistics in memory, starts them at 0, seeds the run with the
// given seed and does not pause.

#include <cstdint>

#include "engine/HeadlessHost.h"
#include "engine/RunObserver.h"
#include "engine/Simulation.h"
#include "study/StudyRunner.h"

namespace flarvik {

// The board into `sim` with `settings` and its movement model; the spans
// stay the board's own.
void PlaceBoard(Simulation& sim, const StudyBoard& board, const Settings& settings);

// One press of START on what `sim` holds, through `host`; `observer` (if
// set) watches the run. `exitField` (if set) is the board's exit-distance
// field, computed once for many runs (RunController::SetExitField).
void PressStart(Simulation& sim, RunHost& host, RunObserver* observer = nullptr, const PausePlan& pause = NoPause,
                const DistanceGrid* exitField = nullptr);

// PlaceBoard, then a press of `generations` generations seeded `seed`: the
// four statistics after the last one. The run's board stays in `sim`.
Totals RunHeadless(Simulation& sim, const StudyBoard& board, const Settings& settings, std::uint32_t seed,
                   std::int32_t generations, RunObserver* observer = nullptr, const DistanceGrid* exitField = nullptr);

}  // namespace flarvik
