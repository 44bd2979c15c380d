// The library's generation phases against the plain cell-by-cell versions
// of tests/support, on random boards of every size with random thresholds,
// including thresholds far outside the range of neighbour counts and burn
// counters close to the top of their range.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "board/ExitDistance.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/Run.h"
#include "support/BoardMakers.h"
#include "support/PlainGeneration.h"

namespace flarvik {
namespace {

struct World {
    CellGrid cells{};
    CellGrid next{};
    DistanceGrid distance{};
    MoveState move{};
    RandomSource random{};
};

bool SameGrid(const CellGrid& a, const CellGrid& b, int& col, int& row)
{
    if (std::memcmp(&a, &b, sizeof a) == 0)  // cells have no padding
        return true;
    for (col = 0; col < GridCapacity; ++col)
        for (row = 0; row < GridCapacity; ++row)
            if (std::memcmp(&a[col][row], &b[col][row], sizeof(Cell)) != 0)
                return false;
    return false;
}

std::int32_t PickThreshold(std::mt19937& rng)
{
    static constexpr std::int32_t Odd[] = {INT_MIN, -200, -1, 0, 9, 10, 127, 128, 300, INT_MAX};
    std::uniform_int_distribution<int> pick(0, 3);
    if (pick(rng) == 0)
        return Odd[std::uniform_int_distribution<int>(0, 9)(rng)];
    return std::uniform_int_distribution<std::int32_t>(0, 8)(rng);
}

TEST(PlainComparison, EveryPhaseMatchesThePlainRules)
{
    std::mt19937 rng(20261222);
    auto lib = std::make_unique<World>();
    auto plain = std::make_unique<World>();
    for (int board = 0; board < 300; ++board) {
        const int spanCols = std::uniform_int_distribution<int>(3, GridCapacity)(rng);
        const int spanRows = std::uniform_int_distribution<int>(3, GridCapacity)(rng);
        test::RandomBoardShape shape;
        shape.fireChance = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
        shape.personChance = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
        test::FillRandomBoard(lib->cells, lib->next, spanCols, spanRows, rng, shape);
        // Burn counters near the top of their range, to meet the saturation.
        for (int k = 0; k < 20; ++k) {
            Cell& c = lib->cells[std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)]
                                [std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)];
            if (c.Person != 0)
                c.Person = static_cast<std::int8_t>(std::uniform_int_distribution<int>(120, 127)(rng));
        }
        ComputeExitDistance(lib->cells, spanCols, spanRows, lib->distance);
        lib->random.Seed(static_cast<std::uint32_t>(rng()));
        lib->move.Reset();
        *plain = *lib;

        Settings s;
        s.SpanCols = spanCols;
        s.SpanRows = spanRows;
        const MoveParams params{spanCols, spanRows, std::uniform_int_distribution<int>(0, 100)(rng),
                                std::uniform_int_distribution<int>(0, 1)(rng) == 1};
        const std::int32_t burns = (board % 5 == 0) ? PickThreshold(rng) : std::uniform_int_distribution<int>(1, 10)(rng);

        for (int generation = 0; generation < 12; ++generation) {
            s.FireLonelyBelow = PickThreshold(rng);
            s.FireCrowdAbove = PickThreshold(rng);
            s.FireBirthMin = PickThreshold(rng);
            s.FireBirthMax = PickThreshold(rng);
            SCOPED_TRACE(::testing::Message() << "board " << board << " (" << spanCols << " x " << spanRows
                                              << "), generation " << generation);
            int col = 0;
            int row = 0;

            AdvanceFire(lib->cells, lib->next, s);
            test::PlainAdvanceFire(plain->cells, plain->next, spanCols, spanRows, s.FireLonelyBelow,
                                   s.FireCrowdAbove, s.FireBirthMin, s.FireBirthMax);
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "fire: cells differ at " << col << "," << row;
            ASSERT_TRUE(SameGrid(lib->next, plain->next, col, row)) << "fire: buffer differs at " << col << "," << row;

            std::int32_t libCrushed = 0;
            std::int32_t plainCrushed = 0;
            MoveEvacuees(lib->cells, lib->next, lib->distance, lib->move, lib->random, params, libCrushed);
            test::PlainMoveEvacuees(plain->cells, plain->next, plain->distance, plain->move, plain->random, params,
                                    plainCrushed);
            ASSERT_EQ(libCrushed, plainCrushed);
            ASSERT_EQ(lib->random.State(), plain->random.State());
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "move: cells differ at " << col << "," << row;
            ASSERT_TRUE(SameGrid(lib->next, plain->next, col, row)) << "move: buffer differs at " << col << "," << row;

            Totals a;
            Totals b;
            CountCasualties(lib->cells, spanCols, spanRows, burns, a.people, a.dead, a.rescued);
            test::PlainCountCasualties(plain->cells, spanCols, spanRows, burns, b.people, b.dead, b.rescued);
            ASSERT_EQ(a.people, b.people);
            ASSERT_EQ(a.dead, b.dead);
            ASSERT_EQ(a.rescued, b.rescued);
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "count: cells differ at " << col << "," << row;
        }
    }
}

}  // namespace
}  // namespace flarvik
