// The door rule of the extended movement: every doorway, an exit on the
// frame or a gap in an inner wall, passes door flow x width whatever its
// width, the cell size and the spread of speeds; route choice reckons with
// what the doors pass; the same plan takes the same time at 0.5 and 0.4 m
// cells.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/movement/extended/Doors.h"
#include "movement/extended/ExtendedPlans.h"

namespace flarvik::test {
namespace {

ExtendedParameters At(double cellSize, double speedSd, double doorFlow = 1.33)
{
    ExtendedParameters p;
    p.CellSize = cellSize;
    p.SpeedSd = speedSd;
    p.DoorFlow = doorFlow;
    return p;
}

// Persons a second through a doorway `width` cells wide with 400 waiting:
// an exit in the right side of a room of 40 x 40 cells, or a gap in a wall
// across a room whose far side is all exit (the gap's flow then read from
// the people left in front of it).
double Flow(bool inner, int width, const ExtendedParameters& p, std::uint32_t seed)
{
    if (!inner) {
        Plan plan(40, 40);
        plan.Rect(39, 20, 39, 19 + width, '.').Scatter(400, 1, 1, 30, 38, seed);
        auto sim = PlanSimulation(plan, p);
        const PlanRun run = RunPlan(*sim, seed, 20000);
        EXPECT_EQ(run.rescued.size(), 400u);
        return PerSecond(run.rescued, p.StepTime());
    }
    Plan plan(64, 40);
    plan.Rect(31, 1, 31, 38, '#').Rect(31, 20 - width / 2, 31, 19 - width / 2 + width, '.');
    plan.Rect(63, 1, 63, 38, '.').Scatter(400, 1, 1, 29, 38, seed);
    auto sim = PlanSimulation(plan, p);
    std::vector<std::int32_t> passed;
    int before = 400;
    const PlanRun run = RunPlan(*sim, seed, 20000, [&](std::int32_t g) {
        const int now = PeopleIn(*sim, 1, 1, 30, 38);
        passed.insert(passed.end(), static_cast<std::size_t>(before - now), g);
        before = now;
    });
    EXPECT_EQ(run.rescued.size(), 400u);
    return PerSecond(passed, p.StepTime());
}

TEST(DoorRule, EveryDoorwayPassesDoorFlowTimesItsWidth)
{
    // At e7866e0 the fraction of the budget was lost: an exit of 3 cells
    // passed what one of 2 did, and a gap in a wall had no rule at all.
    for (const bool inner : {false, true})
        for (const double cellSize : {0.5, 0.4})
            for (const double speedSd : {0.0, 0.2})
                for (const int width : {1, 2, 3, 5, 8}) {
                    const ExtendedParameters p = At(cellSize, speedSd);
                    const double flow = Flow(inner, width, p, 11u);
                    const double expected = 1.33 * width * cellSize;
                    EXPECT_NEAR(flow / expected, 1.0, 0.1)
                        << (inner ? "gap" : "exit") << " of " << width << " cells of " << cellSize << " m, speed sd "
                        << speedSd << ": " << flow << " persons/s";
                }
}

TEST(DoorRule, TheDoorFlowIsAParameterAndZeroTurnsTheRuleOff)
{
    // 1.9 p/(m s), as bottleneck experiments give, through a 1 m exit and
    // through a 1 m gap; without the rule the grid alone sets the flow,
    // far more than the design value.
    for (const bool inner : {false, true}) {
        EXPECT_NEAR(Flow(inner, 2, At(0.5, 0.0, 1.9), 5u) / (1.9 * 1.0), 1.0, 0.1) << inner;
        EXPECT_GT(Flow(inner, 2, At(0.5, 0.0, 0.0), 5u), 1.5 * 1.33) << inner;
    }
}

// NEW_API
TEST(DoorRule, PassagesAreTheGapsInWallsAndTheCorridorsBetweenRooms)
{
    // A gap of 3 in a wall (a), a gap of 2 in a wall two cells thick (b),
    // a gap of 2 at a room's corner (c), a corridor of 2 between two rooms
    // (d). Rooms, the parts of rooms beside doors and a corridor that ends
    // at an exit of its own width are no doors.
    const Picture picture = {
        "##########################",  //
        "#....#......##.......c...#",  //
        "#....a......bb.......c...#",  //
        "#....a......bb.......#...#",  //
        "#....a......##.......#...#",  //
        "#....#......##.......#...#",  //
        "##########dd##############",  //
        "##########dd##############",  //
        "#........................#",  //
        "#........................#",  //
        "#######################..#",  //
        "#######################..#",  //
    };
    Picture open = picture;
    for (auto& row : open)
        for (char& c : row)
            c = (c >= 'a' && c <= 'd') ? '.' : c;
    auto sim = MakeSimulation(open);
    Passages passages;
    FindPassages(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows, passages);
    const std::map<char, int> widths = {{'a', 3}, {'b', 2}, {'c', 2}, {'d', 2}};
    std::map<char, std::set<int>> found;
    for (int r = 0; r < static_cast<int>(picture.size()); ++r)
        for (int c = 0; c < static_cast<int>(picture[0].size()); ++c) {
            const char ch = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const std::uint16_t of = passages.Of[static_cast<std::size_t>((c + 1) * GridCapacity + r + 1)];
            if (widths.count(ch) != 0) {
                ASSERT_NE(of, NoPassage) << ch << " at " << c << "," << r;
                EXPECT_EQ(passages.Width[of], widths.at(ch)) << ch;
                found[ch].insert(of);
            } else if (ch == '.') {
                EXPECT_EQ(of, NoPassage) << "no door at " << c << "," << r;
            }
        }
    for (const auto& [ch, ids] : found)
        EXPECT_EQ(ids.size(), 1u) << ch;
}

// A room with a near exit of 1 m and a far one of 3 m: route choice sends
// so many to the far one that the room clears about when both queues end.
TEST(DoorRule, RouteChoiceReckonsWithWhatTheDoorsPass)
{
    // At e7866e0 the 3 m exit passed what a 2 m one does and the room
    // cleared 30 % later than the hand optimum.
    const ExtendedParameters p;
    const int people = 300;
    double seconds = 0;
    const int seeds = 3;
    for (int k = 0; k < seeds; ++k) {
        Plan plan(62, 32);
        plan.Rect(0, 15, 0, 16, '.').Rect(61, 13, 61, 18, '.').Scatter(people, 1, 1, 20, 30, 200u + k);
        auto sim = PlanSimulation(plan, p);
        const PlanRun run = RunPlan(*sim, 200u + k, 20000);
        ASSERT_EQ(run.rescued.size(), static_cast<std::size_t>(people));
        seconds += run.generations * p.StepTime() / seeds;
    }
    // Walking from the crowd's middle (10.5 cells from the left), then the
    // queues at 1.33 and 4 persons a second, split so that both end together.
    const double nearWalk = 10.5 * 0.5 / 1.33;
    const double farWalk = 50.5 * 0.5 / 1.33;
    double best = HUGE_VAL;
    for (int a = 0; a <= people; ++a)
        best = std::min(best, std::max(nearWalk + a / 1.33, farWalk + (people - a) / 3.99));
    std::printf("cleared in %.1f s, hand optimum %.1f s\n", seconds, best);
    EXPECT_LT(seconds, 1.1 * best);
}

// Plans in metres, every length a multiple of 2 m so that 0.5 and 0.4 m
// cells both hold them, walls one cell thick.
struct ScalePlan {
    const char* name;
    std::function<Plan(double cellSize, std::uint32_t seed)> draw;
};

int Cells(double metres, double cellSize)
{
    return static_cast<int>(std::lround(metres / cellSize));
}

std::vector<ScalePlan> ScalePlans()
{
    return {
        // A room, an inner door of 2 m, a hall, an exit of 4 m: the inner
        // door sets the time.
        {"room, door 2 m, hall, exit 4 m",
         [](double s, std::uint32_t seed) {
             const int h = Cells(20, s), w = Cells(16, s);
             Plan plan(2 * w + 3, h + 2);
             plan.Rect(w + 1, 1, w + 1, h, '#').Rect(w + 1, 1 + Cells(8, s), w + 1, Cells(10, s), '.');
             plan.Rect(2 * w + 2, 1 + Cells(8, s), 2 * w + 2, Cells(12, s), '.');
             return plan.Scatter(200, 1, 1, w, h, seed);
         }},
        // Two rooms above and two below a corridor of 2 m, a door of 2 m
        // from each, an exit of 2 m at the corridor's end.
        {"four rooms, corridor, exit 2 m",
         [](double s, std::uint32_t seed) {
             const int rw = Cells(16, s), rh = Cells(10, s), cw = Cells(2, s);
             const int cols = 2 * rw + 3, rows = 2 * rh + cw + 4;
             Plan plan(cols, rows);
             const int top = rh + 1, bottom = rh + cw + 2;
             plan.Rect(1, top, cols - 2, top, '#').Rect(1, bottom, cols - 2, bottom, '#');
             plan.Rect(rw + 1, 1, rw + 1, top, '#').Rect(rw + 1, bottom, rw + 1, rows - 2, '#');
             for (const int x : {1 + Cells(6, s), rw + 2 + Cells(6, s)}) {
                 plan.Rect(x, top, x + Cells(2, s) - 1, top, '.');
                 plan.Rect(x, bottom, x + Cells(2, s) - 1, bottom, '.');
             }
             plan.Rect(cols - 1, top + 1, cols - 1, bottom - 1, '.');
             plan.Scatter(60, 1, 1, rw, top - 1, seed).Scatter(60, 1, bottom + 1, rw, rows - 2, seed + 1);
             return plan.Scatter(40, rw + 2, 1, cols - 2, top - 1, seed + 2)
                 .Scatter(40, rw + 2, bottom + 1, cols - 2, rows - 2, seed + 3);
         }},
        // A room, a corridor of 2 m that turns, an exit of 2 m.
        {"room, corridor with a bend, exit 2 m",
         [](double s, std::uint32_t seed) {
             const int n = Cells(16, s), cw = Cells(2, s), len = Cells(14, s);
             Plan plan(n + 3 + len, n + 3 + len);
             plan.Rect(1, n + 1, plan.Cols() - 2, plan.Rows() - 2, '#').Rect(n + 1, 1, plan.Cols() - 2, n, '#');
             const int c0 = 1 + Cells(6, s);
             plan.Rect(c0, n + 1, c0 + cw - 1, n + len, '.').Rect(c0, n + len - cw + 1, plan.Cols() - 2, n + len, '.');
             plan.Rect(plan.Cols() - 1, n + len - cw + 1, plan.Cols() - 1, n + len, '.');
             return plan.Scatter(150, 1, 1, n, n, seed);
         }},
    };
}

TEST(DoorRule, ThePlanTakesTheSameTimeAtHalfAndFourTenthsOfAMetre)
{
    // At e7866e0 the 0.4 m plans took about 1.5 times as long.
    for (const ScalePlan& plan : ScalePlans()) {
        double seconds[2] = {};
        for (int n = 0; n < 2; ++n) {
            const double cellSize = n == 0 ? 0.5 : 0.4;
            const ExtendedParameters p = At(cellSize, 0.0);
            for (std::uint32_t seed = 1; seed <= 2; ++seed) {
                auto sim = PlanSimulation(plan.draw(cellSize, 100u + seed), p);
                const PlanRun run = RunPlan(*sim, seed, 40000);
                EXPECT_EQ(run.dead, 0);
                seconds[n] += run.generations * p.StepTime() / 2;
            }
        }
        std::printf("%s: %.1f s at 0.5 m, %.1f s at 0.4 m\n", plan.name, seconds[0], seconds[1]);
        EXPECT_NEAR(seconds[1] / seconds[0], 1.0, 0.1) << plan.name;
    }
}

}  // namespace
}  // namespace flarvik::test
