#pragma once
// Runs of a loaded board for flarvik-batch without --out: each the headless
// run of the study library, one run with its figures after every
// generation, or many over threads in run order.

#include <cstdint>
#include <functional>

#include "engine/Simulation.h"
#include "study/HeadlessRun.h"
#include "study/StudyRunner.h"
#include "study/Trajectories.h"

namespace flarvik {

// The figures after a generation: people left and the three running totals.
using RunFigures = Totals;

// The headless run of the board with its own settings, with
// `afterGeneration` seeing the figures after each generation
// g = 1..generations. The board stays in `sim` afterwards. With
// `trajectories`, also every person's cell in every frame (for a model that
// keeps its people's identities).
RunFigures RunOnce(Simulation& sim, const StudyBoard& board, std::uint32_t seed, std::int32_t generations,
                   const std::function<void(std::int32_t, const RunFigures&)>& afterGeneration,
                   std::vector<TrajectoryPoint>* trajectories = nullptr);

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
void RunBatch(const StudyBoard& board, const BatchJob& job,
              const std::function<void(std::uint64_t, const RunFigures&)>& onResult,
              const std::function<void(std::uint64_t)>& onProgress = {});

}  // namespace flarvik
