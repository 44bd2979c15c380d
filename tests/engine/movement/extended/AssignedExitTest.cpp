// Assigned exits in the extended movement: a person assigned to an exit
// heads for it whatever is nearer, until fire cuts it off; two people
// facing each other swap cells, so that head-on streams in narrow
// corridors clear.

#include <gtest/gtest.h>

#include <cstdio>

#include "movement/extended/ExtendedPlans.h"

namespace flarvik::test {
namespace {

int Grid(int c, int r)
{
    return (c + 1) * GridCapacity + r + 1;
}

// NEW_API
TEST(AssignedExit, HeadOnStreamsInNarrowCorridorsClear)
{
    // A corridor of 40 m, 1 or 2 cells wide, an exit at each end; the
    // people of its left 10 m are assigned to the right exit, those of its
    // right 10 m to the left one. Everybody is out within the longest walk
    // (40 m) and the queue at one exit, and nobody is lost.
    for (const int w : {1, 2})
        for (const int each : {8, 20 * w}) {
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                Plan plan(82, w + 2);
                plan.Rect(0, 1, 0, w, '.').Rect(81, 1, 81, w, '.');
                plan.Scatter(each, 1, 1, 20, w, 60u + seed).Scatter(each, 61, 1, 80, w, 90u + seed);
                ExtendedParameters p;
                for (int c = 1; c <= 80; ++c)
                    for (int r = 1; r <= w; ++r)
                        if (plan.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'P')
                            p.Assigned.push_back({Grid(c, r), Grid(c <= 40 ? 81 : 0, 1)});
                auto sim = PlanSimulation(plan, p);
                const PlanRun run = RunPlan(*sim, seed, 5000);
                int crossed = 0;
                for (const auto& [c, r] : run.exits)
                    crossed += c == 81 ? 1 : 0;
                const double bound = 40.0 / 1.33 + each / (1.33 * w * 0.5);
                const double seconds = run.generations * p.StepTime();
                std::printf("%d cells wide, %d a side: %.1f s (walk and queue %.1f s)\n", w, each, seconds, bound);
                EXPECT_EQ(run.rescued.size(), static_cast<std::size_t>(2 * each)) << w << " wide, seed " << seed;
                EXPECT_EQ(crossed, each) << "everybody by the exit assigned";
                EXPECT_LE(seconds, bound) << w << " wide, " << each << " a side, seed " << seed;
            }
        }
}

// NEW_API
TEST(AssignedExit, AnAssignedPersonKeepsItsExitUntilFireCutsItOff)
{
    // One person beside exit A, assigned to exit B at the far end: it walks
    // to B. A second run puts a wall of fire before B: it takes A.
    for (const bool fire : {false, true}) {
        Plan plan(40, 5);
        plan.Rect(0, 1, 0, 3, '.').Rect(39, 1, 39, 3, '.');
        plan.rows[2][3] = 'P';
        if (fire)
            plan.Rect(30, 1, 30, 3, 'F');
        ExtendedParameters p;
        p.Assigned.push_back({Grid(3, 2), Grid(39, 2)});
        auto sim = PlanSimulation(plan, p);
        const PlanRun run = RunPlan(*sim, 1u, 500);
        ASSERT_EQ(run.rescued.size(), 1u) << fire;
        EXPECT_EQ(run.exits[0].first, fire ? 0 : 39) << fire;
    }
}

}  // namespace
}  // namespace flarvik::test
