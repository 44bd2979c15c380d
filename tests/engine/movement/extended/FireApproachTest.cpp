// Fire in the extended movement: a person turns away within seconds of fire
// reaching the way it takes, never steps deeper into fire while a way back
// exists and never dies standing beside a way that does not burn; the
// fields follow the fire without computing every field every generation.

#include <gtest/gtest.h>

#include <cstdio>

#include "movement/extended/ExtendedPlans.h"

namespace flarvik::test {
namespace {

// Chebyshev distance from visible cell (c, r) to the nearest open cell of
// the interior that does not burn.
int Depth(const Simulation& sim, int c, int r)
{
    for (int d = 0; d < 100; ++d)
        for (int dc = -d; dc <= d; ++dc)
            for (int dr = -d; dr <= d; ++dr) {
                const int i = c + dc + 1;
                const int j = r + dr + 1;
                if (std::max(std::abs(dc), std::abs(dr)) != d || i < 2 || j < 2 || i > sim.Settings.SpanCols - 3 ||
                    j > sim.Settings.SpanRows - 3)
                    continue;
                if (sim.Cells[i][j].Wall == WallNone && sim.Cells[i][j].Fire == 0)
                    return d;
            }
    return 100;
}

// Where the only person stands, and how its run went.
struct Track {
    int col = -1, row = -1;
    int deeper = 0;      // steps from a burning cell to one deeper in the fire
    int stoodStill = 0;  // generations it stood still beside a free cell that did not burn, before it died
    int turned = -1;     // the first generation it stepped back from the way it came
    PlanRun run;
};

// Runs `plan` (one person, spreading fire) and follows the person.
Track Follow(const Plan& plan, const ExtendedParameters& p, std::uint32_t seed)
{
    auto sim = PlanSimulation(plan, p, Fire::Spreading, 5);
    Track t;
    for (int r = 0; r < plan.Rows(); ++r)
        for (int c = 0; c < plan.Cols(); ++c)
            if (plan.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'P') {
                t.col = c;
                t.row = r;
            }
    const int startCol = t.col;
    int still = 0;
    bool safeBeside = false;
    t.run = RunPlan(*sim, seed, 2000, [&](std::int32_t g) {
        int c = -1;
        int r = -1;
        for (int i = 1; i < plan.Cols() - 1 && c < 0; ++i)
            for (int j = 1; j < plan.Rows() - 1 && c < 0; ++j)
                if (sim->Cells[i + 1][j + 1].Person != 0) {
                    c = i;
                    r = j;
                }
        if (c < 0) {
            if (t.run.dead > 0 || sim->Cells[t.col + 1][t.row + 1].Fire != 0)
                t.stoodStill = safeBeside ? still : 0;
            return;
        }
        const bool moved = c != t.col || r != t.row;
        // Both depths under the fire the step was chosen by.
        if (moved && sim->Cells[t.col + 1][t.row + 1].Fire != 0 && Depth(*sim, c, r) > Depth(*sim, t.col, t.row))
            ++t.deeper;
        if (t.turned < 0 && (c - t.col) * (t.col - startCol) < 0)
            t.turned = g;
        still = moved ? 0 : still + 1;
        safeBeside = false;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const auto cell = sim->Cells[c + dc + 1][r + dr + 1];
                safeBeside =
                    safeBeside || ((dc != 0 || dr != 0) && cell.Wall == WallNone && cell.Fire == 0 && cell.Person == 0);
            }
        t.col = c;
        t.row = r;
    });
    return t;
}

TEST(FireApproach, APersonTurnsAwayWithinSecondsOfFireReachingItsWay)
{
    // A hall 37 m long with exit B at its left end; at its right a corridor
    // of 2 m and 10 m leads to exit A. The person stands `d` m from the
    // corridor's mouth, nearer to A than to B; a fire starting beside the
    // mouth fills the corridor (cutting the way to A within a few
    // generations) and comes out into the hall as fast as one walks. At
    // e7866e0 the person walked on until the fire reached exit A and died.
    const ExtendedParameters p;
    for (const double d : {6.0, 9.0, 12.0}) {
        int survived = 0;
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            const int mouth = 75;
            Plan plan(96, 24);
            plan.Rect(mouth, 1, 95, 9, '#').Rect(mouth, 14, 95, 22, '#');
            plan.Rect(95, 10, 95, 13, '.').Rect(0, 10, 0, 13, '.');
            const int start = mouth - static_cast<int>(d / 0.5);
            plan.rows[11][static_cast<std::size_t>(start)] = 'P';
            plan.rows[10][mouth + 1] = 'F';
            auto sim = PlanSimulation(plan, p, Fire::Spreading, 5);
            int cut = -1;
            int turned = -1;
            int last = start;
            const PlanRun run = RunPlan(*sim, seed, 2000, [&](std::int32_t g) {
                if (cut < 0 && sim->Cells[mouth + 2][11].Fire && sim->Cells[mouth + 2][12].Fire &&
                    sim->Cells[mouth + 2][13].Fire && sim->Cells[mouth + 2][14].Fire)
                    cut = g;
                for (int c = 1; c < 95; ++c)
                    for (int r = 1; r < 23; ++r)
                        if (sim->Cells[c + 1][r + 1].Person != 0) {
                            if (turned < 0 && c < last)
                                turned = g;
                            last = c;
                        }
            });
            survived += run.dead == 0 && run.rescued.size() == 1 ? 1 : 0;
            ASSERT_GE(cut, 0);
            ASSERT_GE(turned, 0);
            EXPECT_LE((turned - cut) * p.StepTime(), 3.0) << d << " m, seed " << seed;
        }
        std::printf("%.0f m from the corridor: %d of 10 survive\n", d, survived);
        EXPECT_EQ(survived, 10) << d;
    }
}

TEST(FireApproach, NobodyStepsDeeperIntoFireNorDiesStandingBesideAWayOut)
{
    // A corridor of 2 m with exits at both ends, the person nearer to A, a
    // fire growing from one cell on the wall a few cells ahead: it engulfs
    // the person. With a pre-movement time of 30 s the person would stand
    // still until the fire arrives. At e7866e0 the person walked deeper
    // into the fire along the old field, or died standing still.
    for (const double wait : {0.0, 30.0})
        for (const int ahead : {3, 6, 12}) {
            ExtendedParameters p;
            p.PremovementMin = wait;
            p.PremovementMax = wait;
            for (std::uint32_t seed = 1; seed <= 5; ++seed) {
                Plan plan(96, 6);
                plan.Rect(95, 1, 95, 4, '.').Rect(0, 1, 0, 4, '.');
                plan.rows[2][60] = 'P';
                plan.rows[1][static_cast<std::size_t>(60 + ahead)] = 'F';
                const Track t = Follow(plan, p, seed);
                EXPECT_EQ(t.deeper, 0) << "fire " << ahead << " ahead, wait " << wait << ", seed " << seed;
                EXPECT_LT(t.stoodStill, 2) << "fire " << ahead << " ahead, wait " << wait << ", seed " << seed;
            }
        }
}

// NEW_API
TEST(FireApproach, LongStepsDoNotComputeEveryFieldEveryGeneration)
{
    // Cells of 2 m walked at 0.1 m/s: a step of 20 s, longer than the
    // periods the fields follow the fire by. Sixty exits of one cell round
    // a hall, fire spreading among people near them.
    ExtendedParameters p;
    p.CellSize = 2.0;
    p.SpeedMean = 0.1;
    Plan plan(62, 62);
    for (int k = 2; k < 60; k += 4) {
        plan.Rect(k, 0, k, 0, '.').Rect(k, 61, k, 61, '.').Rect(0, k, 0, k, '.').Rect(61, k, 61, k, '.');
    }
    plan.Rect(10, 10, 12, 12, 'F').Rect(48, 48, 50, 50, 'F').Rect(10, 48, 12, 50, 'F').Rect(48, 10, 50, 12, 'F');
    plan.Scatter(400, 1, 1, 60, 60, 7u);
    auto sim = PlanSimulation(plan, p, Fire::Spreading);
    const ExtendedState& state = ExtendedOf(*sim);
    int most = 0;
    std::int32_t before = 0;
    RunPlan(*sim, 3u, 40, [&](std::int32_t g) {
        if (g > 1)
            most = std::max(most, state.FieldComputations - before);
        before = state.FieldComputations;
    });
    EXPECT_GT(state.Exits.Count, 50);
    EXPECT_LE(most, FieldsPerGeneration);
}

// NEW_API
TEST(FireApproach, WithNobodyLeftTheFieldsWait)
{
    // Two people walk out of a hall where fire keeps spreading: once they
    // are out, no field follows the fire any more.
    ExtendedParameters p;
    Plan plan(30, 20);
    plan.Rect(0, 10, 0, 10, '.').Rect(29, 10, 29, 10, '.');
    plan.Rect(14, 3, 16, 5, 'F');
    plan.rows[10][2] = 'P';
    plan.rows[10][27] = 'P';
    auto sim = PlanSimulation(plan, p, Fire::Spreading);
    const ExtendedState& state = ExtendedOf(*sim);
    Totals totals;
    StartRun(*sim, TakeSnapshot(sim->Settings), 5u);
    std::int32_t atEmpty = -1;
    for (std::int32_t g = 1; g <= 200; ++g) {
        RunGeneration(*sim, totals, nullptr);
        if (atEmpty < 0 && PeopleCounted(state.Crowds) == 0)
            atEmpty = state.FieldComputations;
    }
    ASSERT_GE(atEmpty, 0);
    EXPECT_GT(atEmpty, 0);
    EXPECT_EQ(state.FieldComputations, atEmpty);
}

}  // namespace
}  // namespace flarvik::test
