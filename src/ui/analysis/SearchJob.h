#pragma once
// A design search of the window's board on threads of its own, as
// flarvik-search runs it; the window polls its progress and may cancel.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "designsearch/Search.h"
#include "designsearch/SearchRanking.h"

namespace flarvik::analysis {

class SearchJob {
public:
    enum class State { Running, Complete, Cancelled, Failed };

    // Starts at once on its own copy of the board. `ended` (if set) is
    // called on the search's thread once the outcome is known.
    SearchJob(std::unique_ptr<StudyBoard> board, const search::SearchRequest& request, unsigned threads,
              std::function<void()> ended = {});
    ~SearchJob();  // cancels a search still running and waits for it
    SearchJob(const SearchJob&) = delete;
    SearchJob& operator=(const SearchJob&) = delete;

    void Cancel() { cancel_.store(true); }
    State Outcome() const { return state_.load(std::memory_order_acquire); }
    void Join();

    // The runs spent so far, of at most MaxRuns; the round running and the
    // candidates in its race.
    std::uint64_t RunsDone() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t MaxRuns() const { return maxRuns_; }
    int Round() const { return round_.load(std::memory_order_relaxed); }
    std::size_t Racing() const { return racing_.load(std::memory_order_relaxed); }

    // After Complete: the search and its ranking.
    const search::DesignSearch& Search() const { return *search_; }
    const std::vector<search::RankedCandidate>& Ranking() const { return ranking_; }
    const StudyBoard& Board() const { return *board_; }
    const std::string& Error() const { return error_; }

private:
    void Work(unsigned threads);

    std::unique_ptr<StudyBoard> board_;
    std::unique_ptr<search::DesignSearch> search_;
    std::vector<search::RankedCandidate> ranking_;
    std::uint64_t maxRuns_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<int> round_{0};
    std::atomic<std::size_t> racing_{0};
    std::atomic<State> state_{State::Running};
    std::string error_;
    std::function<void()> ended_;
    std::thread thread_;
};

}  // namespace flarvik::analysis
