/*
 * Runs the search and then its ranking on a thread started by the constructor; progress goes out
 * through relaxed atomics, while the ranking and the error text may be read only once Outcome()
 * has left Running.
 */
#include "ui/analysis/SearchJob.h"

#include <exception>

#include "designsearch/SearchRun.h"

namespace flarvik::analysis {

SearchJob::SearchJob(std::unique_ptr<StudyBoard> board, const search::SearchRequest& request, unsigned threads,
                     std::function<void()> ended)
    : board_(std::move(board)), maxRuns_(request.MaxRuns), ended_(std::move(ended))
{
    search_ = std::make_unique<search::DesignSearch>(*board_, request);
    // Work uses search_ at once, so the thread starts last.
    thread_ = std::thread([this, threads] { Work(threads); });
}

SearchJob::~SearchJob()
{
    Cancel();
    Join();
}

void SearchJob::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void SearchJob::Work(unsigned threads)
{
    // Stays Failed when an exception is caught below; one that left the thread would end the
    // program.
    State outcome = State::Failed;
    try {
        search::SearchControl control;
        control.Threads = threads;
        control.Cancel = &cancel_;
        control.Progress = [this](const search::SearchProgress& p) {
            done_.store(p.Spent + p.RoundDone, std::memory_order_relaxed);
            round_.store(p.Round, std::memory_order_relaxed);
            racing_.store(p.Candidates, std::memory_order_relaxed);
        };
        if (search::RunSearch(*search_, control)) {
            ranking_ = search::RankSearch(*search_, threads);
            done_.store(search_->RunsSpent(), std::memory_order_relaxed);
            outcome = State::Complete;
        } else {
            outcome = State::Cancelled;
        }
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        error_ = "unknown failure";
    }
    // The release pairs with the acquire in Outcome(): whoever reads Complete also sees ranking_,
    // and whoever reads Failed sees error_.
    state_.store(outcome, std::memory_order_release);
    if (ended_)
        ended_();
}

}  // namespace flarvik::analysis
