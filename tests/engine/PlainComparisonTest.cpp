// The library's generation phases against the plain cell-by-cell versions
// of tests/support, on random boards of every size with random thresholds,
// including thresholds far outside the range of neighbour counts and burn
// counters close to the top of their range. The casualties each reports to
// a sink must be the same too.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "board/ExitDistance.h"
#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/RunController.h"
#include "engine/RunObserver.h"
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
    if (a == b)
        return true;
    for (col = 0; col < GridCapacity; ++col)
        for (row = 0; row < GridCapacity; ++row)
            if (a[col][row] != b[col][row])
                return false;
    return false;
}

// Every casualty reported, as (kind, col, row); compared in sorted order,
// since the order of the reports within a phase is not fixed.
class CasualtyLog final : public CasualtySink {
public:
    enum Kind { Crushed, Died, Rescued };
    void PersonCrushed(int col, int row) override { entries_.emplace_back(Crushed, col, row); }
    void PersonDied(int col, int row) override { entries_.emplace_back(Died, col, row); }
    void PersonRescued(int col, int row) override { entries_.emplace_back(Rescued, col, row); }

    // The entries so far, sorted, and the log emptied.
    std::vector<std::tuple<int, int, int>> Take()
    {
        std::vector<std::tuple<int, int, int>> out;
        out.swap(entries_);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::vector<std::tuple<int, int, int>> entries_;
};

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
            const CellRef c = lib->cells[std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)]
                                [std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)];
            if (c.Person != 0)
                c.Person = static_cast<std::int8_t>(std::uniform_int_distribution<int>(120, 127)(rng));
        }
        ComputeExitDistance(lib->cells, spanCols, spanRows, lib->distance);
        lib->random.Seed(static_cast<std::uint32_t>(rng()));
        lib->move.Reset();
        *plain = *lib;

        GenerationInput in;
        in.SpanCols = spanCols;
        in.SpanRows = spanRows;
        in.Snapshot.ExitSeekPercent = std::uniform_int_distribution<int>(0, 100)(rng);
        in.Snapshot.GroupEffect = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        in.Snapshot.BurnsToDeath =
            (board % 5 == 0) ? PickThreshold(rng) : std::uniform_int_distribution<int>(1, 10)(rng);
        // Half the boards without a sink, as a run without an observer.
        CasualtyLog libLog;
        CasualtyLog plainLog;
        GenerationInput libIn = in;
        GenerationInput plainIn = in;
        if (board % 2 == 0) {
            libIn.Sink = &libLog;
            plainIn.Sink = &plainLog;
        }

        for (int generation = 0; generation < 12; ++generation) {
            libIn.FireLonelyBelow = plainIn.FireLonelyBelow = PickThreshold(rng);
            libIn.FireCrowdAbove = plainIn.FireCrowdAbove = PickThreshold(rng);
            libIn.FireBirthMin = plainIn.FireBirthMin = PickThreshold(rng);
            libIn.FireBirthMax = plainIn.FireBirthMax = PickThreshold(rng);
            SCOPED_TRACE(::testing::Message() << "board " << board << " (" << spanCols << " x " << spanRows
                                              << "), generation " << generation);
            int col = 0;
            int row = 0;

            AdvanceFire(lib->cells, lib->next, libIn);
            test::PlainAdvanceFire(plain->cells, plain->next, plainIn);
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "fire: cells differ at " << col << "," << row;
            ASSERT_TRUE(SameGrid(lib->next, plain->next, col, row)) << "fire: buffer differs at " << col << "," << row;

            std::int32_t libCrushed = 0;
            std::int32_t plainCrushed = 0;
            MoveEvacuees(lib->cells, lib->next, lib->distance, lib->move, lib->random, libIn, libCrushed);
            test::PlainMoveEvacuees(plain->cells, plain->next, plain->distance, plain->move, plain->random, plainIn,
                                    plainCrushed);
            ASSERT_EQ(libCrushed, plainCrushed);
            ASSERT_EQ(libLog.Take(), plainLog.Take()) << "move: reported crushings differ";
            ASSERT_EQ(lib->random.State(), plain->random.State());
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "move: cells differ at " << col << "," << row;
            ASSERT_TRUE(SameGrid(lib->next, plain->next, col, row)) << "move: buffer differs at " << col << "," << row;

            Totals a;
            Totals b;
            CountCasualties(lib->cells, libIn, a.People, a.Dead, a.Rescued);
            test::PlainCountCasualties(plain->cells, plainIn, b.People, b.Dead, b.Rescued);
            ASSERT_EQ(a.People, b.People);
            ASSERT_EQ(a.Dead, b.Dead);
            ASSERT_EQ(a.Rescued, b.Rescued);
            const auto reported = libLog.Take();
            ASSERT_EQ(reported, plainLog.Take()) << "count: reported casualties differ";
            if (libIn.Sink != nullptr) {
                ASSERT_EQ(static_cast<int>(reported.size()), a.Dead + a.Rescued);
            }
            ASSERT_TRUE(SameGrid(lib->cells, plain->cells, col, row)) << "count: cells differ at " << col << "," << row;
        }
    }
}

}  // namespace
}  // namespace flarvik
