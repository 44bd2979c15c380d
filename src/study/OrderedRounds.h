#pragma once
// Many independent jobs on a pool of threads, handed on in order: the jobs
// go out in rounds, any thread taking the next job of the round, and after
// each round the calling thread hands on its results in job order. A round
// is large enough to keep every thread busy and small enough that the
// results waiting to be handed on stay small.

#include <atomic>
#include <cstdint>
#include <functional>

namespace flarvik {

struct OrderedRounds {
    std::uint64_t Jobs = 0;
    unsigned Threads = 1;  // at most; as many as the system gives, the calling one if none
    std::uint64_t JobsPerThreadAndRound = 64;
    // work(thread, job) for job 0..Jobs-1, on worker thread `thread`
    // (0..Threads-1); it must keep its result for the round's end.
    std::function<void(unsigned, std::uint64_t)> Work;
    // On the calling thread after each round: its first job and its size.
    std::function<void(std::uint64_t, std::uint64_t)> RoundDone;
    // Now and then on the calling thread, and after each round: jobs done.
    std::function<void(std::uint64_t)> Progress;
    // Set from any thread to stop after the jobs running now.
    const std::atomic<bool>* Cancel = nullptr;
};

// Runs the rounds. Returns false when cancelled: the rounds handed on by
// then are a complete prefix. An exception from Work stops the round and is
// thrown here, from the calling thread.
bool RunOrderedRounds(const OrderedRounds& rounds);

}  // namespace flarvik
