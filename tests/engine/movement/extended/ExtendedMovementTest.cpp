// The extended movement on small boards: waiting instead of crushing, no
// corner cutting, walking speed by direction, door flow, symmetry, route
// choice and re-routing around fire, reproducibility.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/movement/extended/ExtendedMovement.h"
#include "movement/extended/ExtendedRooms.h"
#include "support/BoardPicture.h"

namespace flarvik::test {
namespace {

std::unique_ptr<Simulation> ExtendedPicture(const Picture& picture)
{
    auto sim = MakeSimulation(picture);
    UseMovementModel(*sim, ExtendedSetting());
    return sim;
}

TEST(ExtendedMovement, StepTimeIsOneCellAtTheFastestSpeed)
{
    const ExtendedParameters defaults;
    EXPECT_NEAR(defaults.StepTime(), 0.376, 0.0005);
    ExtendedParameters drawn;
    drawn.SpeedSd = 0.2;
    drawn.SpeedMin = 0.8;
    drawn.SpeedMax = 1.6;
    EXPECT_DOUBLE_EQ(drawn.StepTime(), 0.5 / 1.6);
}

TEST(ExtendedMovement, PeopleWhoCannotMoveWaitInsteadOfBeingCrushed)
{
    // Three people in a closed pocket of three cells: the classic movement
    // crushes one of them in the first generation.
    auto sim = ExtendedPicture({
        "#####",
        "##P##",
        "##P##",
        "##P##",
        "#####",
    });
    StartRun(*sim, TakeSnapshot(sim->Settings), 7u);
    Totals totals;
    for (int g = 0; g < 30; ++g)
        RunGeneration(*sim, totals);
    EXPECT_EQ(totals.Crushed, 0);
    EXPECT_EQ(totals.People, 3);
}

TEST(ExtendedMovement, NobodyPassesBetweenWallsThatTouchAtACorner)
{
    // The person top left has one open neighbour, diagonally past the
    // corners of two walls; the other person has a way out.
    auto sim = ExtendedPicture({
        "######",
        "#P#..#",
        "##...#",
        "#..P.#",
        "#.....",
        "######",
    });
    StartRun(*sim, TakeSnapshot(sim->Settings), 3u);
    Totals totals;
    for (int g = 0; g < 100; ++g)
        RunGeneration(*sim, totals);
    EXPECT_EQ(sim->Cells[2][2].Person, 1);
    EXPECT_EQ(totals.Rescued, 1);
    EXPECT_EQ(totals.People, 1);
}

// Walking speed of a lone person, in m/s, from its start to the nearest
// exit cell in a straight line, over a few seeds.
double LoneWalkerSpeed(Simulation& sim, int i, int j)
{
    double best = HUGE_VAL;
    for (int a = 1; a <= sim.Settings.SpanCols - 2; ++a)
        for (int b = 1; b <= sim.Settings.SpanRows - 2; ++b)
            if ((a == 1 || b == 1 || a == sim.Settings.SpanCols - 2 || b == sim.Settings.SpanRows - 2) &&
                sim.Cells[a][b].Wall == WallNone)
                best = std::min(best, std::hypot(a - i, b - j));
    const CellGrid start = sim.Cells;
    double generations = 0;
    const int seeds = 8;
    for (int s = 0; s < seeds; ++s) {
        sim.Cells = start;
        sim.Cells[i][j].Person = 1;
        Totals totals;
        generations += RunUntilEmpty(sim, 100u + s, 1000, totals);
    }
    const ExtendedParameters& p = ExtendedOf(sim).Parameters;
    return best * p.CellSize / (generations / seeds * p.StepTime());
}

TEST(ExtendedMovement, WalkingSpeedIsTheSameAlongARowAColumnAndADiagonal)
{
    struct Case {
        const char* direction;
        int i, j;  // start; the room is 60 x 60, its exits below
        int exitI0, exitI1, exitJ0, exitJ1;
    };
    const Case cases[] = {
        {"row", 58, 30, 1, 1, 2, 59},
        {"column", 30, 58, 2, 59, 1, 1},
        {"diagonal", 50, 50, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        auto sim = ExtendedRoom(60, 60);
        OpenFrame(*sim, c.exitI0, c.exitI1, c.exitJ0, c.exitJ1);
        const double speed = LoneWalkerSpeed(*sim, c.i, c.j);
        std::printf("%s: %.3f m/s\n", c.direction, speed);
        EXPECT_NEAR(speed, 1.33, 0.133) << c.direction;
    }
}

TEST(ExtendedMovement, PreMovementAndSlowerSpeedsShowInTheArrivalTimes)
{
    // A lone walker 40 cells from a wide exit: 40 generations at the fastest
    // speed; a pre-movement time of 10 s adds 10 s, a speed of 0.665 m/s
    // (drawn between bounds of 0.6 and 0.7) takes about twice as long.
    struct Case {
        const char* name;
        ExtendedParameters p;
        double lowSeconds, highSeconds;
    };
    ExtendedParameters late;
    late.PremovementMin = 10.0;
    late.PremovementMax = 10.0;
    ExtendedParameters slow;
    slow.SpeedMean = 0.665;
    slow.SpeedSd = 0.05;
    slow.SpeedMin = 0.6;
    slow.SpeedMax = 1.33;
    const Case cases[] = {
        {"free", {}, 40 * 0.376 * 0.97, 40 * 0.376 * 1.1},
        {"pre-movement", late, 10 + 40 * 0.376 * 0.97, 10 + 40 * 0.376 * 1.1},
        {"slow", slow, 2 * 40 * 0.376 * 0.85, 2 * 40 * 0.376 * 1.25},
    };
    for (const Case& c : cases) {
        auto sim = ExtendedRoom(50, 10, c.p);
        OpenFrame(*sim, 1, 1, 2, 9);
        sim->Cells[42][6].Person = 1;
        Totals totals;
        const double seconds = RunUntilEmpty(*sim, 3u, 1000, totals) * c.p.StepTime();
        EXPECT_EQ(totals.Rescued, 1) << c.name;
        EXPECT_GE(seconds, c.lowSeconds) << c.name;
        EXPECT_LE(seconds, c.highSeconds) << c.name;
    }
}

// Persons per metre per second through one opening of `width` cells in
// the middle of the right side of a 40 x 40 room crowded on its left,
// between the 20th rescue and the last but 20.
double DoorFlow(int width, std::uint32_t seed, const ExtendedParameters& p = {})
{
    auto sim = ExtendedRoom(40, 40, p);
    OpenFrame(*sim, 40, 40, 20, 20 + width - 1);
    Scatter(*sim, 500, 2, 30, 2, 39, seed);
    RescueCounter counter;
    Totals totals;
    RunUntilEmpty(*sim, seed, 5000, totals, &counter);
    EXPECT_EQ(counter.rescues.size(), 500u);
    const auto& r = counter.rescues;
    const std::size_t first = 20;
    const std::size_t last = r.size() - 21;
    const double seconds = (r[last].generation - r[first].generation) * p.StepTime();
    return static_cast<double>(last - first) / seconds / (width * p.CellSize);
}

TEST(ExtendedMovement, FlowThroughADoorStaysWithinTheLimit)
{
    for (const int width : {2, 4}) {
        const double flow = DoorFlow(width, 11u);
        std::printf("door of %d cells: %.3f persons/m/s\n", width, flow);
        EXPECT_LE(flow, 1.33 * 1.02) << width;
        EXPECT_GE(flow, 1.1) << width;
    }
}

TEST(ExtendedMovement, AMirrorSymmetricRoomSendsAsManyLeftAsRight)
{
    int left = 0;
    int total = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        auto sim = ExtendedRoom(30, 20);
        OpenFrame(*sim, 1, 1, 10, 11);
        OpenFrame(*sim, 30, 30, 10, 11);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> col(2, 15);
        std::uniform_int_distribution<int> row(2, 19);
        for (int placed = 0; placed < 50;) {
            const int i = col(rng);
            const int j = row(rng);
            if (sim->Cells[i][j].Person == 0) {
                sim->Cells[i][j].Person = 1;
                sim->Cells[31 - i][j].Person = 1;  // the mirror image
                ++placed;
            }
        }
        RescueCounter counter;
        Totals totals;
        RunUntilEmpty(*sim, seed, 3000, totals, &counter);
        for (const auto& r : counter.rescues)
            left += r.col == 1 ? 1 : 0;
        total += static_cast<int>(counter.rescues.size());
    }
    std::printf("left %d of %d\n", left, total);
    EXPECT_EQ(total, 3000);
    EXPECT_NEAR(static_cast<double>(left) / total, 0.5, 0.03);
}

TEST(ExtendedMovement, PeopleHalfWayBetweenTwoExitsSplitEvenly)
{
    // A column of people exactly in the middle of a room with an exit on
    // either side: every choice between the exits is a tie.
    int left = 0;
    int total = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        auto sim = ExtendedRoom(31, 20);
        OpenFrame(*sim, 1, 1, 10, 11);
        OpenFrame(*sim, 31, 31, 10, 11);
        for (int j = 2; j <= 19; ++j)
            sim->Cells[16][j].Person = 1;
        RescueCounter counter;
        Totals totals;
        RunUntilEmpty(*sim, seed, 3000, totals, &counter);
        for (const auto& r : counter.rescues)
            left += r.col == 1 ? 1 : 0;
        total += static_cast<int>(counter.rescues.size());
    }
    std::printf("left %d of %d\n", left, total);
    EXPECT_EQ(total, 60 * 18);
    EXPECT_NEAR(static_cast<double>(left) / total, 0.5, 0.05);
}

// Generations until a 60 x 60 room with four doors of 1 m (two closed
// when `closeTwo`) holding 400 people is empty.
double FourExitRoomTime(bool closeTwo, std::uint32_t seed, RescueCounter& counter)
{
    auto sim = ExtendedRoom(60, 60);
    OpenFrame(*sim, 1, 1, 30, 31);
    OpenFrame(*sim, 60, 60, 30, 31);
    if (!closeTwo) {
        OpenFrame(*sim, 30, 31, 1, 1);
        OpenFrame(*sim, 30, 31, 60, 60);
    }
    Scatter(*sim, 400, 2, 59, 2, 59, seed);
    Totals totals;
    return RunUntilEmpty(*sim, seed, 20000, totals, &counter);
}

TEST(ExtendedMovement, ClosingTwoOfFourExitsAboutDoublesTheTime)
{
    double four = 0;
    double two = 0;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        RescueCounter all;
        RescueCounter half;
        four += FourExitRoomTime(false, seed, all);
        two += FourExitRoomTime(true, seed, half);
        EXPECT_EQ(all.rescues.size(), 400u);
        EXPECT_EQ(half.rescues.size(), 400u);
        int bySide[4] = {};
        for (const auto& r : all.rescues)
            ++bySide[r.col == 1 ? 0 : r.col == 60 ? 1 : r.row == 1 ? 2 : 3];
        for (const int n : bySide)
            EXPECT_GT(n, 60);  // every exit used
    }
    std::printf("four exits %.1f, two %.1f generations: ratio %.2f\n", four / 5, two / 5, two / four);
    EXPECT_GE(two / four, 1.6);
    EXPECT_LE(two / four, 2.4);
}

TEST(ExtendedMovement, PeopleTakeTheFartherExitWhenTheNearerIsCongested)
{
    auto sim = ExtendedRoom(40, 20);
    OpenFrame(*sim, 1, 1, 10, 11);
    OpenFrame(*sim, 40, 40, 10, 11);
    Scatter(*sim, 200, 2, 18, 2, 19, 5u);  // all nearer the left exit
    RescueCounter counter;
    Totals totals;
    RunUntilEmpty(*sim, 5u, 5000, totals, &counter);
    int right = 0;
    for (const auto& r : counter.rescues)
        right += r.col == 40 ? 1 : 0;
    std::printf("right %d of 200\n", right);
    EXPECT_GT(right, 40);
    EXPECT_LT(right, 120);
}

TEST(ExtendedMovement, PeopleReRouteWhenFireClosesTheirExit)
{
    auto sim = ExtendedRoom(40, 20);
    OpenFrame(*sim, 1, 1, 10, 11);
    OpenFrame(*sim, 40, 40, 10, 11);
    Scatter(*sim, 60, 8, 18, 2, 19, 9u);
    StartRun(*sim, TakeSnapshot(sim->Settings), 9u);
    RescueCounter counter;
    Totals totals;
    RunGeneration(*sim, totals, &counter);
    // Fire that stays closes the left exit after the first generation.
    for (int j = 5; j <= 16; ++j) {
        sim->Cells[2][j].Fire = 1;
        sim->Cells[3][j].Fire = 1;
    }
    const int before = static_cast<int>(counter.rescues.size());
    for (int g = 2; g < 3000 && totals.People > 0; ++g) {
        counter.generation = g;
        RunGeneration(*sim, totals, &counter);
    }
    int left = 0;
    for (std::size_t n = static_cast<std::size_t>(before); n < counter.rescues.size(); ++n)
        left += counter.rescues[n].col == 1 ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(totals.Rescued, 60);
    EXPECT_EQ(totals.Dead, 0);
    EXPECT_GE(ExtendedOf(*sim).FieldComputations, 2);
}

TEST(ExtendedMovement, TheSameSeedGivesTheSameRun)
{
    const auto make = [] {
        auto sim = ExtendedRoom(30, 30);
        OpenFrame(*sim, 1, 1, 10, 13);
        Scatter(*sim, 200, 2, 29, 2, 29, 4u);
        return sim;
    };
    auto a = make();
    auto b = make();
    Totals ta;
    Totals tb;
    StartRun(*a, TakeSnapshot(a->Settings), 42u);
    StartRun(*b, TakeSnapshot(b->Settings), 42u);
    for (int g = 0; g < 60; ++g) {
        RunGeneration(*a, ta);
        RunGeneration(*b, tb);
    }
    EXPECT_EQ(ta, tb);
    EXPECT_TRUE(a->Cells == b->Cells);
    StartRun(*b, TakeSnapshot(b->Settings), 43u);
}

TEST(ExtendedMovement, APersonDrawnWhereSomebodyDiedIsMetAfresh)
{
    // The first person waits 100 s before moving; it dies in the fire of
    // its cell, and a person drawn there afterwards walks off without
    // waiting, with its own pre-movement time, not the dead person's.
    ExtendedParameters p;
    p.PremovementMin = 100.0;
    p.PremovementMax = 100.0;
    auto sim = ExtendedRoom(20, 5, p);
    sim->Settings.BurnsToDeath = 2;
    OpenFrame(*sim, 1, 1, 2, 6);
    sim->Cells[10][4].Person = 1;
    sim->Cells[10][4].Fire = 1;
    StartRun(*sim, TakeSnapshot(sim->Settings), 1u);
    Totals totals;
    for (int g = 0; g < 3; ++g)
        RunGeneration(*sim, totals);
    ASSERT_EQ(totals.Dead, 1);
    sim->Cells[10][4].Fire = 0;
    sim->Cells[10][4].Person = 1;
    ExtendedOf(*sim).Parameters.PremovementMax = 0.0;  // what a new person draws
    ExtendedOf(*sim).Parameters.PremovementMin = 0.0;
    RunGeneration(*sim, totals);  // a diagonal step first waits a generation
    RunGeneration(*sim, totals);
    EXPECT_EQ(sim->Cells[10][4].Person, 0);
    EXPECT_EQ(totals.People, 1);
}

TEST(ExtendedMovement, ParametersOutsideTheirRangesAreNamed)
{
    struct Case {
        void (*change)(ExtendedParameters&);
        const char* named;
    };
    const Case cases[] = {
        {[](ExtendedParameters& p) { p.CellSize = 0.0; }, "cell size"},
        {[](ExtendedParameters& p) { p.Friction = 1.0; }, "friction"},
        {[](ExtendedParameters& p) { p.SpeedMean = NAN; }, "speed mean"},
        {[](ExtendedParameters& p) { p.SpeedSd = 0.2; p.SpeedMean = 2.5; }, "between"},
        {[](ExtendedParameters& p) { p.PremovementMin = 5; p.PremovementMax = 2; }, "premovement"},
    };
    EXPECT_EQ(ExtendedParameterProblem({}), "");
    for (const Case& c : cases) {
        ExtendedParameters p;
        c.change(p);
        EXPECT_NE(ExtendedParameterProblem(p).find(c.named), std::string::npos) << c.named;
    }
}

}  // namespace
}  // namespace flarvik::test
