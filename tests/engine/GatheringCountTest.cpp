// The accounting that gathers a study's cell figures on its pass, in every
// vector form this processor runs, against the plain accounting of
// tests/support and figures counted cell by cell: on random boards of every
// size, with odd death thresholds and fire burned before, the same board,
// counts and casualties in the same order, and the figures of the interior.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <tuple>
#include <vector>

#include "engine/CasualtyCount.h"
#include "engine/GenerationSequence.h"
#include "engine/RunObserver.h"
#include "platform/VectorLevel.h"
#include "support/BoardMakers.h"
#include "support/PlainGeneration.h"

namespace flarvik {
namespace {

// Every casualty in the order told.
class OrderedLog : public CasualtySink {
public:
    void PersonCrushed(int col, int row) override { Entries.emplace_back('c', col, row); }
    void PersonDied(int col, int row) override { Entries.emplace_back('d', col, row); }
    void PersonRescued(int col, int row) override { Entries.emplace_back('r', col, row); }
    std::vector<std::tuple<char, int, int>> Entries;
};

// The same, asking for the figures of a board of `spanCols` x `spanRows`.
class GatheringLog final : public OrderedLog {
public:
    GatheringLog(int spanCols, int spanRows)
        : Occupancy(static_cast<std::size_t>(GridCapacity) * FigureColumnBytes, 0),
          Ever(2 * static_cast<std::size_t>(GridCapacity), 0),
          Fresh(static_cast<std::size_t>(GridCapacity) * FigureColumnBytes + 1)
    {
        Figures.Cols = spanCols - 2;
        Figures.Rows = spanRows - 2;
        Figures.Generation = 7;
        Figures.Occupancy = Occupancy.data();
        Figures.Ever = Ever.data();
        Figures.Fresh = Fresh.data();
    }
    CellFigures* FiguresToGather() override { return &Figures; }

    std::vector<std::uint8_t> Occupancy;
    std::vector<std::uint64_t> Ever;
    std::vector<FreshFire> Fresh;
    CellFigures Figures;
};

std::int32_t PickThreshold(std::mt19937& rng)
{
    static constexpr std::int32_t Odd[] = {INT_MIN, -129, -128, -1, 0, 127, 128, INT_MAX};
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
        return Odd[std::uniform_int_distribution<int>(0, 7)(rng)];
    return std::uniform_int_distribution<std::int32_t>(1, 12)(rng);
}

TEST(GatheringCount, EveryFormCountsAsThePlainAccountingAndGathersTheCellFigures)
{
    std::vector<VectorLevel> levels{VectorLevel::Scalar};
    for (const VectorLevel level : {VectorLevel::Avx2, VectorLevel::Avx512}) {
        if (static_cast<int>(level) <= static_cast<int>(ProcessorVectorLevel()))
            levels.push_back(level);
    }
    const VectorLevel before = UsedVectorLevel();
    std::mt19937 rng(30);
    auto cells = std::make_unique<CellGrid>();
    auto next = std::make_unique<CellGrid>();
    auto plain = std::make_unique<CellGrid>();
    auto gathered = std::make_unique<CellGrid>();
    // Small and large spans, row counts around the forms' 16, 32 and 64.
    std::vector<std::pair<int, int>> spans = {{5, 5}, {102, 102}, {38, 30}, {40, 34}, {60, 66}, {30, 67}, {102, 18}};
    for (int k = 0; k < 60; ++k)
        spans.emplace_back(std::uniform_int_distribution<int>(5, GridCapacity)(rng),
                           std::uniform_int_distribution<int>(5, GridCapacity)(rng));
    for (const auto& [spanCols, spanRows] : spans) {
        test::FillRandomBoard(*cells, *next, spanCols, spanRows, rng);
        // Burned people of every count, fire anywhere; on every other board
        // few people, so that many columns hold nobody.
        const bool few = (spanCols + spanRows) % 2 == 0;
        for (int i = 0; i < GridCapacity; ++i) {
            for (int j = 0; j < GridCapacity; ++j) {
                if (few && std::uniform_int_distribution<int>(0, 9)(rng) != 0)
                    (*cells)[i][j].Person = 0;
                if ((*cells)[i][j].Person != 0)
                    (*cells)[i][j].Person = static_cast<std::int8_t>(std::uniform_int_distribution<int>(1, 127)(rng));
                (*cells)[i][j].Fire = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 1 : 0;
            }
        }
        GenerationInput in;
        in.SpanCols = spanCols;
        in.SpanRows = spanRows;
        in.Snapshot.BurnsToDeath = PickThreshold(rng);
        SCOPED_TRACE(std::to_string(spanCols) + " x " + std::to_string(spanRows) + ", burns to death " +
                     std::to_string(in.Snapshot.BurnsToDeath));

        *plain = *cells;
        OrderedLog plainLog;
        GenerationInput plainIn = in;
        plainIn.Sink = &plainLog;
        Totals expected;
        test::PlainCountCasualties(*plain, plainIn, expected.People, expected.Dead, expected.Rescued);

        for (const VectorLevel level : levels) {
            SCOPED_TRACE(VectorLevelName(level));
            UseVectorLevel(level);
            *gathered = *cells;
            GatheringLog log(spanCols, spanRows);
            // Fire burned before on a few cells: only the others are fresh.
            for (std::uint64_t& word : log.Ever)
                word = (static_cast<std::uint64_t>(rng()) << 32 | rng()) & (rng() | rng());
            const std::vector<std::uint64_t> everBefore = log.Ever;
            GenerationInput gatheringIn = in;
            gatheringIn.Sink = &log;
            Totals got;
            CountCasualties(*gathered, gatheringIn, got.People, got.Dead, got.Rescued);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(log.Entries, plainLog.Entries);
            ASSERT_TRUE(*gathered == *plain);
            ASSERT_TRUE(log.Figures.Gathered);

            // The figures of the interior, cell by cell, after the accounting.
            std::int32_t burning = 0;
            std::int32_t inFire = 0;
            std::vector<std::uint64_t> fresh(log.Ever.size(), 0);
            for (int i = 2; i <= spanCols - 3; ++i) {
                for (int j = 2; j <= spanRows - 3; ++j) {
                    const bool burns = (*plain)[i][j].Fire != 0;
                    const bool stands = (*plain)[i][j].Person != 0;
                    burning += burns ? 1 : 0;
                    inFire += burns && stands ? 1 : 0;
                    const std::size_t at = static_cast<std::size_t>(i - 2) * FigureColumnBytes + (j - 1);
                    EXPECT_EQ(log.Occupancy[at], stands ? 1 : 0) << i << "," << j;
                    const std::size_t word = 2 * static_cast<std::size_t>(i - 2) + (j - 1) / FigureWordRows;
                    const std::uint64_t bit = std::uint64_t{1} << ((j - 1) % FigureWordRows);
                    if (burns && (everBefore[word] & bit) == 0)
                        fresh[word] |= bit;
                    EXPECT_EQ((log.Ever[word] & bit) != 0, burns || (everBefore[word] & bit) != 0) << i << "," << j;
                }
            }
            EXPECT_EQ(log.Figures.Burning, burning);
            EXPECT_EQ(log.Figures.InFire, inFire);
            std::vector<std::uint64_t> noted(log.Ever.size(), 0);
            for (std::size_t e = 0; e < log.Figures.FreshCount; ++e) {
                const FreshFire& f = log.Fresh[e];
                EXPECT_EQ(f.Generation, 7);
                EXPECT_NE(f.Rows, 0u);
                noted[2 * (f.First / FigureColumnBytes) + (f.First % FigureColumnBytes) / FigureWordRows] |= f.Rows;
            }
            EXPECT_EQ(noted, fresh);
        }
    }
    UseVectorLevel(before);
}

}  // namespace
}  // namespace flarvik
