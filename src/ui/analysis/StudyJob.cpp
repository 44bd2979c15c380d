#include "ui/analysis/StudyJob.h"

#include <exception>

#include "study/StudyFolder.h"

namespace flarvik::analysis {

StudyJob::StudyJob(std::string folder, std::unique_ptr<StudyBoard> board, StudyPlan plan, StudyIdentity identity,
                   unsigned threads, std::function<void()> ended)
    : folder_(std::move(folder)), board_(std::move(board)), plan_(std::move(plan)), total_(plan_.Range.Size()),
      ended_(std::move(ended))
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
    State outcome = State::Failed;
    try {
        StudyControl control;
        control.Threads = threads;
        control.Cancel = &cancel_;
        control.Progress = [this](std::uint64_t done, std::uint64_t) { done_.store(done, std::memory_order_relaxed); };
        outcome = WriteStudyFolder(folder_, *board_, plan_, identity, control) ? State::Complete : State::Cancelled;
        if (outcome == State::Complete)
            done_.store(total_, std::memory_order_relaxed);
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        error_ = "unknown failure";
    }
    state_.store(outcome, std::memory_order_release);
    if (ended_)
        ended_();
}

}  // namespace flarvik::analysis
