// Crowds in the extended movement: a bend or a merge of a corridor carries
// about what the straight corridor does, over its whole width; a corridor
// stream walks at the speeds the handbook curves give for its density, and
// a corridor carries about the handbook's capacity.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "movement/extended/ExtendedPlans.h"

namespace flarvik::test {
namespace {

// A room of 400 people above a corridor `w` cells wide and 70 long that
// runs straight down to an exit of its width, turns right half way, or
// (the T) is the stem of two corridors coming from two rooms. The flow at
// the exit in persons a second, and the share of the people counted on a
// cross-section of the last leg by lane, from the inner wall out.
struct Leg {
    double flow = 0.0;
    std::vector<double> lanes;
};

Leg Corridor(const char* kind, int w, std::uint32_t seed)
{
    Plan plan(96, 96);
    plan.Rect(0, 25, 95, 95, '#');
    std::vector<std::pair<int, int>> section;
    if (std::strcmp(kind, "straight") == 0) {
        plan.Rect(30, 25, 29 + w, 95, '.').Scatter(400, 1, 1, 70, 23, seed);
        for (int k = 0; k < w; ++k)
            section.push_back({30 + k, 75});
    } else if (std::strcmp(kind, "bend") == 0) {
        plan.Rect(30, 25, 29 + w, 49 + w, '.').Rect(30, 50, 95, 49 + w, '.').Scatter(400, 1, 1, 70, 23, seed);
        for (int k = 0; k < w; ++k)
            section.push_back({55 + w, 50 + k});
    } else {
        const int right = 85 - w + 1;
        const int stem = 48 - w / 2;
        plan.Rect(46, 1, 49, 24, '#');
        plan.Rect(10, 25, 9 + w, 44 + w, '.').Rect(right, 25, right + w - 1, 44 + w, '.');
        plan.Rect(10, 45, right + w - 1, 44 + w, '.').Rect(stem, 45, stem + w - 1, 95, '.');
        plan.Scatter(200, 1, 1, 44, 23, seed).Scatter(200, 51, 1, 94, 23, seed + 1000);
        for (int k = 0; k < w; ++k)
            section.push_back({stem + k, 70 + w});
    }
    const ExtendedParameters p;
    auto sim = PlanSimulation(plan, p);
    std::vector<double> counts(section.size(), 0.0);
    const PlanRun run = RunPlan(*sim, seed, 20000, [&](std::int32_t) {
        for (std::size_t k = 0; k < section.size(); ++k)
            counts[k] += sim->Cells[section[k].first + 1][section[k].second + 1].Person != 0 ? 1 : 0;
    });
    EXPECT_EQ(run.rescued.size(), 400u) << kind;
    Leg leg;
    leg.flow = PerSecond(run.rescued, p.StepTime(), 0.2);
    double total = 0;
    for (const double n : counts)
        total += n;
    for (const double n : counts)
        leg.lanes.push_back(n / total);
    return leg;
}

TEST(CrowdFlow, ABendOrAMergeCarriesWhatTheStraightCorridorDoesOverItsWholeWidth)
{
    // At e7866e0 a 4 m bend carried 0.46 of the straight corridor, and its
    // outer half held 5 % of the people.
    for (const int w : {4, 8}) {
        double flow[3] = {};
        std::vector<double> lanes[3];
        const char* kinds[3] = {"straight", "bend", "T"};
        for (int n = 0; n < 3; ++n) {
            lanes[n].assign(static_cast<std::size_t>(w), 0.0);
            for (std::uint32_t seed = 300; seed < 302; ++seed) {
                const Leg leg = Corridor(kinds[n], w, seed);
                flow[n] += leg.flow / 2;
                for (int k = 0; k < w; ++k)
                    lanes[n][static_cast<std::size_t>(k)] += leg.lanes[static_cast<std::size_t>(k)] / 2;
            }
        }
        for (int n = 1; n < 3; ++n) {
            const double ratio = flow[n] / flow[0];
            std::printf("%.1f m %s: %.2f persons/s, %.2f of the straight corridor's %.2f\n", w * 0.5, kinds[n], flow[n],
                        ratio, flow[0]);
            EXPECT_GE(ratio, 0.8) << w << " cells, " << kinds[n];
            EXPECT_LE(ratio, 1.1) << w << " cells, " << kinds[n];
            double outer = 0;
            for (int k = w / 2; k < w; ++k)
                outer += lanes[n][static_cast<std::size_t>(k)];
            EXPECT_GE(outer, 0.35) << "outer half of " << w << " cells, " << kinds[n];
        }
    }
}

// Walking speed against density by the curves of the handbooks: Weidmann
// (1993), SFPE (1.40 (1 - 0.266 D), 1.19 below 0.54 p/m2), Predtechenskii
// and Milinskii (horizontal ways, projected area 0.113 m2, with the factor
// of emergencies 1.49 - 0.36 D).
struct Band {
    double low, high;
};

Band Curves(double density)
{
    const double weidmann = 1.34 * std::max(0.0, 1.0 - std::exp(-1.913 * (1.0 / density - 1.0 / 5.4)));
    const double sfpe = density < 0.54 ? 1.19 : std::max(0.0, 1.40 * (1.0 - 0.266 * density));
    const double d = density * 0.113;
    const double pm =
        (112 * std::pow(d, 4) - 380 * std::pow(d, 3) + 434 * d * d - 217 * d + 57) / 60.0 * (1.49 - 0.36 * d);
    return {std::min({weidmann, sfpe, pm}), std::max({weidmann, sfpe, pm})};
}

struct Stream {
    double density, speed, flow;  // p/m2, m/s, p/(m s)
};

// A corridor `w` cells wide and 25 m long fed from a room kept full
// (whoever steps out comes back at the room's far side) through an
// entrance of `in` cells, ending in an exit of `out` cells: in 8 m of its
// middle, after the stream has settled.
Stream SteadyStream(double cellSize, int w, int in, int out, std::uint32_t seed)
{
    ExtendedParameters p;
    p.CellSize = cellSize;
    const int len = static_cast<int>(std::lround(25 / cellSize));
    const int area0 = 31 + (len - static_cast<int>(std::lround(8 / cellSize))) / 2;
    const int area1 = area0 + static_cast<int>(std::lround(8 / cellSize)) - 1;
    const int top = 20 - w / 2;
    Plan plan(31 + len + 1, 42);
    plan.Rect(30, 1, 30 + len, 40, '#').Rect(31, top, 30 + len, top + w - 1, '.');
    plan.Rect(30, top + (w - in) / 2, 30, top + (w - in) / 2 + in - 1, '.');
    plan.Rect(31 + len, top + (w - out) / 2, 31 + len, top + (w - out) / 2 + out - 1, '.');
    plan.Scatter(600, 1, 1, 29, 40, seed);
    auto sim = PlanSimulation(plan, p);
    PlanRun run;
    PlanCounter counter(run);
    Totals totals;
    std::mt19937 rng(seed);
    StartRun(*sim, TakeSnapshot(sim->Settings), seed);
    const int from = 400, to = 1400;
    double inArea = 0;
    std::size_t before = 0;
    long out_ = 0;
    for (int g = 1; g <= to; ++g) {
        counter.generation = g;
        RunGeneration(*sim, totals, &counter);
        const std::size_t back = run.rescued.size() - before;
        before = run.rescued.size();
        if (g > from) {
            out_ += static_cast<long>(back);
            inArea += PeopleIn(*sim, area0, top, area1, top + w - 1);
        }
        for (std::size_t n = 0; n < back;) {
            const int c = 1 + static_cast<int>(rng() % 6);
            const int r = 1 + static_cast<int>(rng() % 40);
            if (sim->Cells[c + 1][r + 1].Person == 0) {
                sim->Cells[c + 1][r + 1].Person = 1;
                ++n;
            }
        }
    }
    const double seconds = (to - from) * p.StepTime();
    const double width = w * cellSize;
    Stream s;
    s.density = inArea / (to - from) / ((area1 - area0 + 1) * w * cellSize * cellSize);
    s.flow = out_ / seconds / width;
    s.speed = s.flow / s.density;
    return s;
}

// A corridor 3 m wide and 40 m long closed into a ring: whoever reaches
// its last column comes back into its first, with its speed and what it
// owes, so that `density` stays; in its middle 20 m after the stream has
// settled.
Stream RingStream(double density, std::uint32_t seed)
{
    const ExtendedParameters p;
    const int w = 6;
    const int len = 80;
    Plan plan(len + 2, w + 2);
    plan.Rect(len + 1, 1, len + 1, w, '.');
    plan.Scatter(static_cast<int>(std::lround(density * w * len * 0.25)), 1, 1, len, w, seed);
    auto sim = PlanSimulation(plan, p);
    ExtendedState& state = ExtendedOf(*sim);
    PlanRun run;
    PlanCounter counter(run);
    Totals totals;
    StartRun(*sim, TakeSnapshot(sim->Settings), seed);
    const int from = 100, to = 600;
    long crossed = 0;
    double inArea = 0;
    int waiting = 0;  // stepped out onto the exit: they come back as soon as there is room
    for (int g = 1; g <= to; ++g) {
        for (int r = 1; r <= w; ++r) {
            const int last = (len + 1) * GridCapacity + r + 1;
            for (int k = 0; k < w && sim->Cells.PersonPlane.at[last] != 0; ++k) {
                const int first = 2 * GridCapacity + 1 + 1 + (r - 1 + k) % w;
                if (sim->Cells.PersonPlane.at[first] == 0) {
                    sim->Cells.PersonPlane.at[first] = sim->Cells.PersonPlane.at[last];
                    sim->Cells.PersonPlane.at[last] = 0;
                    state.People[static_cast<std::size_t>(first)] = state.People[static_cast<std::size_t>(last)];
                    crossed += g > from ? 1 : 0;
                }
            }
        }
        for (int r = 1; r <= w && waiting > 0; ++r)
            if (sim->Cells[2][r + 1].Person == 0) {
                sim->Cells[2][r + 1].Person = 1;
                --waiting;
                crossed += g > from ? 1 : 0;
            }
        counter.generation = g;
        const std::size_t before = run.rescued.size();
        RunGeneration(*sim, totals, &counter);
        waiting += static_cast<int>(run.rescued.size() - before);
        if (g > from)
            inArea += PeopleIn(*sim, 30, 1, 69, w);
    }
    Stream s;
    s.density = inArea / (to - from) / (40 * w * 0.25);
    s.flow = crossed / ((to - from) * p.StepTime()) / (w * 0.5);
    s.speed = s.flow / s.density;
    return s;
}

TEST(CrowdFlow, ACorridorStreamWalksAtTheHandbookSpeedsForItsDensity)
{
    // At e7866e0 a stream kept 1.2 m/s up to 1.5 p/m2, where the curves
    // give 0.7 to 0.85.
    for (const double density : {0.5, 1.0, 1.5}) {
        const Stream s = RingStream(density, 70u);
        const Band band = Curves(s.density);
        std::printf("ring: %.2f p/m2, %.2f m/s (curves %.2f to %.2f)\n", s.density, s.speed, band.low, band.high);
        EXPECT_GE(s.speed, 0.95 * band.low) << "ring at " << density;
        EXPECT_LE(s.speed, 1.05 * band.high) << "ring at " << density;
    }
    // At e7866e0 a stream kept 1.2 m/s up to 1.5 p/m2 and walked at 0.95
    // m/s at 0.94 p/m2, where the curves give 1.0 to 1.1.
    struct Case {
        double cellSize;
        int w, in, out;
    };
    const Case cases[] = {
        {0.5, 6, 1, 6}, {0.5, 6, 2, 6}, {0.5, 6, 3, 6}, {0.5, 6, 6, 6}, {0.5, 6, 6, 4},
        {0.5, 6, 6, 3}, {0.5, 6, 6, 2}, {0.4, 8, 2, 8}, {0.4, 8, 4, 8}, {0.4, 8, 8, 8},
    };
    double capacity = 0;
    for (const Case& c : cases) {
        const Stream s = SteadyStream(c.cellSize, c.w, c.in, c.out, 40u);
        const Band band = Curves(s.density);
        std::printf("%.1f m cells, %d/%d/%d: %.2f p/m2, %.2f m/s (curves %.2f to %.2f), %.2f p/(m s)\n", c.cellSize,
                    c.in, c.w, c.out, s.density, s.speed, band.low, band.high, s.flow);
        if (s.density >= 0.3 && s.density <= 3.5) {
            EXPECT_GE(s.speed, 0.95 * band.low) << c.in << "/" << c.w << "/" << c.out << " at " << c.cellSize;
            EXPECT_LE(s.speed, 1.05 * band.high) << c.in << "/" << c.w << "/" << c.out << " at " << c.cellSize;
        }
        if (c.in == c.w && c.out == c.w)
            capacity = std::max(capacity, s.flow);
    }
    // Weidmann's curve peaks at 1.225 p/(m s), SFPE gives about 1.3.
    EXPECT_NEAR(capacity, 1.26, 0.2 * 1.26);
}

}  // namespace
}  // namespace flarvik::test
