// Searches on boards whose answer is known by construction.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "designsearch/SearchBoards.h"
#include "study/StudyRunner.h"
#include "study/StudyBoards.h"

namespace flarvik::search {
namespace {

using namespace test;

bool AtFarEnd(const Candidate& c)
{
    return std::all_of(c.Cells.begin(), c.Cells.end(), [](const CellPos& p) { return p.Col >= 22; });
}

TEST(Search, InALongRoomBesideASpreadingFireAnExitAtTheFarEndIsTheClearBest)
{
    SearchRequest request = AddedExits(40, 1, 20000);
    request.Run.Base = SpreadingFire();
    const Searched s = SearchOf(LongRoom, request);
    EXPECT_GT(s.Search->Candidates().size(), 40u);
    EXPECT_TRUE(AtFarEnd(s.Best())) << CellsText(s.Best().Cells);
    EXPECT_EQ(s.Ranking.front().Verdict, Verdict::Better);
    EXPECT_GT(s.Ranking.front().On(Objective::Deaths).Low, 5);  // of the six people
    // An exit beside the first one saves nobody: the fire is there first.
    const auto near = std::find_if(s.Ranking.begin(), s.Ranking.end(), [&](const RankedCandidate& r) {
        return s.Search->CandidateOf(r.Candidate).Cells.front() == CellPos{3, 0};
    });
    ASSERT_NE(near, s.Ranking.end());
    EXPECT_LT(near->On(Objective::Deaths).Mean, 1);
    EXPECT_LE(s.Search->RunsSpent(), 20000u);
    // The race spent far less than every candidate at the winner's run count.
    EXPECT_LT(s.Search->RunsSpent() * 3, s.Search->RacingFreeRuns());
}

// The far end's middle (the right side, rows 2 and 3) against exits along
// the first two thirds of the long sides: it saves 5.98 of the six people
// per run, the best of the others (columns 15 and 16 of the bottom) 2.95
// (measured over 2,000 runs), so it wins by more than two lives per run.
TEST(Search, OverTwentySeedsTheBestThatWinsByTwoLivesIsNeverDropped)
{
    SearchRequest request = AddedExits(40, 0, 6000);
    request.Run.Base = SpreadingFire();
    request.Allowed = MaskOf(LongRoom, [](int c, int r) { return (c == 27 && (r == 2 || r == 3)) || c <= 16; });
    for (std::uint32_t k = 1; k <= 20; ++k) {
        request.Run.FirstSeed = 1000 * k;
        const Searched s = SearchOf(LongRoom, request);
        const auto far = std::find_if(s.Search->Candidates().begin(), s.Search->Candidates().end(),
                                      [](const auto& c) { return c->Cells.front().Col == 27; });
        ASSERT_NE(far, s.Search->Candidates().end());
        EXPECT_EQ((*far)->DroppedAfter, 0) << "seed " << request.Run.FirstSeed;
        EXPECT_EQ(s.Ranking.front().Candidate, (*far)->Id) << "seed " << request.Run.FirstSeed;
    }
}

// The extended model moves people the same way on both sides of a mirror;
// the classic one breaks ties to the left and moves people column by
// column, so that its right side saves a little more (2.00 against 1.86
// lives on this board).
TEST(Search, InAMirrorSymmetricRoomMirrorPositionsOverlapAndNeitherIsCalledBetter)
{
    SearchRequest request = AddedExits(40, 7, 8000);
    request.Run.Base = SpreadingFire();
    request.Run.Movement.Model = FindMovementModel("extended");
    // The two sides' middle: left and right, rows 2 and 3.
    request.Allowed = MaskOf(MirrorRoom, [](int c, int r) { return (c == 0 || c == 13) && (r == 2 || r == 3); });
    const Searched s = SearchOf(MirrorRoom, request);
    ASSERT_EQ(s.Ranking.size(), 2u);
    const Difference& a = s.Ranking[0].On(Objective::Deaths);
    const Difference& b = s.Ranking[1].On(Objective::Deaths);
    EXPECT_TRUE(a.Low <= b.High && b.Low <= a.High);
    // The race never told them apart: both ran to the end of the budget.
    EXPECT_EQ(s.Search->End(), RaceEnd::BudgetSpent);
    EXPECT_EQ(s.Ranking[0].Runs, s.Ranking[1].Runs);
}

TEST(Search, WhereNoChangeCanHelpEveryCandidateIsIndistinguishable)
{
    SearchRequest request;
    request.Run.Generations = 30;
    request.Run.FirstSeed = 3;
    request.MaxRuns = 3000;
    const Searched s = SearchOf(SafeRoom, request);
    ASSERT_FALSE(s.Ranking.empty());
    for (const RankedCandidate& r : s.Ranking) {
        EXPECT_EQ(r.Verdict, Verdict::Indistinguishable) << CellsText(s.Search->CandidateOf(r.Candidate).Cells);
        EXPECT_EQ(r.On(Objective::Deaths).Mean, 0);
    }
}

TEST(Search, EveryRunIsTheRunAStudyOfTheCandidateBoardMakes)
{
    SearchRequest request = AddedExits(40, 11, 3000);
    request.Run.Base = SpreadingFire();
    const Searched s = SearchOf(LongRoom, request, 2);
    for (const int id : {0, 5, 30}) {
        const StudyBoard& board = s.Search->BoardOf(id);
        StudyRequest study = request.Run;
        study.Runs = 20;
        flarvik::test::KeepingSink sink;
        RunStudy(board, PlanStudy(study), sink);
        const std::vector<RunOutcome>& runs = id == 0 ? s.Search->PlanRuns() : s.Search->CandidateOf(id).Runs;
        ASSERT_GE(runs.size(), 20u);
        for (std::size_t k = 0; k < 20; ++k) {
            EXPECT_EQ(runs[k], OutcomeOf(sink.Rows[k])) << "candidate " << id << " run " << k + 1;
        }
    }
}

TEST(Search, TheSameSearchOnAnyNumberOfThreadsDecidesTheSame)
{
    SearchRequest request = AddedExits(40, 21, 4000);
    request.Run.Base = SpreadingFire();
    const Searched one = SearchOf(LongRoom, request, 1);
    const Searched many = SearchOf(LongRoom, request, 5);
    EXPECT_EQ(one.Search->Rounds(), many.Search->Rounds());
    ASSERT_EQ(one.Ranking.size(), many.Ranking.size());
    for (std::size_t k = 0; k < one.Ranking.size(); ++k) {
        EXPECT_EQ(one.Ranking[k].Candidate, many.Ranking[k].Candidate);
        EXPECT_EQ(one.Ranking[k].Against, many.Ranking[k].Against);
    }
}

TEST(Search, ABudgetOfTwoExtendsTheBestChangeGreedilyAndStopsWhenNothingBeatsIt)
{
    SearchRequest request = AddedExits(40, 5, 20000);
    request.Run.Base = SpreadingFire();
    request.Budget = 2;
    request.Allowed = MaskOf(LongRoom, [](int c, int r) { return r == 0 && c >= 4; });
    const Searched s = SearchOf(LongRoom, request);
    EXPECT_EQ(s.Search->Stages(), 2);
    const auto pair = std::find_if(s.Search->Candidates().begin(), s.Search->Candidates().end(),
                                   [](const auto& c) { return c->Changes.size() == 2; });
    ASSERT_NE(pair, s.Search->Candidates().end());
    EXPECT_EQ((*pair)->Kind(), "add-exit+add-exit");
    EXPECT_EQ((*pair)->Cells.size(), 4u);
    // The pairs extend the first stage's winner.
    for (const auto& c : s.Search->Candidates()) {
        if (c->Changes.size() == 2) {
            EXPECT_EQ(c->Changes[0], (*pair)->Changes[0]);
        }
    }
    // The ranking starts with the second stage's race.
    EXPECT_EQ(s.Best().Stage, 2);
}

TEST(Search, ABeamExtendsTheBestFewOfAStage)
{
    SearchRequest request = AddedExits(40, 5, 20000);
    request.Run.Base = SpreadingFire();
    request.Budget = 2;
    request.BeamWidth = 3;
    request.Allowed = MaskOf(LongRoom, [](int c, int r) { return r == 0 && c >= 4; });
    const Searched s = SearchOf(LongRoom, request);
    std::set<std::vector<CellPos>> extended;
    std::set<std::vector<CellPos>> pairs;
    for (const auto& c : s.Search->Candidates()) {
        if (c->Changes.size() == 2) {
            extended.insert(c->Changes[0].Cells);
            std::vector<CellPos> both = c->Cells;
            EXPECT_TRUE(pairs.insert(both).second) << "a pair of changes is one candidate";
        }
    }
    EXPECT_EQ(extended.size(), 3u);
}

TEST(Search, TheBudgetOfRunsIsNeverExceeded)
{
    SearchRequest request = AddedExits(40, 9, 1500);
    request.Run.Base = SpreadingFire();
    const Searched s = SearchOf(LongRoom, request);
    EXPECT_LE(s.Search->RunsSpent(), 1500u);
    EXPECT_EQ(s.Search->End(), RaceEnd::BudgetSpent);
    std::uint64_t spent = 0;
    for (const RoundRecord& r : s.Search->Rounds()) {
        spent += r.Spent;
    }
    EXPECT_EQ(spent, s.Search->RunsSpent());
}

}  // namespace
}  // namespace flarvik::search
