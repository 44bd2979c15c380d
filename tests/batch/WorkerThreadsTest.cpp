// Worker threads the system refuses: the batch runs on the threads it got,
// or on the calling thread alone, with the same figures.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "board/NewBoard.h"
#include "files/BoardFile.h"
#include "batch/BatchRun.h"
#include "study/WorkerThreads.h"

namespace flarvik {
namespace {

// Asks for five workers under limits of 0, 1, 3 and none, and checks the returned count against
// the number of bodies that ran.
TEST(WorkerThreads, StartsAsManyAsTheSystemGives)
{
    for (const int allowed : {0, 1, 3, -1}) {
        LimitWorkerStartsForTesting(allowed);
        std::atomic<int> ran{0};
        std::vector<JoiningThread> workers;
        const unsigned started = StartWorkers(workers, 5, [&ran](unsigned) { ++ran; });
        // The limit outlives the call that sets it, so it is lifted here, before the checks and
        // any later test.
        LimitWorkerStartsForTesting(-1);
        // Destroying the workers joins them, so `ran` is final when read below; without this a
        // late thread could still be counting.
        workers.clear();
        // A negative limit means no limit: -1 expects all 5, while 3 expects 3.
        EXPECT_EQ(started, allowed < 0 ? 5u : static_cast<unsigned>(allowed));
        EXPECT_EQ(ran.load(), static_cast<int>(started));
    }
}

TEST(WorkerThreads, ABatchGivesTheSameFiguresOnFewerThreads)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText("11111111\r\n13030301\r\n10303030\r\n13220301\r\n10303031\r\n11111111\r\n", "crowd", text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);
    const BatchJob job{5, 40, 12, 6};
    const auto figures = [&](int allowed) {
        LimitWorkerStartsForTesting(allowed);
        std::vector<RunFigures> rows;
        // The run number is ignored, so rows stay in the order they are delivered, and the
        // comparison by index below needs that order to be the same on any number of threads.
        RunBatch(*board, job, [&rows](std::uint64_t, const RunFigures& f) { rows.push_back(f); });
        LimitWorkerStartsForTesting(-1);
        return rows;
    };
    // The unlimited batch is the reference; each later batch starts from the same board object.
    const auto all = figures(-1);
    ASSERT_EQ(all.size(), 40u);
    for (const int allowed : {0, 1, 2}) {
        const auto fewer = figures(allowed);
        // Stops on a differing count, since the loop indexes `fewer` by the size of `all`.
        ASSERT_EQ(fewer.size(), all.size()) << allowed;
        for (std::size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ(fewer[k].People, all[k].People) << allowed << " run " << k;
            EXPECT_EQ(fewer[k].Dead, all[k].Dead) << allowed << " run " << k;
            EXPECT_EQ(fewer[k].Crushed, all[k].Crushed) << allowed << " run " << k;
            EXPECT_EQ(fewer[k].Rescued, all[k].Rescued) << allowed << " run " << k;
        }
    }
}

}  // namespace
}  // namespace flarvik
