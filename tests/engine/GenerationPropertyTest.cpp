/*
 * Runs 200 random boards for 30 generations each and checks after each generation that no person
 * appeared or vanished without being accounted for. The expected loss is worked out from counts
 * taken just before RunGeneration, so any edit to the board has to come before those counts. One
 * Simulation and one random generator serve all the boards: settings are reset and cells refilled
 * for each, while the draws continue in one sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "board/Regions.h"
#include "engine/Simulation.h"
#include "support/BoardMakers.h"
#include "support/BoardPicture.h"

namespace flarvik {
namespace {

// People standing where nobody moves them: anywhere in the span area but
// on an open interior cell. They vanish in the next generation uncounted.
int UnmovedPeople(const CellGrid& cells, int spanCols, int spanRows)
{
    int n = 0;
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            const Cell& c = cells[i][j];
            const bool moved = InInterior(i, j, spanCols, spanRows) && c.Wall == 0;
            // The && binds tighter than ?:, so this adds 1 for an occupied cell that is a wall or
            // lies off the interior, whatever its burn count.
            n += c.Person != 0 && !moved ? 1 : 0;
        }
    }
    return n;
}

// What mouse editing may do between generations: people and fire on walls
// and the frame, walls drawn over people, people on open interior cells.
void EditBetweenGenerations(Simulation& sim, std::mt19937& rng)
{
    const int spanCols = sim.Settings.SpanCols;
    const int spanRows = sim.Settings.SpanRows;
    // The outermost ring, indices 0 and span - 1, is left out. With the smallest span of 3 the
    // range is the single index 1.
    std::uniform_int_distribution<int> col(1, spanCols - 2);
    std::uniform_int_distribution<int> row(1, spanRows - 2);
    for (int k = 0; k < 6; ++k) {
        // CellRef writes through to the grid, so a const one held by value still edits the cell.
        // Six rounds give two edits of each kind.
        const CellRef c = sim.Cells[col(rng)][row(rng)];
        switch (k % 3) {
        case 0: c.Person = 1; break;
        case 1: c.Fire = 1; break;
        case 2: c.Wall = c.Wall != 0 ? WallNone : WallSolid; break;
        }
    }
}

TEST(GenerationProperty, PeopleAreConservedAndStayInside)
{
    // The fixed seed makes failures repeatable; adding or moving a draw changes every board after
    // it.
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> span(3, 102);
    std::uniform_int_distribution<int> percent(0, 100);
    std::uniform_int_distribution<int> burns(1, 8);
    std::uniform_int_distribution<int> threshold(0, 5);
    auto sim = std::make_unique<Simulation>();
    constexpr int kBoards = 200;
    constexpr int kGenerations = 30;
    for (int board = 0; board < kBoards; ++board) {
        SetDefaultSettings(sim->Settings);
        const int spanCols = span(rng);
        const int spanRows = span(rng);
        sim->Settings.SpanCols = spanCols;
        sim->Settings.SpanRows = spanRows;
        if (board % 4 == 0) {
            sim->Settings.FireLonelyBelow = threshold(rng);
            sim->Settings.FireCrowdAbove = threshold(rng);
            sim->Settings.FireBirthMin = threshold(rng);
            // Gives 2 to 7, while the minimum is 0 to 5, so some boards have a minimum above the
            // maximum and no births.
            sim->Settings.FireBirthMax = threshold(rng) + 2;
        }
        test::FillRandomBoard(sim->Cells, sim->NextCells, spanCols, spanRows, rng);
        RunSnapshot snap;
        snap.BurnsToDeath = burns(rng);
        snap.ExitSeekPercent = percent(rng);
        snap.GroupEffect = board % 2 == 1;
        StartRun(*sim, snap, static_cast<std::uint32_t>(rng()));

        Totals totals;
        for (int g = 0; g < kGenerations; ++g) {
            SCOPED_TRACE(testing::Message() << "board " << board << " (" << spanCols << "x"
                                            << spanRows << ") generation " << g);
            if (g % 10 == 9) {
                EditBetweenGenerations(*sim, rng);
            }
            const int before = test::CountPeople(sim->Cells, spanCols, spanRows);
            const int unmoved = UnmovedPeople(sim->Cells, spanCols, spanRows);
            const Totals was = totals;
            RunGeneration(*sim, totals);
            const int after = test::CountPeople(sim->Cells, spanCols, spanRows);

            ASSERT_EQ(totals.People, after);
            // Dead, Crushed and Rescued add up over the run, hence the differences; People is the
            // current count. For example, 10 before = 7 after + 1 dead + 0 crushed + 1 rescued + 1
            // on a wall.
            ASSERT_EQ(before, after + (totals.Dead - was.Dead) + (totals.Crushed - was.Crushed) +
                                  (totals.Rescued - was.Rescued) + unmoved);
            for (int i = 0; i < spanCols; ++i) {
                for (int j = 0; j < spanRows; ++j) {
                    const Cell& c = sim->Cells[i][j];
                    const bool openInterior =
                        InInterior(i, j, spanCols, spanRows) && c.Wall == WallNone;
                    if (c.Person != 0) {
                        ASSERT_TRUE(openInterior) << "person on [" << i << "][" << j << "]";
                        ASSERT_GT(c.Person, 0);
                        // A counter equal to BurnsToDeath is still alive: with a limit of 3, a 3
                        // may remain but a 4 may not.
                        ASSERT_LE(c.Person, snap.BurnsToDeath);
                    }
                    // Interior walls are exempt, since a wall drawn over a burning cell can go on
                    // showing fire from NextCells.
                    if (!InInterior(i, j, spanCols, spanRows)) {
                        ASSERT_EQ(c.Fire, 0) << "fire on [" << i << "][" << j << "]";
                    }
                }
            }
        }
        // Nothing outside the span area was touched.
        for (int i = 0; i < GridCapacity; ++i) {
            for (int j = 0; j < GridCapacity; ++j) {
                // The test relies on FillRandomBoard leaving Person 3 and Fire 1 out here; being
                // nonzero, they would also reveal a stray clear.
                if (i >= spanCols || j >= spanRows) {
                    ASSERT_EQ(sim->Cells[i][j].Person, 3) << "[" << i << "][" << j << "]";
                    ASSERT_EQ(sim->Cells[i][j].Fire, 1) << "[" << i << "][" << j << "]";
                }
            }
        }
    }
}

}  // namespace
}  // namespace flarvik
