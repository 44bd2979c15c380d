/*
 * Plays small boards drawn as text through whole runs and checks the exit field, the casualty
 * counts and the totals. StartRun takes the snapshot and the seed and computes ExitDistance from
 * the walls; each RunGeneration then advances the fire, moves people and counts casualties on the
 * same Simulation, updating the caller's Totals. A character in column c, row r of a picture,
 * counted from 1, lands in Cells[c][r], because a margin of one cell surrounds the board. A 5 x 5
 * picture therefore has spans of 7.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/Simulation.h"
#include "support/BoardPicture.h"
#include "support/LayeredRelaxation.h"

namespace flarvik {
namespace {

using test::MakeSimulation;
using test::Picture;
using test::PersonLayer;

// Fills the snapshot by hand, without TakeSnapshot, so a test can steer people by values that
// differ from sim->Settings.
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
    const RunSnapshot snap = TakeSnapshot(s);
    EXPECT_EQ(snap.BurnsToDeath, 9);
    EXPECT_EQ(snap.ExitSeekPercent, 77);
    EXPECT_TRUE(snap.GroupEffect);
}

TEST(Run, StartComputesTheFieldSeedsAndResets)
{
    auto sim = MakeSimulation({"######", "#.#..#", "..#..#", "#....#", "######"});
    // Leftovers as an earlier run would leave them; StartRun has to clear both, or the first
    // generation would begin with stale steps.
    sim->Move.ChosenStep = {1, 1};
    sim->Move.MoveIntent[3][3] = {-1, 1};
    const RunSnapshot snap = Snapshot(4, 60, true);
    StartRun(*sim, snap, 1000u);

    // The expected field comes from a separate computation over the same walls. The spans 8 and 7
    // are the 6 x 5 picture plus its margin.
    auto want = std::make_unique<DistanceGrid>();
    test::LayeredRelaxation(sim->Cells, 8, 7, *want);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(sim->ExitDistance[i][j], (*want)[i][j]) << "[" << i << "][" << j << "]";
        }
    }
    // The product wraps in 32 bits: 1000 * 22695477 + 1 leaves 1220640521. One draw more or fewer
    // at the start would shift every later random choice of the run.
    EXPECT_EQ(sim->Random.State(), 1000u * 22695477u + 1u) << "seeded, one draw discarded";
    EXPECT_EQ(sim->Move.ChosenStep.dx, 0);
    EXPECT_EQ(sim->Move.ChosenStep.dy, 0);
    EXPECT_EQ(sim->Move.MoveIntent[3][3].dx, 0);
    EXPECT_EQ(sim->Snapshot.BurnsToDeath, 4);
    EXPECT_EQ(sim->Snapshot.ExitSeekPercent, 60);
    EXPECT_TRUE(sim->Snapshot.GroupEffect);
}

TEST(Run, FieldIsKeptWhenWallsChangeDuringTheRun)
{
    auto sim = MakeSimulation({"#.####", "#....#", "#....#", "#....#", "######"});
    StartRun(*sim, Snapshot(5, 50, false), 1u);
    // A copy of the field, since the one in sim is what the generations could overwrite.
    auto atStart = std::make_unique<DistanceGrid>(sim->ExitDistance);
    // [2][1] is the only opening in the frame, so a field computed again from these walls could
    // not equal the one from the start.
    sim->Cells[2][1].Wall = WallSolid;  // close the exit
    sim->Cells[4][3].Wall = WallSolid;
    Totals totals;
    for (int g = 0; g < 3; ++g) {
        RunGeneration(*sim, totals);
    }
    EXPECT_EQ(sim->ExitDistance, *atStart);
}

// The snapshot, not the settings passed to each generation, steers people.
TEST(Run, PeopleSettingsComeFromTheSnapshot)
{
    auto sim = MakeSimulation({"#####", "#...#", ".5..#", "#...#", "#####"});
    sim->Settings.ExitSeekPercent = 100;
    sim->Settings.BurnsToDeath = 5;
    StartRun(*sim, Snapshot(4, 100, false), 2u);
    // The person stands on this cell with a counter of 5, so the coming generation burns it to 6.
    sim->Cells[2][3].Fire = 1;
    sim->Settings.ExitSeekPercent = 0;  // changed during the run: no effect
    sim->Settings.BurnsToDeath = 100;
    Totals totals;
    RunGeneration(*sim, totals);
    EXPECT_EQ(totals.Dead, 1) << "burned to 6, above the snapshot's 4";
    // The exit [1][3] is one step away and the snapshot seeks it at 100 percent. Under the changed
    // limit of 100 the person would outlive the burn.
    EXPECT_EQ(totals.Rescued, 0);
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
    // The tallies start above zero to show that CountCasualties adds to what it is given and does
    // not reset it.
    std::int32_t people = 10;
    std::int32_t dead = 1;
    std::int32_t rescued = 2;
    GenerationInput in;
    in.SpanCols = 7;
    in.SpanRows = 7;
    // A counter must exceed the limit to kill: the two people with 6 die, while the one with 5 at
    // [3][3] stays alive and is counted.
    in.Snapshot.BurnsToDeath = 5;
    CountCasualties(sim->Cells, in, people, dead, rescued);
    EXPECT_EQ(dead, 1 + 2);     // [1][3] and [2][3]
    EXPECT_EQ(rescued, 2 + 2);  // [2][1] and, the wall not examined, [4][1]
    EXPECT_EQ(people, 10 + 2);  // [4][3] with 5 and the person on the wall [3][4]
    // The dead and the rescued are taken off the board, including the one on the frame wall; only
    // the two people counted as alive remain.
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
    // From 1 with a limit of 5 the counter runs 2, 3, 4, 5, 6, and 6 is the first value above the
    // limit. From 120 the seventh burn gives 127, which is above 126 but not above 127.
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
        StartRun(*sim, Snapshot(c.burnsToDeath, 50, false), 9u);
        Totals totals;
        for (int g = 1; g <= c.generations; ++g) {
            RunGeneration(*sim, totals);
            // Dead accumulates, so it stays 1 in the generations after the death, while People is
            // counted anew and stays 0.
            const bool gone = c.diesIn != 0 && g >= c.diesIn;
            ASSERT_EQ(totals.Dead, gone ? 1 : 0) << "generation " << g;
            ASSERT_EQ(totals.People, gone ? 0 : 1) << "generation " << g;
        }
        EXPECT_EQ(totals.Crushed, 0);
        if (c.diesIn == 0) {
            // The person may be in either cell and the other holds 0, so the sum is its counter.
            // Twenty burns from 120 would make 140 without the stop at 127.
            EXPECT_EQ(sim->Cells[2][2].Person + sim->Cells[3][2].Person, 127);
        }
    }
}

TEST(Run, LastBurnOnTheWayOutCountsAsDeath)
{
    // One burn takes 4 to 5, which does not exceed the limit, so the person is rescued; it takes 5
    // to 6, which kills even though the same step leads to the exit.
    for (const int counter : {4, 5}) {
        SCOPED_TRACE(counter);
        auto sim = MakeSimulation({"#####", "#...#", ".@..#", "#...#", "#####"});
        sim->Cells[2][3].Person = static_cast<std::int8_t>(counter);
        StartRun(*sim, Snapshot(5, 100, false), 3u);
        Totals totals;
        RunGeneration(*sim, totals);
        EXPECT_EQ(totals.Dead, counter == 5 ? 1 : 0);
        EXPECT_EQ(totals.Rescued, counter == 5 ? 0 : 1);
        EXPECT_EQ(totals.People, 0);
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
    StartRun(*sim, Snapshot(5, 100, false), 11u);
    // People starts at a wrong 99, which the count must replace; the other three must each grow by
    // one from 3, 4 and 5.
    Totals totals{99, 3, 4, 5};
    RunGeneration(*sim, totals);
    EXPECT_EQ(totals.People, 1);
    EXPECT_EQ(totals.Dead, 4);
    EXPECT_EQ(totals.Crushed, 5);
    EXPECT_EQ(totals.Rescued, 6);
    RunGeneration(*sim, totals);
    EXPECT_EQ(totals.Dead, 4);
    EXPECT_EQ(totals.Crushed, 5);
    EXPECT_GE(totals.Rescued, 6);
    // The one person left is either still inside (1 + 6) or has got out (0 + 7), whichever way its
    // random steps went.
    EXPECT_EQ(totals.People + totals.Rescued, 7);
}

TEST(Run, PhasesMakeUpAGeneration)
{
    const Picture board = {"#.####", "#P.F.#", "#.FF.#", "#..P.#", "######"};
    auto whole = MakeSimulation(board);
    auto phased = MakeSimulation(board);
    StartRun(*whole, Snapshot(5, 50, true), 42u);
    // Both boards need the same seed and snapshot, as the movement draws from each simulation's
    // own generator.
    StartRun(*phased, Snapshot(5, 50, true), 42u);
    Totals totals;
    Totals parts;
    for (int g = 0; g < 5; ++g) {
        RunGeneration(*whole, totals);
        // Built once per generation, before the fire advances, and shared by all three phases.
        // Their order matters: people move over the new fire, and the count sees where they ended
        // up.
        const GenerationInput in = GenerationInputOf(*phased);
        AdvanceFire(phased->Cells, phased->NextCells, in);
        MoveEvacuees(phased->Cells, phased->NextCells, phased->ExitDistance, phased->Move, phased->Random, in,
                     parts.Crushed);
        // CountCasualties only adds, so without this reset the people of earlier generations would
        // be counted again. The other three are meant to accumulate.
        parts.People = 0;
        CountCasualties(phased->Cells, in, parts.People, parts.Dead, parts.Rescued);
        EXPECT_EQ(PersonLayer(*whole), PersonLayer(*phased));
        EXPECT_EQ(test::FireLayer(*whole), test::FireLayer(*phased));
        EXPECT_EQ(totals.People, parts.People);
        EXPECT_EQ(totals.Dead, parts.Dead);
        EXPECT_EQ(totals.Crushed, parts.Crushed);
        EXPECT_EQ(totals.Rescued, parts.Rescued);
    }
}

}  // namespace
}  // namespace flarvik
