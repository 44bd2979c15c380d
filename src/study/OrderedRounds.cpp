/*
 * Splits numbered jobs into rounds, lets a pool of workers draw the jobs of one round from a
 * shared counter, and joins the workers before the calling thread looks at the outcome. Only then
 * is a failure rethrown, a cancel reported or the round given to RoundDone, so results go on in
 * job order although the jobs finish in any order.
 */
#include "study/OrderedRounds.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "study/WorkerThreads.h"

namespace flarvik {

namespace {

bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace

bool RunOrderedRounds(const OrderedRounds& rounds)
{
    if (rounds.Jobs == 0) {
        return !Cancelled(rounds.Cancel);
    }
    // Never more threads than jobs: 3 jobs with Threads 8 give 3 workers. Threads 0 counts as 1.
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(rounds.Jobs, 1, std::max(rounds.Threads, 1u)));
    // With 1000 jobs, 4 threads and 64 jobs per thread a round is 256 jobs, so the rounds hold
    // 256, 256, 256 and 232.
    const std::uint64_t round =
        std::min<std::uint64_t>(rounds.Jobs, std::max<std::uint64_t>(rounds.JobsPerThreadAndRound, 1) * threads);

    for (std::uint64_t first = 0; first < rounds.Jobs; first += round) {
        const std::uint64_t count = std::min(round, rounds.Jobs - first);
        std::atomic<std::uint64_t> next{0};
        std::atomic<std::uint64_t> done{0};
        std::atomic<bool> stopped{false};
        std::mutex mutex;
        std::condition_variable allDone;
        std::exception_ptr failure;

        const auto work = [&](unsigned thread) {
            for (;;) {
                if (Cancelled(rounds.Cancel) || stopped.load()) {
                    stopped.store(true);
                    break;
                }
                // Each k is drawn once, so no two workers run the same job; a k past the round
                // just ends its worker.
                const std::uint64_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= count) {
                    break;
                }
                try {
                    rounds.Work(thread, first + k);
                } catch (...) {
                    // Handed to the calling thread, which throws it on.
                    const std::lock_guard lock(mutex);
                    if (!failure) {
                        failure = std::current_exception();
                    }
                    stopped.store(true);
                    break;
                }
                done.fetch_add(1, std::memory_order_release);
            }
            // Under the mutex, so that the notification cannot fall between the waiter's test of
            // its condition and its going to sleep.
            const std::lock_guard lock(mutex);
            allDone.notify_all();
        };

        {
            std::vector<JoiningThread> workers;
            if (StartWorkers(workers, threads, work) == 0) {
                work(0);  // no thread could be had: this one does the jobs
            }
            if (rounds.Progress) {
                std::unique_lock lock(mutex);
                while (!allDone.wait_for(lock, std::chrono::milliseconds(100), [&] {
                    return done.load(std::memory_order_acquire) == count || stopped.load();
                })) {
                    // Called with the mutex held: a worker that is finishing waits until Progress
                    // returns.
                    rounds.Progress(first + done.load(std::memory_order_relaxed));
                }
            }
        }  // joins
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (stopped.load()) {
            return false;
        }
        if (rounds.RoundDone) {
            rounds.RoundDone(first, count);
        }
        if (rounds.Progress) {
            rounds.Progress(first + count);
        }
    }
    return true;
}

}  // namespace flarvik
