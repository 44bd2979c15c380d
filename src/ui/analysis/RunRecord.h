#pragma once
// What the chart window keeps of the runs since it opened (or since the
// statistics were zeroed): the four statistics after every generation, where
// each run began, with which seed and movement model, so that the run can
// be repeated (the boards of the last run are the window's LastRun).

#include <cstdint>
#include <string>
#include <vector>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunController.h"
#include "engine/movement/MovementModel.h"

namespace flarvik::analysis {

struct RecordedRun {
    std::uint32_t Seed = 0;
    std::size_t FirstPoint = 0;        // index in Points() of its first generation
    std::int32_t FirstGeneration = 1;  // the run's number of that generation
    std::int32_t Planned = 0;          // the generations asked for at START
    std::int32_t Generations = 0;      // run so far
    bool Ended = false;
    Totals AtStart{};  // the statistics fields at START
    Settings SettingsAtStart{};
    MovementSetting Movement{};  // the model the run went by, with its parameters
    bool BurnedAtStart = false;  // somebody already burned on the board at START
    bool FireChanged = false;    // the fire settings were changed during the run
    bool ZeroedDuring = false;   // recorded only from the middle of the run
};

class RunRecord {
public:
    // Forgets every run; a run still going keeps an entry that counts from
    // here, from the statistics `now` (zeroed, or as they stand when the
    // chart is opened during a run).
    void Clear(const Totals& now = {});
    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed, const Totals& atStart, std::int32_t planned);
    void GenerationCounted(const Totals& totals, const Settings& settings);
    void RunEnded();
    bool RunGoingOn() const { return !runs_.empty() && !runs_.back().Ended; }

    const std::vector<Totals>& Points() const { return points_; }
    const std::vector<RecordedRun>& Runs() const { return runs_; }

private:
    std::vector<Totals> points_;
    std::vector<RecordedRun> runs_;
};

// The flarvik-batch command that repeats `run` from its start board saved
// as `boardFile`: its seed, people and fire settings, its movement model
// (unless the default) and the generations asked for, or run when it has
// ended.
std::string RepeatCommand(const RecordedRun& run, const std::string& boardFile);

// The figures of every recorded run: run,seed and then flarvik-batch's
// columns generation,people,dead,crushed,rescued, the generation counted
// within the run and the dead, crushed and rescued from the run's start, so
// a run's rows are what flarvik-batch prints for it.
std::string FiguresCsv(const RunRecord& record);

}  // namespace flarvik::analysis
