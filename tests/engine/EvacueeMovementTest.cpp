#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EvacueeMovement.h"
#include "support/BoardPicture.h"
#include "support/LayeredRelaxation.h"

namespace flarvik {
namespace {

using test::MakeSimulation;
using test::Picture;
using test::PersonLayer;

// The field from the reference relaxation, so these tests depend on the
// movement alone, and a fresh MoveState as a run starts with.
void StartRun(Simulation& sim)
{
    test::LayeredRelaxation(sim.Cells, sim.Settings.SpanCols, sim.Settings.SpanRows,
                            sim.ExitDistance);
    sim.Move.Reset();
}

// One generation of movement; NextCells.Person is emptied first, as the
// fire phase does. Returns the number crushed.
int MoveOnce(Simulation& sim, int exitSeekPercent, bool groupEffect)
{
    for (int i = 0; i < sim.Settings.SpanCols; ++i) {
        for (int j = 0; j < sim.Settings.SpanRows; ++j) {
            sim.NextCells[i][j].Person = 0;
        }
    }
    GenerationInput in = GenerationInputOf(sim);
    in.Snapshot.ExitSeekPercent = exitSeekPercent;
    in.Snapshot.GroupEffect = groupEffect;
    std::int32_t crushed = 0;
    MoveEvacuees(sim.Cells, sim.NextCells, sim.ExitDistance, sim.Move, sim.Random, in,
                 crushed);
    return crushed;
}

// The state the source would have after `draws` more draws.
std::uint32_t StateAfter(std::uint32_t seed, int draws)
{
    RandomSource r;
    r.Seed(seed);
    for (int k = 0; k < draws; ++k) {
        r.Next();
    }
    return r.State();
}

// Boards whose outcome is the same whatever the draws: checked over many
// seeds, with and without the group effect and exit seeking.
struct FixedOutcome {
    const char* name;
    Picture before;
    Picture after;  // people layer
    int crushed;
    int exitSeekPercent;  // -1: any of 0, 50, 100
    bool groupEffect;
};

void PrintTo(const FixedOutcome& c, std::ostream* os) { *os << c.name; }

class MovementOutcome : public ::testing::TestWithParam<FixedOutcome> {};

TEST_P(MovementOutcome, SameForEverySeed)
{
    const FixedOutcome& c = GetParam();
    const int percents[] = {0, 50, 100};
    for (const int percent : percents) {
        if (c.exitSeekPercent >= 0 && percent != c.exitSeekPercent) {
            continue;
        }
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "percent " << percent << " seed " << seed);
            auto sim = MakeSimulation(c.before);
            StartRun(*sim);
            sim->Random.Seed(seed);
            EXPECT_EQ(MoveOnce(*sim, percent, c.groupEffect), c.crushed);
            EXPECT_EQ(PersonLayer(*sim), c.after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MovementOutcome,
    ::testing::Values(
        FixedOutcome{"StepsOntoAdjacentExit",
                     {"#####", "#...#", ".3..#", "#...#", "#####"},
                     {"#####", "#...#", "3...#", "#...#", "#####"}, 0, 100, false},
        // Above and below are equally near; the directed order tries below first.
        FixedOutcome{"TieGoesDown",
                     {"#.#", "#.#", "#4#", "#.#", "#.#"},
                     {"#.#", "#.#", "#.#", "#4#", "#.#"}, 0, 100, false},
        FixedOutcome{"BoxedInIsCrushed",
                     {"#####", "#####", "##2##", "#####", "#####"},
                     {"#####", "#####", "##.##", "#####", "#####"}, 1, -1, false},
        FixedOutcome{"BoxedInIsCrushedWithGroupEffect",
                     {"#####", "#####", "##2##", "#####", "#####"},
                     {"#####", "#####", "##.##", "#####", "#####"}, 1, -1, true},
        FixedOutcome{"TwoInAPocketSwap",
                     {"####", "#12#", "####"},
                     {"####", "#21#", "####"}, 0, -1, false},
        FixedOutcome{"TwoInAPocketSwapWithGroupEffect",
                     {"####", "#12#", "####"},
                     {"####", "#21#", "####"}, 0, -1, true},
        // A hidden corner blocks like a solid wall; an open corner is a cell
        // like any other.
        FixedOutcome{"HiddenCornerIsNoWayOut",
                     {"H##", "#3#", "###"},
                     {"###", "#.#", "###"}, 1, -1, false},
        FixedOutcome{"OpenCornerIsAWayOut",
                     {".##", "#3#", "###"},
                     {"3##", "#.#", "###"}, 0, -1, false},
        // Nobody moves people standing on the frame, on a wall or on a cell
        // made a wall; they are gone uncounted.
        FixedOutcome{"PeopleOnFrameAndWallsVanishUncounted",
                     {"#P#w#", "#...#", "w.w.P", "#...#", "##w##"},
                     {"#.###", "#...#", "#.#..", "#...#", "#####"}, 0, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveEvacuees, ThreeInAPocket)
{
    // Top steps into the middle, the middle person up or down, the bottom one
    // finds its only neighbour claimed and is crushed.
    for (const bool group : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "group " << group << " seed " << seed);
            auto sim = MakeSimulation({"###", "#1#", "#2#", "#3#", "###"});
            StartRun(*sim);
            sim->Random.Seed(seed);
            EXPECT_EQ(MoveOnce(*sim, 50, group), 1);
            const Picture after = PersonLayer(*sim);
            EXPECT_EQ(after[2], "#1#");
            const bool up = after[1] == "#2#" && after[3] == "#.#";
            const bool down = after[1] == "#.#" && after[3] == "#2#";
            EXPECT_TRUE(up || down) << after[1] << " " << after[3];
            if (group) {
                EXPECT_TRUE(down) << "the middle one follows the step down";
            }
        }
    }
}

TEST(MoveEvacuees, TwoInAPocketSwapForever)
{
    auto sim = MakeSimulation({"###", "#1#", "#2#", "###"});
    StartRun(*sim);
    sim->Random.Seed(7);
    for (int g = 1; g <= 20; ++g) {
        EXPECT_EQ(MoveOnce(*sim, 50, g % 2 == 0), 0);
        EXPECT_EQ(PersonLayer(*sim), (g % 2 ? Picture{"###", "#2#", "#1#", "###"}
                                            : Picture{"###", "#1#", "#2#", "###"}));
    }
}

// A person with all eight neighbours free and no exit-seeking step takes
// the k-th direction of the random order, k = second draw mod 8.
TEST(MoveEvacuees, RandomStepFollowsTheSecondDraw)
{
    struct Case {
        const char* name;
        Picture board;
        int exitSeekPercent;
    };
    const Case cases[] = {
        {"exit unreachable", {"#####", "#...#", "#.P.#", "#...#", "#####"}, 100},
        {"no exit seeking", {"#.###", "#...#", "#.P.#", "#...#", "#####"}, 0},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            auto sim = MakeSimulation(c.board);
            StartRun(*sim);
            sim->Random.Seed(seed);
            RandomSource copy;
            copy.Seed(seed);
            copy.Next();
            const Step d = RandomOrder[copy.Next() % 8];
            EXPECT_EQ(MoveOnce(*sim, c.exitSeekPercent, false), 0);
            EXPECT_EQ(sim->Cells[3 + d.dx][3 + d.dy].Person, 1);
            EXPECT_EQ(test::CountPeople(sim->Cells, 7, 7), 1);
            EXPECT_EQ(sim->Random.State(), copy.State());
        }
    }
}

// One draw for every person processed, a second one for a random step
// that has a free neighbour, none for people nobody moves.
TEST(MoveEvacuees, DrawsTaken)
{
    struct Case {
        const char* name;
        Picture board;
        int exitSeekPercent;
        int draws;
    };
    const Case cases[] = {
        {"exit seeking", {"#.###", "#...#", "#.P.#", "#...#", "#####"}, 100, 1},
        {"random step", {"#.###", "#...#", "#.P.#", "#...#", "#####"}, 0, 2},
        {"random step, boxed in", {"#####", "#####", "##P##", "#####", "#####"}, 0, 1},
        {"exit seeking, boxed in", {"#####", "#####", "##P##", "#####", "#####"}, 100, 1},
        {"two random steps", {"#.###", "#...#", "#P.P#", "#...#", "#####"}, 0, 4},
        {"nobody to move", {"#P###", "#...#", "w.w.#", "#...#", "#####"}, 0, 0},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            auto sim = MakeSimulation(c.board);
            StartRun(*sim);
            sim->Random.Seed(seed);
            MoveOnce(*sim, c.exitSeekPercent, false);
            EXPECT_EQ(sim->Random.State(), StateAfter(seed, c.draws));
        }
    }
}

// The first draw mod 100 decides: below ExitSeekPercent the person seeks
// the exit (one draw), otherwise it steps at random (two draws).
TEST(MoveEvacuees, FirstDrawDecidesBetweenExitAndRandomStep)
{
    const Picture board = {"#.###", "#...#", "#.P.#", "#...#", "#####"};
    for (const int percent : {1, 37, 50, 99}) {
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(testing::Message() << "percent " << percent << " seed " << seed);
            auto sim = MakeSimulation(board);
            StartRun(*sim);
            sim->Random.Seed(seed);
            RandomSource copy;
            copy.Seed(seed);
            const bool seeks = copy.Next() % 100 < percent;
            MoveOnce(*sim, percent, false);
            EXPECT_EQ(sim->Random.State(), StateAfter(seed, seeks ? 1 : 2));
            if (seeks) {
                EXPECT_EQ(sim->Cells[2][2].Person, 1) << "straight up-left towards the exit";
            }
        }
    }
}

// A pocket [4][4] that touches the person's cell [3][3] only diagonally past
// the corner of walls cannot reach an exit and is never sought. When the way
// to the exit is walled after the field was computed, the exit-seeking
// person has no candidate left and is crushed, though the pocket is free.
TEST(MoveEvacuees, DiagonalPocketIsNeverAnExitSeekingTarget)
{
    const Picture board = {"##.##", "##.##", "##P##", "###.#", "#####"};
    struct Case {
        const char* name;
        bool wallTheWayOut;
        int exitSeekPercent;
        int crushed;
        int toI, toJ;
    };
    const Case cases[] = {
        {"seeks the exit", false, 100, 0, 3, 2},
        {"no candidate left", true, 100, 1, 0, 0},
        {"random step into the pocket", true, 0, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = MakeSimulation(board);
        StartRun(*sim);
        ASSERT_EQ(sim->ExitDistance[4][4], Unreached);
        if (c.wallTheWayOut) {
            sim->Cells[3][2].Wall = WallSolid;
        }
        sim->Random.Seed(3);
        EXPECT_EQ(MoveOnce(*sim, c.exitSeekPercent, false), c.crushed);
        if (c.crushed == 0) {
            EXPECT_EQ(sim->Cells[c.toI][c.toJ].Person, 1);
        }
        EXPECT_EQ(test::CountPeople(sim->Cells, 7, 7), 1 - c.crushed);
    }
}

// A above B in a 2 x 2 room, both stepping at random. With the group effect
// B repeats A's step when its target is free, using only its first draw;
// otherwise B steps at random among its free neighbours.
TEST(MoveEvacuees, GroupEffectFollowsTheStepOfTheNeighbourAbove)
{
    const Picture board = {"####", "#1.#", "#2.#", "####"};
    // Free neighbours in the random order: A at [2][2], B at [2][3].
    const Step aChoices[] = {{+1, 0}, {0, +1}, {+1, +1}};
    const Step bChoices[] = {{0, -1}, {+1, -1}, {+1, 0}};
    int ownChoiceDiffers = 0;
    int followed = 0;
    for (const bool group : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << "group " << group << " seed " << seed);
            auto sim = MakeSimulation(board);
            StartRun(*sim);
            sim->Random.Seed(seed);

            RandomSource copy;
            copy.Seed(seed);
            copy.Next();
            const Step a = aChoices[copy.Next() % 3];
            const int aI = 2 + a.dx;
            const int aJ = 2 + a.dy;
            copy.Next();
            int bI = 0;
            int bJ = 0;
            if (group && a.dx == 1 && a.dy == 0) {
                bI = 3;
                bJ = 3;
                ++followed;
            } else {
                Step free[3];
                int n = 0;
                for (const Step& s : bChoices) {
                    if (!(2 + s.dx == aI && 3 + s.dy == aJ)) {
                        free[n++] = s;
                    }
                }
                const Step b = free[copy.Next() % n];
                bI = 2 + b.dx;
                bJ = 3 + b.dy;
                if (!group && a.dx == 1 && a.dy == 0 && !(b.dx == 1 && b.dy == 0)) {
                    ++ownChoiceDiffers;
                }
            }
            EXPECT_EQ(MoveOnce(*sim, 0, group), 0);
            EXPECT_EQ(sim->Cells[aI][aJ].Person, 1);
            EXPECT_EQ(sim->Cells[bI][bJ].Person, 2);
            EXPECT_EQ(sim->Random.State(), copy.State());
        }
    }
    EXPECT_GT(followed, 0);
    EXPECT_GT(ownChoiceDiffers, 0) << "B must follow against its own draw at least once";
}

TEST(MoveEvacuees, GroupStepSpreadsDownAColumn)
{
    // The top person steps right towards the exit; with the group effect
    // everybody below repeats that step, although the field alone would send
    // the second person up into the cell the first has left.
    const Picture board = {"####", "#1..", "#2.#", "#3.#", "#4.#", "####"};
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        auto sim = MakeSimulation(board);
        StartRun(*sim);
        sim->Random.Seed(seed);
        EXPECT_EQ(MoveOnce(*sim, 100, true), 0);
        EXPECT_EQ(PersonLayer(*sim), (Picture{"####", "#.1.", "#.2#", "#.3#", "#.4#", "####"}));

        sim = MakeSimulation(board);
        StartRun(*sim);
        sim->Random.Seed(seed);
        MoveOnce(*sim, 100, false);
        EXPECT_EQ(sim->Cells[3][2].Person, 1);
        EXPECT_EQ(sim->Cells[2][2].Person, 2);
    }
}

TEST(MoveEvacuees, ChosenStepStartsAtNoProposalAndSurvivesCrushing)
{
    auto sim = MakeSimulation({"#####", "#####", "##P##", "#####", "#####"});
    StartRun(*sim);
    sim->Random.Seed(1);
    MoveOnce(*sim, 0, true);
    EXPECT_EQ(sim->Move.ChosenStep.dx, 0);
    EXPECT_EQ(sim->Move.ChosenStep.dy, 0);
    const int later[4][2] = {{3, 4}, {4, 2}, {4, 3}, {4, 4}};
    for (const auto& c : later) {
        EXPECT_EQ(sim->Move.MoveIntent[c[0]][c[1]].dx, 0);
        EXPECT_EQ(sim->Move.MoveIntent[c[0]][c[1]].dy, 0);
    }

    // A step chosen earlier in the run is passed on by a crushed person.
    sim->Cells[3][3].Person = 1;
    sim->Move.ChosenStep = {-1, +1};
    MoveOnce(*sim, 0, true);
    EXPECT_EQ(sim->Move.ChosenStep.dx, -1);
    EXPECT_EQ(sim->Move.ChosenStep.dy, +1);
    for (const auto& c : later) {
        EXPECT_EQ(sim->Move.MoveIntent[c[0]][c[1]].dx, -1);
        EXPECT_EQ(sim->Move.MoveIntent[c[0]][c[1]].dy, +1);
    }
    EXPECT_EQ(sim->Move.MoveIntent[3][3].dx, 0) << "the own cell is not written";
    EXPECT_EQ(sim->Move.MoveIntent[2][2].dx, 0);
}

TEST(MoveEvacuees, ProposalsFromAnEarlierGenerationAreForgotten)
{
    // A stale proposal to the right would take the person away from the
    // exit on its left; MoveIntent is emptied first, so it seeks the exit.
    auto sim = MakeSimulation({"#####", "#...#", ".P..#", "#...#", "#####"});
    StartRun(*sim);
    for (auto& column : sim->Move.MoveIntent) {
        column.fill(SmallStep{+1, 0});
    }
    sim->Random.Seed(1);
    MoveOnce(*sim, 100, true);
    EXPECT_EQ(sim->Cells[1][3].Person, 1);
}

TEST(MoveEvacuees, CopyBackCoversTheSpanAreaOnly)
{
    auto sim = MakeSimulation({"#.###", "#...#", "#P.P#", "#...#", "#####"});
    StartRun(*sim);
    constexpr Cell kJunk{1, 9, WallNone};
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            if (i >= 7 || j >= 7) {
                sim->Cells[i][j] = kJunk;
                sim->NextCells[i][j] = kJunk;
            }
        }
    }
    sim->Random.Seed(5);
    MoveOnce(*sim, 50, false);
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            SCOPED_TRACE(testing::Message() << "[" << i << "][" << j << "]");
            if (i < 7 && j < 7) {
                ASSERT_EQ(sim->Cells[i][j].Person, sim->NextCells[i][j].Person);
            } else {
                ASSERT_EQ(sim->Cells[i][j].Person, kJunk.Person);
                ASSERT_EQ(sim->NextCells[i][j].Person, kJunk.Person);
            }
        }
    }
    EXPECT_EQ(test::CountPeople(sim->Cells, 7, 7), 2);
}

}  // namespace
}  // namespace flarvik
