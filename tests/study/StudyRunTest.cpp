// The study runner: settings handed on in order once their last run is in,
// a cancel that leaves a complete prefix, and the runs of a shard.

#include <gtest/gtest.h>

#include <atomic>

#include "study/StudyRunner.h"
#include "study/StudyBoards.h"
#include "study/WorkerThreads.h"

namespace flarvik {
namespace {

using test::KeepingSink;

// Five people and one exit in the top wall. The board is small, so the hundreds of runs below stay
// quick.
const test::Picture Room = {"##.##", "#PPP#", "#P.P#", "#####"};

// Three settings of `runs` runs each, so a study has 3 * runs rows.
StudyRequest Sweep(std::uint32_t runs)
{
    StudyRequest request;
    request.Generations = 6;
    request.Runs = runs;
    request.FirstSeed = 100;
    request.Sweeps = {ParseSweep("exit-seek=0,50,100")};
    return request;
}

// With three threads, runs can finish out of order, yet the sink must see the settings as 1, 2, 3.
// Each setting finds its 70 rows already there, and the total of 210 shows that none came later.
// The sink has no lock, so it relies on its calls not overlapping.
TEST(StudyRun, SettingsComeInOrderAfterTheirLastRun)
{
    const auto board = test::MakeStudyBoard(Room);
    // A sink that checks, when a setting comes, that all its runs came first.
    class OrderSink final : public StudySink {
    public:
        void RunDone(const RunRow& row) override { rows.push_back(row.Setting); }
        void SettingDone(int setting, const SettingFigures& figures) override
        {
            EXPECT_EQ(std::count(rows.begin(), rows.end(), setting), 70);
            EXPECT_EQ(figures.Runs(), 70u);
            settings.push_back(setting);
        }
        std::vector<int> rows;
        std::vector<int> settings;
    } sink;
    StudyControl control;
    control.Threads = 3;
    ASSERT_TRUE(RunStudy(*board, PlanStudy(Sweep(70)), sink, control));
    EXPECT_EQ(sink.settings, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sink.rows.size(), 210u);
}

// Four threads are asked for, but only 0, 1 or 3 may be started. The study must still succeed and
// give the same rows in the same order, even when no worker starts.
TEST(StudyRun, ThreadsTheSystemRefusesChangeNoRow)
{
    const auto board = test::MakeStudyBoard(Room);
    const StudyPlan plan = PlanStudy(Sweep(40));
    const auto rows = [&](int allowed) {
        LimitWorkerStartsForTesting(allowed);
        KeepingSink sink;
        StudyControl control;
        control.Threads = 4;
        // An EXPECT rather than an ASSERT, since ASSERT_TRUE cannot be used in a lambda that
        // returns a value. It also lets the next line put the limit back, which would otherwise
        // reach into later tests.
        EXPECT_TRUE(RunStudy(*board, plan, sink, control));
        LimitWorkerStartsForTesting(-1);
        return sink.Rows;
    };
    const std::vector<RunRow> all = rows(-1);
    ASSERT_EQ(all.size(), 120u);
    for (const int allowed : {0, 1, 3}) {
        EXPECT_EQ(rows(allowed), all) << allowed;
    }
}

// The sink raises the flag from within its first row, so the cancel falls in the middle of the
// study at the same point each time, without timing. It shares the flag with StudyControl by
// reference.
TEST(StudyRun, CancelLeavesACompletePrefix)
{
    const auto board = test::MakeStudyBoard(Room);
    std::atomic<bool> cancel{false};
    class CancellingSink final : public StudySink {
    public:
        explicit CancellingSink(std::atomic<bool>& cancel) : cancel_(cancel) {}
        void RunDone(const RunRow& row) override
        {
            rows.push_back(row);
            cancel_ = true;
        }
        void SettingDone(int setting, const SettingFigures&) override { settings.push_back(setting); }
        std::vector<RunRow> rows;
        std::vector<int> settings;

    private:
        std::atomic<bool>& cancel_;
    } sink(cancel);
    StudyControl control;
    control.Threads = 1;
    control.Cancel = &cancel;
    EXPECT_FALSE(RunStudy(*board, PlanStudy(Sweep(100)), sink, control));
    // The first round went through whole; nothing after it came.
    ASSERT_FALSE(sink.rows.empty());
    // Fewer than the 300 rows of the full study, or the cancel had no effect.
    ASSERT_LT(sink.rows.size(), 300u);
    // A prefix has no gaps, so the index alone gives setting and run: row 150 would be setting 2,
    // run 51.
    for (std::size_t k = 0; k < sink.rows.size(); ++k) {
        EXPECT_EQ(sink.rows[k].Setting, static_cast<int>(k / 100) + 1);
        EXPECT_EQ(sink.rows[k].Run, k % 100 + 1);
    }
    // Integer division leaves out a setting cut short: 250 rows would mean two settings handed on,
    // not three.
    EXPECT_EQ(sink.settings.size(), sink.rows.size() / 100);
}

// A flag that is set beforehand must be seen before any row is handed on, and the result is false
// as for a later cancel.
TEST(StudyRun, CancelBeforeTheStartRunsNothing)
{
    const auto board = test::MakeStudyBoard(Room);
    std::atomic<bool> cancel{true};
    KeepingSink sink;
    StudyControl control;
    control.Cancel = &cancel;
    EXPECT_FALSE(RunStudy(*board, PlanStudy(Sweep(5)), sink, control));
    EXPECT_TRUE(sink.Rows.empty());
}

// 21 runs in 4 shards make parts of 5, 5, 5 and 6, which cut through settings of 7. Rows joined in
// shard order must equal the whole study's, so a shard keeps the setting and run numbers of the
// whole instead of starting from 1.
TEST(StudyRun, ShardRunsItsPartWithTheWholeStudysNumbers)
{
    const auto board = test::MakeStudyBoard(Room);
    KeepingSink whole;
    ASSERT_TRUE(RunStudy(*board, PlanStudy(Sweep(7)), whole));
    std::vector<RunRow> joined;
    for (std::uint32_t k = 1; k <= 4; ++k) {
        StudyRequest request = Sweep(7);
        request.Shard = Shard{k, 4};
        const StudyPlan plan = PlanStudy(request);
        EXPECT_EQ(plan.Range, ShardRange(21, {k, 4}));
        KeepingSink part;
        ASSERT_TRUE(RunStudy(*board, plan, part));
        joined.insert(joined.end(), part.Rows.begin(), part.Rows.end());
    }
    EXPECT_EQ(joined, whole.Rows);
}

// Ranges are zero-based and leave out their end. Shard k of n runs from total * (k - 1) / n to
// total * k / n, rounded down: for 21 runs, shard 2 of 4 gets 5 to 10. With fewer runs than shards
// some ranges are empty.
TEST(StudyRun, ShardRangesSplitEvenlyAndCoverEverything)
{
    EXPECT_EQ(ShardRange(21, {1, 4}), (RunRange{0, 5}));
    EXPECT_EQ(ShardRange(21, {2, 4}), (RunRange{5, 10}));
    EXPECT_EQ(ShardRange(21, {4, 4}), (RunRange{15, 21}));
    EXPECT_EQ(ShardRange(2, {2, 5}), (RunRange{0, 0}));
    EXPECT_EQ(ShardRange(2, {5, 5}), (RunRange{1, 2}));
    // 4 * 10^14 runs times a shard number near 2^32 is about 1.7 * 10^24, far past 64 bits, so a
    // plain product would overflow. The last shard must still end exactly at the total.
    const std::uint64_t huge = 4'000'000'000ull * 100'000ull;
    EXPECT_EQ(ShardRange(huge, {4294967295u, 4294967295u}).End, huge);
    // There is no shard 3 of 2, and the plan refuses it before anything is run.
    EXPECT_THROW(PlanStudy([] {
                     StudyRequest s;
                     s.Shard = Shard{3, 2};
                     return s;
                 }()),
                 std::invalid_argument);
}

}  // namespace
}  // namespace flarvik
