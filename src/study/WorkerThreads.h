#pragma once
// Starting worker threads where the system may refuse some (a process limit,
// a memory limit for their stacks): as many as it gives, never an abort.

#include <functional>
#include <vector>

#include "platform/JoiningThread.h"

namespace flarvik {

// Starts up to `count` threads, thread t running work(t), and stops at the
// first one the system refuses. Returns how many were started; they are in
// `workers` and joined when it is cleared.
unsigned StartWorkers(std::vector<JoiningThread>& workers, unsigned count, const std::function<void(unsigned)>& work);

// For tests: from now on every start after the first `allowed` ones (counted
// from this call) is refused as the system would refuse it; a negative
// number lifts the limit.
void LimitWorkerStartsForTesting(int allowed);

}  // namespace flarvik
