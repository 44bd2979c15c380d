#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/NewBoard.h"
#include "engine/FireGeneration.h"
#include "support/BoardPicture.h"

namespace flarvik {
namespace {

using test::FireLayer;
using test::MakeSimulation;
using test::Picture;

void Advance(Simulation& sim, int generations = 1)
{
    for (int g = 0; g < generations; ++g) {
        AdvanceFire(sim.Cells, sim.NextCells, GenerationInputOf(sim));
    }
}

struct PatternCase {
    const char* name;
    Picture before;
    Picture after;  // fire layer after one generation
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class FirePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FirePattern, OneGeneration)
{
    const PatternCase& c = GetParam();
    auto sim = MakeSimulation(c.before);
    Advance(*sim);
    EXPECT_EQ(FireLayer(*sim), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FirePattern,
    ::testing::Values(
        PatternCase{"SingleCellDies",
                    {"#######", "#.....#", "#.....#", "#..F..#", "#.....#", "#.....#", "#######"},
                    {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}},
        PatternCase{"BlockStays",
                    {"########", "#......#", "#......#", "#..FF..#", "#..FF..#", "#......#",
                     "#......#", "########"},
                    {"########", "#......#", "#......#", "#..FF..#", "#..FF..#", "#......#",
                     "#......#", "########"}},
        PatternCase{"LineOfThreeGainsAboveAndBelowTheMiddle",
                    {"#######", "#.....#", "#.....#", "#.FFF.#", "#.....#", "#.....#", "#######"},
                    {"#######", "#.....#", "#..F..#", "#.FFF.#", "#..F..#", "#.....#", "#######"}},
        // Fire on the frame at [1][3] is the third burning neighbour of
        // [2][3] and keeps [2][2] and [2][4] alight, then it is gone itself;
        // so is fire on a wall.
        PatternCase{"FireOnFrameCountsOnceThenGoes",
                    {"#####", "#F..#", "X...#", "#F..#", "#####"},
                    {"#####", "#F..#", "#F..#", "#F..#", "#####"}},
        PatternCase{"FireOnInteriorWallCountsOnceThenGoes",
                    {"######", "#....#", "#FXF.#", "#....#", "######"},
                    {"######", "#.F..#", "#F#F.#", "#.F..#", "######"}},
        // A wall with three burning neighbours never catches fire.
        PatternCase{"WallNeverCatchesFire",
                    {"######", "#FF..#", "#F#..#", "#....#", "######"},
                    {"######", "#FF..#", "#F#..#", "#....#", "######"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The centre [3][3] of a 3 x 3 interior with n burning neighbours; the
// expected results for n = 0..8 as a string of digits, for a burning centre
// and for a centre that does not burn.
struct RuleCase {
    const char* name;
    int lonelyBelow, crowdAbove, birthMin, birthMax;
    const char* burning;
    const char* notBurning;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class FireRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FireRule, CentreCellForEveryNeighbourCount)
{
    const RuleCase& c = GetParam();
    // Neighbours in the order they are set alight.
    const int around[8][2] = {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    for (const bool centreBurns : {true, false}) {
        for (int n = 0; n <= 8; ++n) {
            auto sim = MakeSimulation({"#####", "#...#", "#...#", "#...#", "#####"});
            sim->Settings.FireLonelyBelow = c.lonelyBelow;
            sim->Settings.FireCrowdAbove = c.crowdAbove;
            sim->Settings.FireBirthMin = c.birthMin;
            sim->Settings.FireBirthMax = c.birthMax;
            sim->Cells[3][3].Fire = centreBurns ? 1 : 0;
            for (int k = 0; k < n; ++k) {
                sim->Cells[around[k][0]][around[k][1]].Fire = 1;
            }
            Advance(*sim);
            const char* want = centreBurns ? c.burning : c.notBurning;
            EXPECT_EQ(sim->Cells[3][3].Fire, want[n] - '0')
                << (centreBurns ? "burning" : "not burning") << " centre, n = " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, FireRule,
    ::testing::Values(RuleCase{"Defaults", 1, 3, 3, 4, "011100000", "000110000"},
                      RuleCase{"Other", 2, 5, 1, 1, "001111000", "010000000"},
                      RuleCase{"BirthMinAboveMax", 1, 3, 5, 4, "011100000", "000000000"},
                      RuleCase{"LonelyAboveCrowd", 4, 3, 3, 4, "000000000", "000110000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdvanceFire, ThresholdsAreReadAtEveryCall)
{
    auto sim = MakeSimulation({"#######", "#.....#", "#.....#", "#..F..#", "#.....#", "#.....#",
                               "#######"});
    sim->Settings.FireLonelyBelow = 0;  // a lone fire now keeps burning
    Advance(*sim, 3);
    EXPECT_EQ(sim->Cells[4][4].Fire, 1);
    sim->Settings.FireLonelyBelow = 1;
    Advance(*sim);
    EXPECT_EQ(sim->Cells[4][4].Fire, 0);
}

// Burns are recorded from the fire at the start of the generation, once per
// generation.
TEST(AdvanceFire, BurnsFromTheFireAtTheStart)
{
    struct Case {
        const char* name;
        Picture board;
        int generations;
        int i, j;  // the person watched
        int person, fire;
    };
    const Case cases[] = {
        {"fire that goes out still burns", {"#####", "#...#", "#.@.#", "#...#", "#####"}, 1, 3, 3, 2,
         0},
        {"fire that starts now does not burn yet",
         {"#######", "#.....#", "#..P..#", "#.FFF.#", "#.....#", "#.....#", "#######"}, 1, 4, 3, 1,
         1},
        {"no fire, no burn", {"#####", "#...#", "#.P.#", "#...#", "#####"}, 1, 3, 3, 1, 0},
        {"one burn in each generation",
         {"######", "#....#", "#.@F.#", "#.FF.#", "#....#", "######"}, 5, 3, 3, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = MakeSimulation(c.board);
        Advance(*sim, c.generations);
        EXPECT_EQ(sim->Cells[c.i][c.j].Person, c.person);
        EXPECT_EQ(sim->Cells[c.i][c.j].Fire, c.fire);
    }
}

TEST(AdvanceFire, NoBurnOnWallsOrTheFrame)
{
    auto sim = MakeSimulation({"######", "#FF..#", "#F...#", "#....#", "######"});
    const CellRef wall = sim->Cells[3][3];
    wall = Cell{1, 1, WallSolid};
    const CellRef hidden = sim->Cells[1][1];
    hidden = Cell{1, 1, WallHidden};
    const CellRef exit = sim->Cells[1][4];
    exit = Cell{1, 1, WallNone};
    Advance(*sim);
    EXPECT_EQ(wall.Person, 1);
    EXPECT_EQ(wall.Fire, 0);
    EXPECT_EQ(hidden.Person, 1);
    EXPECT_EQ(exit.Person, 1);
    EXPECT_EQ(exit.Fire, 0);
}

TEST(AdvanceFire, BurnCounterSaturatesAt127)
{
    auto sim = MakeSimulation({"######", "#....#", "#.FF.#", "#.FF.#", "#....#", "######"});
    sim->Cells[3][3].Person = 126;
    Advance(*sim);
    EXPECT_EQ(sim->Cells[3][3].Person, 127);
    Advance(*sim, 3);
    EXPECT_EQ(sim->Cells[3][3].Person, 127);
}

TEST(AdvanceFire, WallDrawnOverCellStillBurningInNextCells)
{
    // The block keeps [3][3] alight in NextCells; once it is walled the rule
    // no longer writes it, so the wall shows that fire and counts as a
    // burning neighbour until a new board clears NextCells.
    auto sim = MakeSimulation({"######", "#....#", "#.FF.#", "#.FF.#", "#....#", "######"});
    Advance(*sim);
    sim->Cells[3][3].Wall = WallSolid;
    for (int g = 0; g < 3; ++g) {
        Advance(*sim);
        EXPECT_EQ(FireLayer(*sim),
                  (Picture{"######", "#....#", "#.XF.#", "#.FF.#", "#....#", "######"}))
            << "generation " << g;
    }
    // A wall over a cell the rule last left unburnt shows no fire.
    sim->Cells[5][5].Wall = WallSolid;
    Advance(*sim);
    EXPECT_EQ(sim->Cells[5][5].Fire, 0);

    NewBoard(sim->Cells, sim->NextCells, sim->Settings.SpanCols, sim->Settings.SpanRows);
    sim->Cells[3][3].Wall = WallSolid;
    Advance(*sim);
    EXPECT_EQ(sim->Cells[3][3].Fire, 0);
}

TEST(AdvanceFire, CopyBackCoversTheSpanAreaOnly)
{
    auto sim = MakeSimulation({"#####", "#F..#", "#...#", "#...#", "#####"});
    constexpr Cell kJunk{1, 9, WallSolid};
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            const bool inSpan = i < 7 && j < 7;
            if (inSpan) {
                sim->NextCells[i][j].Person = 5;  // leftovers: all must go
            } else {
                sim->Cells[i][j] = kJunk;
                sim->NextCells[i][j] = kJunk;
            }
        }
    }
    sim->Cells[0][3].Fire = 1;  // fire on the margin ring is copied away too
    Advance(*sim);
    for (int i = 0; i < GridCapacity; ++i) {
        for (int j = 0; j < GridCapacity; ++j) {
            SCOPED_TRACE(testing::Message() << "[" << i << "][" << j << "]");
            if (i < 7 && j < 7) {
                ASSERT_EQ(sim->NextCells[i][j].Person, 0);
                ASSERT_EQ(sim->Cells[i][j].Fire, sim->NextCells[i][j].Fire);
            } else {
                ASSERT_EQ(sim->Cells[i][j].Fire, kJunk.Fire);
                ASSERT_EQ(sim->Cells[i][j].Person, kJunk.Person);
                ASSERT_EQ(sim->NextCells[i][j].Fire, kJunk.Fire);
                ASSERT_EQ(sim->NextCells[i][j].Person, kJunk.Person);
            }
        }
    }
    EXPECT_EQ(sim->Cells[0][3].Fire, 0);
}

}  // namespace
}  // namespace flarvik
