// The undo history: steps recorded on change only, undo and redo, the redo
// dropped by a new change, changes recorded late, and the bound on memory.
#include <gtest/gtest.h>

#include "editing/EditHistory.h"
#include "EditingBoards.h"

using namespace flarvik;
using namespace flarvik::test;
using editing::EditHistory;

namespace {

const Picture Empty = {"#####", "#...#", "#...#", "#####"};

struct HistoryTest : ::testing::Test {
    std::unique_ptr<Simulation> sim = MakeSimulation(Empty);
    EditHistory history;

    void SetUp() override { Record(); }
    bool Record() { return history.Record(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows); }
    void Set(int c, int r, char ch) { DrawCell(sim->Cells[c + 1][r + 1], ch); }
    // Puts the board returned on the simulation as the window does.
    bool Put(const editing::BoardSnapshot* s)
    {
        if (s == nullptr)
            return false;
        sim->Settings.SpanCols = s->cols + 2;
        sim->Settings.SpanRows = s->rows + 2;
        NewBoard(sim->Cells, sim->NextCells, sim->Settings.SpanCols, sim->Settings.SpanRows);
        editing::PlaceSnapshot(*s, sim->Cells);
        return true;
    }
    bool Undo() { return Put(history.Undo(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows)); }
    bool Redo() { return Put(history.Redo(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows)); }
};

TEST_F(HistoryTest, StepsAreChangesWalkedBackAndForth)
{
    EXPECT_FALSE(Record()) << "an unchanged board is no step";
    Set(1, 1, 'P');
    EXPECT_TRUE(Record());
    EXPECT_FALSE(Record());
    Set(2, 1, 'F');
    Set(3, 2, '2');  // a burned person keeps the burn through undo and redo
    Set(0, 0, 'H');
    EXPECT_TRUE(Record());
    const Picture last = {"H####", "#PF.#", "#..2#", "#####"};
    ASSERT_EQ(Drawn(*sim), last);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Drawn(*sim), (Picture{"#####", "#P..#", "#...#", "#####"}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Drawn(*sim), Empty);
    EXPECT_FALSE(Undo()) << "nothing before the first board";
    ASSERT_TRUE(Redo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Drawn(*sim), last);
    EXPECT_FALSE(Redo());

    // A change after an undo drops what could have been redone.
    ASSERT_TRUE(Undo());
    Set(3, 1, '#');
    EXPECT_FALSE(Redo()) << "the change is a step of its own; nothing to redo";
    EXPECT_EQ(Drawn(*sim), (Picture{"#####", "#P.##", "#...#", "#####"}));
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Drawn(*sim), Empty);
}

TEST_F(HistoryTest, ChangesNotYetRecordedAreAStepOfTheirOwn)
{
    // The board as a run starts is recorded; the run then changes it.
    Set(1, 1, 'P');
    Record();
    Set(1, 1, '.');
    Set(2, 2, 'F');
    const EditHistory& h = history;
    EXPECT_TRUE(h.CanUndo(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows));
    EXPECT_FALSE(h.CanRedo(sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Drawn(*sim), (Picture{"#####", "#P..#", "#...#", "#####"})) << "back to the board at the start";
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Drawn(*sim), (Picture{"#####", "#...#", "#.F.#", "#####"})) << "and forward to the board after it";
}

TEST_F(HistoryTest, ANewSizeIsAStep)
{
    sim->Settings.SpanCols = 9;
    NewBoard(sim->Cells, sim->NextCells, 9, sim->Settings.SpanRows);
    EXPECT_TRUE(Record());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(sim->Settings.SpanCols, 7);
    EXPECT_EQ(Drawn(*sim), Empty);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(sim->Settings.SpanCols, 9);
}

TEST_F(HistoryTest, KeepsTheNewestStepsUpToItsCapacity)
{
    const int changes = static_cast<int>(EditHistory::DefaultCapacity) + 50;
    ASSERT_GE(EditHistory::DefaultCapacity, 200u);
    for (int k = 0; k < changes; ++k) {
        Set(1 + k % 3, 1 + (k / 3) % 2, k % 2 == 0 ? 'F' : '.');
        Set(1, 2, static_cast<char>('1' + k % 9));
        ASSERT_TRUE(Record());
    }
    EXPECT_EQ(history.Steps(), EditHistory::DefaultCapacity);
    int undone = 0;
    while (Undo())
        ++undone;
    EXPECT_EQ(undone, static_cast<int>(EditHistory::DefaultCapacity) - 1);
    // The oldest kept is the board after change number `changes - capacity`.
    const int k = changes - static_cast<int>(EditHistory::DefaultCapacity);
    EXPECT_EQ(sim->Cells[2][3].Person, 1 + k % 9);
}

}  // namespace
