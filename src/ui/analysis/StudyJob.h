#pragma once
// A study of the window's board running on threads of its own: the study
// library writes the study folder as flarvik-batch --out does, while the
// window goes on; the window polls the progress and may cancel. A cancelled
// or failed study leaves no study.json, so its folder never looks complete.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "study/StudyRunner.h"
#include "study/StudyJson.h"

namespace flarvik::analysis {

class StudyJob {
public:
    enum class State { Running, Complete, Cancelled, Failed };

    // Starts at once. `board` is the job's own copy. `ended` (if set) is
    // called on the study's thread once the outcome is known.
    StudyJob(std::string folder, std::unique_ptr<StudyBoard> board, StudyPlan plan, StudyIdentity identity,
             unsigned threads, std::function<void()> ended = {});
    // A study of several boards (labels and files in the boards' order),
    // written as flarvik-batch A.txt B.txt ... --out writes it.
    StudyJob(std::string folder, std::vector<std::unique_ptr<StudyBoard>> boards, std::vector<std::string> labels,
             std::vector<std::string> files, StudyPlan plan, StudyIdentity identity, unsigned threads,
             std::function<void()> ended = {});
    // Cancels a study still running and waits for its threads.
    ~StudyJob();
    StudyJob(const StudyJob&) = delete;
    StudyJob& operator=(const StudyJob&) = delete;

    // Asks the study to end; it does within a run of each thread.
    void Cancel() { cancel_.store(true); }
    // Running until the study's thread has ended; then the outcome.
    State Outcome() const { return state_.load(std::memory_order_acquire); }
    // Waits for the study's thread once it is no longer Running (or cancels and waits).
    void Join();

    std::uint64_t RunsDone() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t RunsTotal() const { return total_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Error() const { return error_; }  // read after the study ended
    const StudyPlan& Plan() const { return plan_; }

private:
    void Work(const StudyIdentity& identity, unsigned threads);

    std::string folder_;
    std::unique_ptr<StudyBoard> board_;
    std::vector<std::unique_ptr<StudyBoard>> boards_;  // of a study of several boards
    std::vector<std::string> labels_;
    std::vector<std::string> files_;
    StudyPlan plan_;
    std::uint64_t total_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<State> state_{State::Running};
    std::string error_;
    std::function<void()> ended_;
    std::thread thread_;
};

}  // namespace flarvik::analysis
