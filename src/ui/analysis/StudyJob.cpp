/*
 * Runs a study on a thread of its own, from construction to one final state. Work is that thread's
 * body: it has the study library write the folder, for one board or a set, and turns the result or
 * an exception into the outcome. Progress and the cancel flag cross the threads as atomics, while
 * the error text relies on being written before the state.
 */
#include "ui/analysis/StudyJob.h"

#include <exception>

#include "study/BoardSet.h"
#include "study/StudyFolderWriter.h"

namespace flarvik::analysis {

StudyJob::StudyJob(std::string folder, std::unique_ptr<StudyBoard> board, StudyPlan plan, StudyIdentity identity,
                   unsigned threads, std::function<void()> ended)
    : folder_(std::move(folder)), board_(std::move(board)), plan_(std::move(plan)), total_(plan_.Range.Size()),
      ended_(std::move(ended))
{
    // Started in the body, when the members that Work reads are already built.
    thread_ = std::thread([this, identity = std::move(identity), threads] { Work(identity, threads); });
}

// The total counts the range once for each board: a range of 100 over 3 boards gives 300.
StudyJob::StudyJob(std::string folder, std::vector<std::unique_ptr<StudyBoard>> boards, std::vector<std::string> labels,
                   std::vector<std::string> files, StudyPlan plan, StudyIdentity identity, unsigned threads,
                   std::function<void()> ended)
    : folder_(std::move(folder)), boards_(std::move(boards)), labels_(std::move(labels)), files_(std::move(files)),
      plan_(std::move(plan)), total_(plan_.Range.Size() * boards_.size()), ended_(std::move(ended))
{
    thread_ = std::thread([this, identity = std::move(identity), threads] { Work(identity, threads); });
}

StudyJob::~StudyJob()
{
    Cancel();
    Join();
}

void StudyJob::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void StudyJob::Work(const StudyIdentity& identity, unsigned threads)
{
    // Stands unless a writer returns, so an exception ends as Failed.
    State outcome = State::Failed;
    try {
        StudyControl control;
        control.Threads = threads;
        control.Cancel = &cancel_;
        control.Progress = [this](std::uint64_t done, std::uint64_t) { done_.store(done, std::memory_order_relaxed); };
        bool complete = false;
        if (boards_.empty()) {
            complete = WriteStudyFolder(folder_, *board_, plan_, identity, control);
        } else {
            std::vector<LabelledBoard> set;
            for (std::size_t k = 0; k < boards_.size(); ++k)
                set.push_back({labels_[k], files_[k], boards_[k].get()});
            complete = WriteBoardSetFolder(folder_, set, plan_, identity, control);
        }
        outcome = complete ? State::Complete : State::Cancelled;
        if (outcome == State::Complete)
            done_.store(total_, std::memory_order_relaxed);
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        error_ = "unknown failure";
    }
    // Released after error_ is written, so a thread that sees the outcome through Outcome() can
    // read the text without a lock.
    state_.store(outcome, std::memory_order_release);
    if (ended_)
        ended_();
}

}  // namespace flarvik::analysis
