// Runs that take an exit field computed once for many (a study): they go
// exactly as runs that compute their own, leave their own field alone, and
// the movement's exit preferences follow whichever field a run goes by.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "board/ExitDistance.h"
#include "board/Settings.h"
#include "engine/HeadlessHost.h"
#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "support/BoardMakers.h"

namespace flarvik {
namespace {

// A board of the given seed with exits, walls, fire and people.
void FillBoard(Simulation& sim, std::uint32_t seed)
{
    SetDefaultSettings(sim.Settings);
    sim.Settings.SpanCols = 30;
    sim.Settings.SpanRows = 22;
    sim.Settings.ExitSeekPercent = 80;
    sim.Settings.GroupEffect = seed % 2 == 0;
    std::mt19937 rng(seed);
    test::RandomBoardShape shape;
    shape.personChance = 0.3;
    shape.exitChance = 0.3;
    test::FillRandomBoard(sim.Cells, sim.NextCells, 30, 22, rng, shape);
}

std::unique_ptr<DistanceGrid> FieldOf(const Simulation& sim)
{
    auto field = std::make_unique<DistanceGrid>();
    ComputeExitDistance(sim.Cells, sim.Settings.SpanCols, sim.Settings.SpanRows, *field);
    return field;
}

// A press of START for `generations` generations; the figures.
Totals Press(Simulation& sim, std::uint32_t seed, const DistanceGrid* field, std::int32_t generations = 40)
{
    HeadlessHost host(generations, seed);
    RunController run(sim.State(), host);
    run.SetPause(NoPause);
    run.SetExitField(field);
    run.Press();
    return host.Figures();
}

TEST(GivenExitField, RunsGoAsWithTheirOwnAndLeaveItAlone)
{
    auto own = std::make_unique<Simulation>();
    auto given = std::make_unique<Simulation>();
    FillBoard(*own, 3);
    const auto field = FieldOf(*own);
    std::int32_t rescued = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        FillBoard(*own, 3);
        FillBoard(*given, 3);
        given->ExitDistance[4][4] = 12345;
        const Totals a = Press(*own, seed, nullptr);
        const Totals b = Press(*given, seed, field.get());
        EXPECT_EQ(a, b);
        rescued += a.Rescued;
        EXPECT_TRUE(own->Cells == given->Cells);
        EXPECT_EQ(own->Random.State(), given->Random.State());
        EXPECT_EQ(given->ExitDistance[4][4], 12345) << "the run's own field is not touched";
    }
    EXPECT_GT(rescued, 0) << "the board should see rescues";
}

// One simulation taking runs on two boards in turns, with given fields and
// with its own: every run as on a fresh simulation, so the preferences of
// one field are never used with another.
TEST(GivenExitField, PreferencesFollowTheFieldOfEachRun)
{
    auto shared = std::make_unique<Simulation>();
    auto fresh = std::make_unique<Simulation>();
    FillBoard(*shared, 4);
    const auto fieldA = FieldOf(*shared);
    FillBoard(*shared, 6);
    const auto fieldB = FieldOf(*shared);
    const struct {
        std::uint32_t board;
        const DistanceGrid* field;
    } runs[] = {{4, fieldA.get()}, {4, fieldA.get()}, {6, fieldB.get()}, {6, nullptr},
                {4, nullptr},      {4, fieldA.get()}, {6, fieldB.get()}, {6, fieldB.get()}};
    std::uint32_t seed = 100;
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << "board " << r.board << ", seed " << seed);
        FillBoard(*shared, r.board);
        fresh = std::make_unique<Simulation>();
        FillBoard(*fresh, r.board);
        EXPECT_EQ(Press(*shared, seed, r.field), Press(*fresh, seed, nullptr));
        EXPECT_TRUE(shared->Cells == fresh->Cells);
        ++seed;
    }
}

TEST(GivenExitField, StartRunTakesOneToo)
{
    auto own = std::make_unique<Simulation>();
    auto given = std::make_unique<Simulation>();
    FillBoard(*own, 8);
    FillBoard(*given, 8);
    const auto field = FieldOf(*own);
    StartRun(*own, TakeSnapshot(own->Settings), 5u);
    StartRun(*given, TakeSnapshot(given->Settings), 5u, field.get());
    Totals a;
    Totals b;
    for (int g = 0; g < 30; ++g) {
        RunGeneration(*own, a);
        RunGeneration(*given, b);
        ASSERT_EQ(a, b) << "generation " << g;
    }
    EXPECT_TRUE(own->Cells == given->Cells);
    EXPECT_TRUE(given->ExitDistance == *std::make_unique<DistanceGrid>()) << "the run's own field is not touched";
}

}  // namespace
}  // namespace flarvik
