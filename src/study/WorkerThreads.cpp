#include "study/WorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace flarvik {

namespace {

std::atomic<int> startsAllowed{-1};

}  // namespace

void LimitWorkerStartsForTesting(int allowed)
{
    startsAllowed = allowed;
}

unsigned StartWorkers(std::vector<JoiningThread>& workers, unsigned count, const std::function<void(unsigned)>& work)
{
    unsigned started = 0;
    try {
        workers.reserve(workers.size() + count);
        for (; started < count; ++started) {
            if (startsAllowed >= 0 && startsAllowed-- == 0) {
                startsAllowed = 0;
                throw std::system_error(EAGAIN, std::generic_category(), "thread start refused for the test");
            }
            workers.emplace_back(work, started);
        }
    } catch (const std::system_error&) {
        // Resource temporarily unavailable: run on the ones there are.
    } catch (const std::bad_alloc&) {
        // No memory for another thread's state: likewise.
    }
    return started;
}

}  // namespace flarvik
