#pragma once
// Plans for the extended movement's measurements: a picture of the visible
// area (frame included) drawn with rectangles in cells, people scattered in
// rectangles, run with the extended movement until everybody is out, with
// the generations of the rescues and what a callback saw on the way.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "movement/extended/ExtendedRooms.h"
#include "support/BoardPicture.h"

namespace flarvik::test {

// A closed plan of cols x rows visible cells; (c, r) are visible
// coordinates: Cells[c + 1][r + 1].
struct Plan {
    Picture rows;

    Plan(int cols, int rows_) : rows(static_cast<std::size_t>(rows_), std::string(static_cast<std::size_t>(cols), '#'))
    {
        Rect(1, 1, cols - 2, rows_ - 2, '.');
    }
    int Cols() const { return static_cast<int>(rows[0].size()); }
    int Rows() const { return static_cast<int>(rows.size()); }
    // Columns c0..c1 and rows r0..r1, both ends included.
    Plan& Rect(int c0, int r0, int c1, int r1, char ch)
    {
        for (int r = std::max(0, r0); r <= std::min(Rows() - 1, r1); ++r)
            for (int c = std::max(0, c0); c <= std::min(Cols() - 1, c1); ++c)
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ch;
        return *this;
    }
    // `count` people on free floor of the rectangle, at random from `seed`.
    Plan& Scatter(int count, int c0, int r0, int c1, int r1, std::uint32_t seed)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> col(c0, c1);
        std::uniform_int_distribution<int> row(r0, r1);
        while (count > 0) {
            char& ch = rows[static_cast<std::size_t>(row(rng))][static_cast<std::size_t>(col(rng))];
            if (ch == '.') {
                ch = 'P';
                --count;
            }
        }
        return *this;
    }
};

// The fire of a run: as drawn, for good (the default), or spreading to
// every cell beside a burning one.
enum class Fire { Still, Spreading };

inline std::unique_ptr<Simulation> PlanSimulation(const Plan& plan, const ExtendedParameters& parameters,
                                                  Fire fire = Fire::Still, int burnsToDeath = 100)
{
    auto sim = MakeSimulation(plan.rows);
    sim->Settings.FireLonelyBelow = fire == Fire::Still ? 0 : 1;
    sim->Settings.FireCrowdAbove = 8;
    sim->Settings.FireBirthMin = fire == Fire::Still ? 9 : 1;
    sim->Settings.FireBirthMax = fire == Fire::Still ? 9 : 8;
    sim->Settings.BurnsToDeath = burnsToDeath;
    UseMovementModel(*sim, ExtendedSetting(parameters));
    return sim;
}

struct PlanRun {
    std::vector<std::int32_t> rescued;       // generation of each rescue, in order
    std::vector<std::pair<int, int>> exits;  // the exit cell of each rescue (visible coordinates)
    int dead = 0;
    std::int32_t generations = 0;  // until nobody was left, or the limit
};

class PlanCounter final : public CasualtySink {
public:
    explicit PlanCounter(PlanRun& run) : run_(run) {}
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override { ++run_.dead; }
    void PersonRescued(int col, int row) override
    {
        run_.rescued.push_back(generation);
        run_.exits.push_back({col - 1, row - 1});
    }
    std::int32_t generation = 0;

private:
    PlanRun& run_;
};

// Runs `sim` from `seed` until nobody is left or `limit` generations;
// `each(g)` after every generation.
inline PlanRun RunPlan(Simulation& sim, std::uint32_t seed, std::int32_t limit,
                       const std::function<void(std::int32_t)>& each = {})
{
    PlanRun run;
    PlanCounter counter(run);
    Totals totals;
    StartRun(sim, TakeSnapshot(sim.Settings), seed);
    for (std::int32_t g = 1; g <= limit; ++g) {
        counter.generation = g;
        RunGeneration(sim, totals, &counter);
        if (each)
            each(g);
        run.generations = g;
        if (totals.People == 0)
            break;
    }
    return run;
}

// Events a second between the first and the last tenth of `times`.
inline double PerSecond(const std::vector<std::int32_t>& times, double stepTime, double skip = 0.1)
{
    if (times.size() < 10)
        return 0.0;
    const auto k = static_cast<std::size_t>(static_cast<double>(times.size()) * skip);
    const std::size_t last = times.size() - 1 - k;
    const double span = (times[last] - times[k]) * stepTime;
    return span > 0 ? static_cast<double>(last - k) / span : 0.0;
}

// People on visible cells c0..c1 x r0..r1.
inline int PeopleIn(const Simulation& sim, int c0, int r0, int c1, int r1)
{
    int n = 0;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            n += sim.Cells[c + 1][r + 1].Person != 0 ? 1 : 0;
    return n;
}

}  // namespace flarvik::test
