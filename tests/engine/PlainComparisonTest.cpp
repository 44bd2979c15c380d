// The library's generation phases against the plain cell-by-cell versions
// of tests/support, on random boards of every size with random thresholds,
// including thresholds far outside the range of neighbour counts and burn
// counters close to the top of their range, and with the board, the spans
// and the exit field changed between generations as a pause allows. The
// casualties each reports to a sink must be the same too, and so must the
// movement's proposals, its last step and the random source. The example
// boards run long, with edits between generations as well (long in a
// Release build, shorter in the others, which carry the sanitizers).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "board/ExitDistance.h"
#include "board/NewBoard.h"
#include "board/Settings.h"
#include "engine/CasualtyCount.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/RunController.h"
#include "engine/RunObserver.h"
#include "engine/Simulation.h"
#include "files/BoardFile.h"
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

bool SameIntent(const MoveState& a, const MoveState& b, int& col, int& row)
{
    for (col = 0; col < GridCapacity; ++col)
        for (row = 0; row < GridCapacity; ++row)
            if (a.MoveIntent[col][row].dx != b.MoveIntent[col][row].dx ||
                a.MoveIntent[col][row].dy != b.MoveIntent[col][row].dy)
                return false;
    return true;
}

// One generation's three phases in both worlds, each compared with its plain
// counterpart as soon as it has run.
struct Comparison {
    World& lib;
    World& plain;
    GenerationInput libIn;
    GenerationInput plainIn;
    CasualtyLog libLog;
    CasualtyLog plainLog;

    // The fire rule's and the accounting's 16-row forms, which processors
    // without AVX2 run, the fire rule's 32-row form, which processors with
    // AVX2 and without AVX-512 run, or the ones this processor runs.
    bool sixteenRows = false;
    bool thirtyTwoRows = false;

    Comparison(World& l, World& p, const GenerationInput& in, bool withSink) : lib(l), plain(p), libIn(in), plainIn(in)
    {
        if (withSink) {
            libIn.Sink = &libLog;
            plainIn.Sink = &plainLog;
        }
    }

    void Thresholds(std::int32_t lonely, std::int32_t crowd, std::int32_t birthMin, std::int32_t birthMax)
    {
        libIn.FireLonelyBelow = plainIn.FireLonelyBelow = lonely;
        libIn.FireCrowdAbove = plainIn.FireCrowdAbove = crowd;
        libIn.FireBirthMin = plainIn.FireBirthMin = birthMin;
        libIn.FireBirthMax = plainIn.FireBirthMax = birthMax;
    }
    void Spans(int spanCols, int spanRows)
    {
        libIn.SpanCols = plainIn.SpanCols = spanCols;
        libIn.SpanRows = plainIn.SpanRows = spanRows;
    }

    void Generation()
    {
        int col = 0;
        int row = 0;
        if (sixteenRows)
            AdvanceFireSixteenRows(lib.cells, lib.next, libIn);
        else if (thirtyTwoRows)
            AdvanceFireThirtyTwoRows(lib.cells, lib.next, libIn);
        else
            AdvanceFire(lib.cells, lib.next, libIn);
        test::PlainAdvanceFire(plain.cells, plain.next, plainIn);
        ASSERT_TRUE(SameGrid(lib.cells, plain.cells, col, row)) << "fire: cells differ at " << col << "," << row;
        ASSERT_TRUE(SameGrid(lib.next, plain.next, col, row)) << "fire: buffer differs at " << col << "," << row;

        std::int32_t libCrushed = 0;
        std::int32_t plainCrushed = 0;
        MoveEvacuees(lib.cells, lib.next, lib.distance, lib.move, lib.random, libIn, libCrushed);
        test::PlainMoveEvacuees(plain.cells, plain.next, plain.distance, plain.move, plain.random, plainIn,
                                plainCrushed);
        ASSERT_EQ(libCrushed, plainCrushed);
        ASSERT_EQ(libLog.Take(), plainLog.Take()) << "move: reported crushings differ";
        ASSERT_EQ(lib.random.State(), plain.random.State());
        ASSERT_EQ(lib.move.ChosenStep.dx, plain.move.ChosenStep.dx);
        ASSERT_EQ(lib.move.ChosenStep.dy, plain.move.ChosenStep.dy);
        ASSERT_TRUE(SameIntent(lib.move, plain.move, col, row)) << "move: proposals differ at " << col << "," << row;
        ASSERT_TRUE(SameGrid(lib.cells, plain.cells, col, row)) << "move: cells differ at " << col << "," << row;
        ASSERT_TRUE(SameGrid(lib.next, plain.next, col, row)) << "move: buffer differs at " << col << "," << row;

        Totals a;
        Totals b;
        if (sixteenRows)
            CountCasualtiesSixteenRows(lib.cells, libIn, a.People, a.Dead, a.Rescued);
        else
            CountCasualties(lib.cells, libIn, a.People, a.Dead, a.Rescued);
        test::PlainCountCasualties(plain.cells, plainIn, b.People, b.Dead, b.Rescued);
        ASSERT_EQ(a.People, b.People);
        ASSERT_EQ(a.Dead, b.Dead);
        ASSERT_EQ(a.Rescued, b.Rescued);
        const auto reported = libLog.Take();
        ASSERT_EQ(reported, plainLog.Take()) << "count: reported casualties differ";
        if (libIn.Sink != nullptr) {
            ASSERT_EQ(static_cast<int>(reported.size()), a.Dead + a.Rescued);
        }
        ASSERT_TRUE(SameGrid(lib.cells, plain.cells, col, row)) << "count: cells differ at " << col << "," << row;
    }
};

// A random board of random spans in both worlds, with its exit field, a
// seeded random source and a fresh movement state, as a START leaves them.
// `prepare` may change the board before the field is computed. The input
// has the spans and nothing else.
template <typename Prepare>
GenerationInput StartOnRandomBoard(World& lib, World& plain, std::mt19937& rng, const test::RandomBoardShape& shape,
                                   Prepare prepare)
{
    GenerationInput in;
    in.SpanCols = std::uniform_int_distribution<int>(3, GridCapacity)(rng);
    in.SpanRows = std::uniform_int_distribution<int>(3, GridCapacity)(rng);
    test::FillRandomBoard(lib.cells, lib.next, in.SpanCols, in.SpanRows, rng, shape);
    prepare();
    ComputeExitDistance(lib.cells, in.SpanCols, in.SpanRows, lib.distance);
    lib.random.Seed(static_cast<std::uint32_t>(rng()));
    lib.move.Reset();
    plain = lib;
    return in;
}

TEST(PlainComparison, EveryPhaseMatchesThePlainRules)
{
    std::mt19937 rng(20261222);
    auto lib = std::make_unique<World>();
    auto plain = std::make_unique<World>();
    for (int board = 0; board < 300; ++board) {
        test::RandomBoardShape shape;
        shape.fireChance = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
        shape.personChance = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
        GenerationInput in = StartOnRandomBoard(*lib, *plain, rng, shape, [&] {
            // Burn counters near the top of their range, to meet the saturation.
            for (int k = 0; k < 20; ++k) {
                const CellRef c = lib->cells[std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)]
                                            [std::uniform_int_distribution<int>(0, GridCapacity - 1)(rng)];
                if (c.Person != 0)
                    c.Person = static_cast<std::int8_t>(std::uniform_int_distribution<int>(120, 127)(rng));
            }
        });
        const int spanCols = in.SpanCols;
        const int spanRows = in.SpanRows;
        in.Snapshot.ExitSeekPercent = std::uniform_int_distribution<int>(0, 100)(rng);
        in.Snapshot.GroupEffect = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        in.Snapshot.BurnsToDeath =
            (board % 5 == 0) ? PickThreshold(rng) : std::uniform_int_distribution<int>(1, 10)(rng);
        // Half the boards without a sink, as a run without an observer.
        Comparison both(*lib, *plain, in, board % 2 == 0);
        both.sixteenRows = board % 4 >= 2;
        both.thirtyTwoRows = board % 4 == 1;
        for (int generation = 0; generation < 12; ++generation) {
            both.Thresholds(PickThreshold(rng), PickThreshold(rng), PickThreshold(rng), PickThreshold(rng));
            SCOPED_TRACE(::testing::Message() << "board " << board << " (" << spanCols << " x " << spanRows
                                              << "), generation " << generation);
            ASSERT_NO_FATAL_FAILURE(both.Generation());
        }
    }
}

// What a handler run in a pause may do to the board between two
// generations: cells edited as the mouse does, on any cell of the grid; a
// new size without a new board, or with one; a run started again, with a
// new exit field, a reset movement state and a new seed.
void EditBetweenGenerations(World& lib, World& plain, Comparison& both, std::mt19937& rng)
{
    std::uniform_int_distribution<int> any(0, GridCapacity - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    const int edits = std::uniform_int_distribution<int>(0, 30)(rng);
    for (int k = 0; k < edits; ++k) {
        const int i = any(rng);
        const int j = any(rng);
        const CellRef c = lib.cells[i][j];
        switch (percent(rng) % 4) {
        case 0: c.Fire = c.Fire == 0 ? 1 : 0; break;
        case 1: c.Person = c.Person == 0 ? 1 : 0; break;
        case 2: c.Wall = c.Wall == WallNone ? WallSolid : WallNone; break;
        default: c.Person = static_cast<std::int8_t>(std::uniform_int_distribution<int>(-128, 127)(rng)); break;
        }
        plain.cells[i][j] = Cell(c);
    }
    const int what = percent(rng);
    if (what < 10) {  // the size dialog takes a width and refuses the height
        both.Spans(std::uniform_int_distribution<int>(3, GridCapacity)(rng), both.libIn.SpanRows);
    } else if (what < 15) {  // a new size with a new board
        both.Spans(std::uniform_int_distribution<int>(3, GridCapacity)(rng),
                   std::uniform_int_distribution<int>(3, GridCapacity)(rng));
        NewBoard(lib.cells, lib.next, both.libIn.SpanCols, both.libIn.SpanRows);
        NewBoard(plain.cells, plain.next, both.libIn.SpanCols, both.libIn.SpanRows);
        for (int k = 0; k < 200; ++k) {
            const int i = std::uniform_int_distribution<int>(2, GridCapacity - 3)(rng);
            const int j = std::uniform_int_distribution<int>(2, GridCapacity - 3)(rng);
            lib.cells[i][j].Person = plain.cells[i][j].Person = 1;
        }
    }
    if (percent(rng) < 15) {  // START again: a new field and movement state
        ComputeExitDistance(lib.cells, both.libIn.SpanCols, both.libIn.SpanRows, lib.distance);
        plain.distance = lib.distance;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        lib.random.Seed(seed);
        plain.random.Seed(seed);
        lib.move.Reset();
        plain.move.Reset();
    }
}

TEST(PlainComparison, EditsBetweenGenerationsKeepEveryPhaseOnThePlainRules)
{
    std::mt19937 rng(1222);
    auto lib = std::make_unique<World>();
    auto plain = std::make_unique<World>();
    for (int board = 0; board < 60; ++board) {
        test::RandomBoardShape shape;
        shape.personChance = std::uniform_real_distribution<double>(0.0, 0.7)(rng);
        GenerationInput in = StartOnRandomBoard(*lib, *plain, rng, shape, [] {});
        in.FireLonelyBelow = 1;
        in.FireCrowdAbove = 3;
        in.FireBirthMin = 3;
        in.FireBirthMax = 4;
        in.Snapshot.ExitSeekPercent = std::uniform_int_distribution<int>(0, 1)(rng) * 100;
        in.Snapshot.GroupEffect = board % 3 != 0;
        in.Snapshot.BurnsToDeath = std::uniform_int_distribution<int>(1, 6)(rng);
        Comparison both(*lib, *plain, in, board % 2 == 1);
        both.sixteenRows = board % 4 >= 2;
        both.thirtyTwoRows = board % 4 == 1;
        for (int generation = 0; generation < 25; ++generation) {
            SCOPED_TRACE(::testing::Message() << "board " << board << ", generation " << generation << " ("
                                              << both.libIn.SpanCols << " x " << both.libIn.SpanRows << ")");
            ASSERT_NO_FATAL_FAILURE(both.Generation());
            EditBetweenGenerations(*lib, *plain, both, rng);
        }
    }
}

#ifdef NDEBUG
constexpr int ExampleGenerations = 3000;
#else
constexpr int ExampleGenerations = 300;
#endif

// What a pause allows on an example board, the spans kept: a few cells
// edited as the mouse does, now and then a START with a new field, a reset
// movement state and a new seed.
void EditExampleInAPause(World& lib, World& plain, Comparison& both, std::mt19937& rng)
{
    const int spanCols = both.libIn.SpanCols;
    const int spanRows = both.libIn.SpanRows;
    std::uniform_int_distribution<int> percent(0, 99);
    const int edits = percent(rng) < 70 ? 0 : std::uniform_int_distribution<int>(1, 4)(rng);
    for (int k = 0; k < edits; ++k) {
        const int i = std::uniform_int_distribution<int>(1, spanCols - 2)(rng);
        const int j = std::uniform_int_distribution<int>(1, spanRows - 2)(rng);
        const CellRef c = lib.cells[i][j];
        switch (percent(rng) % 3) {
        case 0: c.Fire = c.Fire == 0 ? 1 : 0; break;
        case 1: c.Person = c.Person == 0 ? 1 : 0; break;
        default: c.Wall = c.Wall == WallNone ? WallSolid : WallNone; break;
        }
        plain.cells[i][j] = Cell(c);
    }
    if (percent(rng) < 3) {
        ComputeExitDistance(lib.cells, spanCols, spanRows, lib.distance);
        plain.distance = lib.distance;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        lib.random.Seed(seed);
        plain.random.Seed(seed);
        lib.move.Reset();
        plain.move.Reset();
    }
}

// The five example boards, each run after run from the board as loaded
// with the window's thresholds and a new seed every 100 generations, the
// people settings varied: each phase against the plain rules, with and
// without edits between generations.
TEST(PlainComparison, ExampleBoardsRunLongOnThePlainRules)
{
    const char* const boards[] = {"corridor-rooms.txt", "hall-narrow-door.txt", "maze.txt", "office-two-exits.txt",
                                  "school-wing.txt"};
    std::mt19937 rng(2312);
    auto lib = std::make_unique<World>();
    auto plain = std::make_unique<World>();
    auto loaded = std::make_unique<World>();
    for (const char* board : boards) {
        Settings settings;
        SetDefaultSettings(settings);
        LoadBoardFile(std::string(FLARVIK_EXAMPLES_DIR) + "/" + board, loaded->cells, loaded->next, settings);
        for (const bool edits : {false, true}) {
            GenerationInput in = ReadGenerationInput(settings, TakeSnapshot(settings));
            Comparison both(*lib, *plain, in, edits);
            for (int generation = 0; generation < ExampleGenerations; ++generation) {
                if (generation % 100 == 0) {
                    *lib = *loaded;
                    ComputeExitDistance(lib->cells, in.SpanCols, in.SpanRows, lib->distance);
                    lib->random.Seed(static_cast<std::uint32_t>(rng()));
                    lib->random.Next();
                    lib->move.Reset();
                    *plain = *lib;
                    both.libIn.Snapshot.ExitSeekPercent = both.plainIn.Snapshot.ExitSeekPercent =
                        std::uniform_int_distribution<int>(0, 4)(rng) * 25;
                    both.libIn.Snapshot.GroupEffect = both.plainIn.Snapshot.GroupEffect = (generation / 100) % 2 == 1;
                    both.sixteenRows = (generation / 100) % 3 == 1;
                    both.thirtyTwoRows = (generation / 100) % 3 == 2;
                }
                SCOPED_TRACE(::testing::Message() << board << (edits ? ", edited" : "") << ", generation "
                                                  << generation);
                ASSERT_NO_FATAL_FAILURE(both.Generation());
                if (edits)
                    EditExampleInAPause(*lib, *plain, both, rng);
            }
        }
    }
}

// Long runs with every kind of edit a pause allows, sizes included.
TEST(PlainComparison, LongRunsWithEditsKeepEveryPhaseOnThePlainRules)
{
    std::mt19937 rng(2313);
    auto lib = std::make_unique<World>();
    auto plain = std::make_unique<World>();
    for (int board = 0; board < 4; ++board) {
        test::RandomBoardShape shape;
        shape.personChance = 0.3;
        GenerationInput in = StartOnRandomBoard(*lib, *plain, rng, shape, [] {});
        in.FireLonelyBelow = 1;
        in.FireCrowdAbove = 3;
        in.FireBirthMin = 3;
        in.FireBirthMax = 4;
        in.Snapshot.ExitSeekPercent = 50;
        in.Snapshot.GroupEffect = board % 2 == 0;
        in.Snapshot.BurnsToDeath = 5;
        Comparison both(*lib, *plain, in, board % 2 == 1);
        for (int generation = 0; generation < ExampleGenerations / 2; ++generation) {
            SCOPED_TRACE(::testing::Message() << "board " << board << ", generation " << generation << " ("
                                              << both.libIn.SpanCols << " x " << both.libIn.SpanRows << ")");
            ASSERT_NO_FATAL_FAILURE(both.Generation());
            EditBetweenGenerations(*lib, *plain, both, rng);
        }
    }
}

}  // namespace
}  // namespace flarvik
