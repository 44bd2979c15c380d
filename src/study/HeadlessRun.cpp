/*
 * Copies a study board into a simulation and starts a run on it, with the host supplying seed and
 * length and collecting the statistics.
 */
#include "study/HeadlessRun.h"

#include "engine/RunController.h"

namespace flarvik {

void PlaceBoard(Simulation& sim, const StudyBoard& board, const Settings& settings)
{
    sim.Settings = settings;
    // The copy above brought the spans of the given settings, so the board's own must be put back
    // after it to match its cells.
    sim.Settings.SpanCols = board.Settings.SpanCols;
    sim.Settings.SpanRows = board.Settings.SpanRows;
    sim.Cells = board.Cells;
    sim.NextCells = board.NextCells;
    UseMovementModel(sim, board.Movement);
}

void PressStart(Simulation& sim, RunHost& host, RunObserver* observer, const PausePlan& pause,
                const DistanceGrid* exitField)
{
    // Pause, observer and exit field must be set before Press.
    RunController controller(sim.State(), host);
    controller.SetPause(pause);
    controller.SetObserver(observer);
    controller.SetExitField(exitField);
    controller.Press();
}

Totals RunHeadless(Simulation& sim, const StudyBoard& board, const Settings& settings, std::uint32_t seed,
                   std::int32_t generations, RunObserver* observer, const DistanceGrid* exitField)
{
    PlaceBoard(sim, board, settings);
    HeadlessHost host(generations, seed);
    PressStart(sim, host, observer, NoPause, exitField);
    return host.Figures();
}

}  // namespace flarvik
