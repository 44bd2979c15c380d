#pragma once
// Runs of a loaded board without the window, each a press of START through
// the run controller with a host that keeps the statistics in memory, starts
// them at 0, seeds the run with the given seed and does not pause.

#include <cstdint>
#include <functional>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunObserver.h"
#include "engine/Simulation.h"
#include "study/MovementSetting.h"

namespace flarvik {

// The board every run starts from. Large: keep it on the heap.
struct BatchBoard {
    flarvik::Settings Settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
    MovementSetting Movement{};
};

// The figures after a generation: people left and the three running totals.
using RunFigures = Totals;

// One whole run of `generations` generations in `sim`, started from the board
// and its settings; `observer` (if set) watches it. The board stays in `sim`
// afterwards. `exitField` (if set) is the board's exit-distance field,
// computed once for many runs (RunController::SetExitField).
RunFigures RunOnce(Simulation& sim, const BatchBoard& board, std::uint32_t seed, std::int32_t generations,
                   RunObserver* observer = nullptr, const DistanceGrid* exitField = nullptr);

// The same, with `afterGeneration` seeing the figures after each generation
// g = 1..generations.
RunFigures RunOnce(Simulation& sim, const BatchBoard& board, std::uint32_t seed, std::int32_t generations,
                   const std::function<void(std::int32_t, const RunFigures&)>& afterGeneration);

// The seed of run `index` (from 0): firstSeed + index, wrapping modulo 2^32.
constexpr std::uint32_t RunSeed(std::uint32_t firstSeed, std::uint64_t index)
{
    return static_cast<std::uint32_t>(firstSeed + index);
}

struct BatchJob {
    std::uint32_t FirstSeed = 0;
    std::uint64_t Runs = 1;
    std::int32_t Generations = 50;
    unsigned Threads = 1;
};

// Runs job.Runs independent runs over job.Threads threads, each thread with
// a simulation of its own. `onResult` is called on the calling thread for
// every run in run order, with the run's index from 0; the results do not
// depend on the number of threads. `onProgress` (if set) is called now and
// then on the calling thread with the number of runs finished.
void RunBatch(const BatchBoard& board, const BatchJob& job,
              const std::function<void(std::uint64_t, const RunFigures&)>& onResult,
              const std::function<void(std::uint64_t)>& onProgress = {});

}  // namespace flarvik
