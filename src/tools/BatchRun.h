#pragma once
// Runs of a loaded board without the window, each exactly what START does:
// the settings snapshot, the exit-distance field and the seeded random source
// at the start, then N generations with totals starting at 0.

#include <cstdint>
#include <functional>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/Run.h"

namespace flarvik {

// The board every run starts from. Large: keep it on the heap.
struct BatchBoard {
    Settings settings{};
    CellGrid cells{};
    CellGrid nextCells{};
};

// The figures after a generation: people left and the three running totals.
using RunFigures = Totals;

// Puts the board and its settings into `sim` and starts a run there.
void StartRun(Simulation& sim, const BatchBoard& board, std::uint32_t seed);

// One whole run in `sim`; `afterGeneration` (if set) sees the figures after
// each generation g = 1..generations. The board stays in `sim` afterwards.
RunFigures RunOnce(Simulation& sim, const BatchBoard& board, std::uint32_t seed, std::int32_t generations,
                   const std::function<void(std::int32_t, const RunFigures&)>& afterGeneration = {});

// The seed of run `index` (from 0): firstSeed + index, wrapping modulo 2^32.
constexpr std::uint32_t RunSeed(std::uint32_t firstSeed, std::uint64_t index)
{
    return static_cast<std::uint32_t>(firstSeed + index);
}

struct BatchJob {
    std::uint32_t firstSeed = 0;
    std::uint64_t runs = 1;
    std::int32_t generations = 50;
    unsigned threads = 1;
};

// Runs job.runs independent runs over job.threads threads, each thread with
// a simulation of its own. `onResult` is called on the calling thread for
// every run in run order, with the run's index from 0; the results do not
// depend on the number of threads. `onProgress` (if set) is called now and
// then on the calling thread with the number of runs finished.
void RunBatch(const BatchBoard& board, const BatchJob& job,
              const std::function<void(std::uint64_t, const RunFigures&)>& onResult,
              const std::function<void(std::uint64_t)>& onProgress = {});

}  // namespace flarvik
