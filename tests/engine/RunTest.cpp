/*
 * Drives a run directly, with no host or button, and checks what its start and its generations do
 * to the board and the totals. A test draws a small board from text, calls Start with a snapshot
 * and a seed, then calls Generation with a Totals object that the test itself owns and carries
 * from call to call. Start has to come first, because the exit distances, the random state and the
 * snapshot used by the generations are set there. Drawn boards sit inside a margin one cell wide,
 * so the character at column c of row r lands in Cells[c + 1][r + 1].
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Run.h"
#include "support/BoardPicture.h"
#include "support/LayeredRelaxation.h"

namespace flarvik {
namespace {

using test::MakeSimulation;
using test::Picture;
using test::PersonLayer;

// Builds the snapshot without going through Settings, so a test can give the run values that
// differ from those in the settings it passes along.
RunSnapshot Snapshot(std::int32_t burnsToDeath, std::int32_t exitSeekPercent, bool group)
{
    RunSnapshot s;
    s.BurnsToDeath = burnsToDeath;
    s.ExitSeekPercent = exitSeekPercent;
    s.GroupEffect = group;
    return s;
}

TEST(Run, SnapshotTakesThePeopleSettings)
{
    Settings s;
    SetDefaultSettings(s);
    s.BurnsToDeath = 9;
    s.ExitSeekPercent = 77;
    s.GroupEffect = true;
    // 9 and 77 are distinct, so a mix-up of the two numeric fields would show.
    const RunSnapshot snap = TakeSnapshot(s);
    EXPECT_EQ(snap.BurnsToDeath, 9);
    EXPECT_EQ(snap.ExitSeekPercent, 77);
    EXPECT_TRUE(snap.GroupEffect);
}

TEST(Run, StartComputesTheFieldSeedsAndResets)
{
    auto sim = MakeSimulation({"######", "#.#..#", "..#..#", "#....#", "######"});
    // Leftovers of an earlier run are planted here; the zero checks below show that Start clears
    // them.
    sim->Move.ChosenStep = {1, 1};
    sim->Move.MoveIntent[3][3] = {-1, 1};
    const RunSnapshot snap = Snapshot(4, 60, true);
    sim->run.Start(snap, sim->settings, 1000u);

    auto want = std::make_unique<DistanceGrid>();
    // The drawing is 6 by 5, which makes 8 by 7 with the margin; the loops compare the margin
    // cells too.
    test::LayeredRelaxation(sim->Cells, 8, 7, *want);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(sim->ExitDistance[i][j], (*want)[i][j]) << "[" << i << "][" << j << "]";
        }
    }
    // The product wraps modulo 2^32, as unsigned arithmetic does, so the expected state is
    // 1220640521.
    EXPECT_EQ(sim->Random.State(), 1000u * 22695477u + 1u) << "seeded, one draw discarded";
    EXPECT_EQ(sim->Move.ChosenStep.dx, 0);
    EXPECT_EQ(sim->Move.ChosenStep.dy, 0);
    EXPECT_EQ(sim->Move.MoveIntent[3][3].dx, 0);
    EXPECT_EQ(sim->run.Snapshot().BurnsToDeath, 4);
    EXPECT_EQ(sim->run.Snapshot().ExitSeekPercent, 60);
    EXPECT_TRUE(sim->run.Snapshot().GroupEffect);
}

TEST(Run, FieldIsKeptWhenWallsChangeDuringTheRun)
{
    auto sim = MakeSimulation({"#.####", "#....#", "#....#", "#....#", "######"});
    sim->run.Start(Snapshot(5, 50, false), sim->settings, 1u);
    // This must be a copy taken after Start and before the walls go in, or there would be nothing
    // independent to compare with.
    auto atStart = std::make_unique<DistanceGrid>(sim->ExitDistance);
    sim->Cells[2][1].Wall = WallSolid;  // close the exit
    sim->Cells[4][3].Wall = WallSolid;
    Totals totals;
    for (int g = 0; g < 3; ++g) {
        sim->run.Generation(sim->settings, totals);
    }
    EXPECT_EQ(sim->ExitDistance, *atStart);
}

// The snapshot, not the settings passed to each generation, steers people.
TEST(Run, PeopleSettingsComeFromTheSnapshot)
{
    auto sim = MakeSimulation({"#####", "#...#", ".5..#", "#...#", "#####"});
    sim->settings.ExitSeekPercent = 100;
    sim->settings.BurnsToDeath = 5;
    // The person starts with a counter of 5. Against the snapshot's limit of 4 it dies, while the
    // limit of 100 set below would leave the dead at 0.
    sim->run.Start(Snapshot(4, 100, false), sim->settings, 2u);
    sim->Cells[2][3].Fire = 1;
    sim->settings.ExitSeekPercent = 0;  // changed during the run: no effect
    sim->settings.BurnsToDeath = 100;
    Totals totals;
    sim->run.Generation(sim->settings, totals);
    EXPECT_EQ(totals.dead, 1) << "burned to 6, above the snapshot's 4";
    EXPECT_EQ(totals.rescued, 0);
}

// Death before rescue before head count, over the frame and the interior.
TEST(CountCasualties, OrderAndRegions)
{
    auto sim = MakeSimulation({
        "#1#w#",  // [2][1] exit, unburned: rescued; [4][1] a person on the frame wall
        "#...#",
        "6.5.#",  // [1][3] exit, burned to death there: dead, not rescued
        "#.w.#",  // [2][4] interior, burned 5 times: dead; [3][4] on a wall
        "#####",
    });
    sim->Cells[2][3].Person = 6;
    sim->Cells[0][3].Person = 1;  // margin: never visited
    std::int32_t people = 10;
    std::int32_t dead = 1;
    std::int32_t rescued = 2;
    // The counts are added to what the caller passes in, hence the odd starting values 10, 1 and
    // 2. With a limit of 5 a counter of 6 is dead, but the 5 at [3][3] stays, since death needs a
    // counter above the limit.
    CountCasualties(sim->Cells, 7, 7, 5, people, dead, rescued);
    EXPECT_EQ(dead, 1 + 2);     // [1][3] and [2][3]
    EXPECT_EQ(rescued, 2 + 2);  // [2][1] and, the wall not examined, [4][1]
    EXPECT_EQ(people, 10 + 2);  // [4][3] with 5 and the person on the wall [3][4]
    EXPECT_EQ(PersonLayer(*sim), (Picture{"#.###", "#...#", "..5.#", "#.1.#", "#####"}));
    EXPECT_EQ(sim->Cells[0][3].Person, 1);
}

// A person in a burning two-cell pocket swaps cells every generation and
// takes a burn every generation; it dies once the counter exceeds
// BurnsToDeath. The counter stops at 127, so from 127 on nobody dies.
TEST(Run, DeathByBurns)
{
    struct Case {
        std::int32_t burnsToDeath;
        int startCounter;
        int generations;
        int diesIn;  // 0: never
    };
    // An unburned person has counter 1, and each generation adds one burn. With a limit of 5 the
    // counter reaches 6 in generation 5; from 120 it reaches 127 in generation 7, which exceeds
    // 126 but not 127.
    const Case cases[] = {
        {5, 1, 8, 5},      // the fifth burn kills
        {1, 1, 3, 1},
        {126, 120, 20, 7},  // 127 > 126
        {127, 120, 20, 0},  // saturated: alive for good
        {1000, 120, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "BurnsToDeath " << c.burnsToDeath << " from "
                                        << c.startCounter);
        auto sim = MakeSimulation({"####", "#@F#", "####"});
        sim->Cells[2][2].Person = static_cast<std::int8_t>(c.startCounter);
        sim->run.Start(Snapshot(c.burnsToDeath, 50, false), sim->settings, 9u);
        Totals totals;
        for (int g = 1; g <= c.generations; ++g) {
            sim->run.Generation(sim->settings, totals);
            // The dead total accumulates, so it stays at 1 in the generations after the death.
            const bool gone = c.diesIn != 0 && g >= c.diesIn;
            ASSERT_EQ(totals.dead, gone ? 1 : 0) << "generation " << g;
            ASSERT_EQ(totals.people, gone ? 0 : 1) << "generation " << g;
        }
        EXPECT_EQ(totals.crushed, 0);
        if (c.diesIn == 0) {
            // The person may be in either cell of the pocket and the other holds 0, so the sum
            // reads the counter wherever it is.
            EXPECT_EQ(sim->Cells[2][2].Person + sim->Cells[3][2].Person, 127);
        }
    }
}

TEST(Run, LastBurnOnTheWayOutCountsAsDeath)
{
    // One burn on the way turns 4 into 5, which is not above the limit, so the person is rescued;
    // 5 becomes 6 and counts as dead. Either way the exit cell is emptied.
    for (const int counter : {4, 5}) {
        SCOPED_TRACE(counter);
        auto sim = MakeSimulation({"#####", "#...#", ".@..#", "#...#", "#####"});
        sim->Cells[2][3].Person = static_cast<std::int8_t>(counter);
        sim->run.Start(Snapshot(5, 100, false), sim->settings, 3u);
        Totals totals;
        sim->run.Generation(sim->settings, totals);
        EXPECT_EQ(totals.dead, counter == 5 ? 1 : 0);
        EXPECT_EQ(totals.rescued, counter == 5 ? 0 : 1);
        EXPECT_EQ(totals.people, 0);
        EXPECT_EQ(sim->Cells[1][3].Person, 0);
    }
}

TEST(Run, TotalsAccumulateAndPeopleIsRecomputed)
{
    auto sim = MakeSimulation({
        "#.#####",
        "#P...##",  // steps onto the exit above: rescued
        "#######",
        "###P###",  // boxed in: crushed
        "#######",
        "#..5..#",  // on fire with its fifth burn coming: dead
        "#######",
    });
    sim->Cells[4][6].Fire = 1;
    sim->Cells[5][2].Person = 1;  // stays inside
    sim->run.Start(Snapshot(5, 100, false), sim->settings, 11u);
    // The 99 people are discarded by the recount, while the other three figures each grow by one.
    Totals totals{99, 3, 4, 5};
    sim->run.Generation(sim->settings, totals);
    EXPECT_EQ(totals.people, 1);
    EXPECT_EQ(totals.dead, 4);
    EXPECT_EQ(totals.crushed, 5);
    EXPECT_EQ(totals.rescued, 6);
    sim->run.Generation(sim->settings, totals);
    EXPECT_EQ(totals.dead, 4);
    EXPECT_EQ(totals.crushed, 5);
    EXPECT_GE(totals.rescued, 6);
    // One person inside plus 6 rescued make 7, and the sum holds whether or not the last walker
    // gets out in this generation.
    EXPECT_EQ(totals.people + totals.rescued, 7);
}

TEST(Run, PhasesMakeUpAGeneration)
{
    const Picture board = {"#.####", "#P.F.#", "#.FF.#", "#..P.#", "######"};
    auto whole = MakeSimulation(board);
    auto phased = MakeSimulation(board);
    // Both runs need the same seed, as the phases must draw the same random numbers in the same
    // order for the boards to stay equal.
    whole->run.Start(Snapshot(5, 50, true), whole->settings, 42u);
    phased->run.Start(Snapshot(5, 50, true), phased->settings, 42u);
    Totals totals;
    Totals parts;
    for (int g = 0; g < 5; ++g) {
        whole->run.Generation(whole->settings, totals);
        phased->run.AdvanceFirePhase(phased->settings);
        phased->run.MovePhase(phased->settings, parts.crushed);
        // AccountPhase adds to the head count, so it is cleared for each generation; the casualty
        // figures are left to accumulate.
        parts.people = 0;
        phased->run.AccountPhase(phased->settings, parts.people, parts.dead, parts.rescued);
        EXPECT_EQ(PersonLayer(*whole), PersonLayer(*phased));
        EXPECT_EQ(test::FireLayer(*whole), test::FireLayer(*phased));
        EXPECT_EQ(totals.people, parts.people);
        EXPECT_EQ(totals.dead, parts.dead);
        EXPECT_EQ(totals.crushed, parts.crushed);
        EXPECT_EQ(totals.rescued, parts.rescued);
    }
}

}  // namespace
}  // namespace flarvik
