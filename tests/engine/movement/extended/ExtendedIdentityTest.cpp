// Who is who in the extended movement: every person keeps an identity for
// the run, told through the movement interface with where it stands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "movement/extended/ExtendedRooms.h"
#include "support/BoardPicture.h"

namespace flarvik::test {
namespace {

// (id, col, row) of every person the movement tells of, in its order.
class Listing final : public PersonVisitor {
public:
    void Person(std::int32_t id, int col, int row) override { seen.emplace_back(id, col, row); }
    std::vector<std::tuple<std::int32_t, int, int>> seen;
};

Listing Persons(Simulation& sim)
{
    Listing listing;
    sim.Movement.Current().VisitPersons(sim.Cells, listing);
    return listing;
}

const Picture Corridor = {
    "##########",  //
    "#P..P....>",  //
    "#.P......>",  //
    "#...P....>",  //
    "##########",  //
};

Picture WithExits(Picture picture)
{
    for (auto& row : picture)
        for (char& c : row)
            c = c == '>' ? '.' : c;
    return picture;
}

TEST(ExtendedIdentity, ThePeopleOfTheStartAreNumberedRowAfterRowAndKeepTheirNumbers)
{
    auto sim = MakeSimulation(WithExits(Corridor));
    UseMovementModel(*sim, ExtendedSetting());
    StartRun(*sim, TakeSnapshot(sim->Settings), 5u);
    // Cells[c + 1][r + 1] is character c of row r.
    using Seen = std::vector<std::tuple<std::int32_t, int, int>>;
    EXPECT_EQ(Persons(*sim).seen, (Seen{{1, 2, 2}, {2, 5, 2}, {3, 3, 3}, {4, 5, 4}}));
    std::map<std::int32_t, std::pair<int, int>> last;
    for (const auto& [id, col, row] : Persons(*sim).seen)
        last[id] = {col, row};
    Totals totals;
    for (int g = 1; g <= 30; ++g) {
        RunGeneration(*sim, totals);
        std::set<std::int32_t> ids;
        for (const auto& [id, col, row] : Persons(*sim).seen) {
            SCOPED_TRACE(g);
            EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
            ASSERT_TRUE(last.count(id)) << "new: " << id;
            // A person moves at most one cell a generation.
            EXPECT_LE(std::abs(col - last[id].first), 1);
            EXPECT_LE(std::abs(row - last[id].second), 1);
            last[id] = {col, row};
        }
        EXPECT_EQ(static_cast<int>(ids.size()), totals.People);
    }
    EXPECT_EQ(totals.Rescued, 4);
    EXPECT_TRUE(Persons(*sim).seen.empty());
}

TEST(ExtendedIdentity, APersonDrawnDuringTheRunIsGivenTheNextNumber)
{
    auto sim = MakeSimulation(WithExits(Corridor));
    UseMovementModel(*sim, ExtendedSetting());
    StartRun(*sim, TakeSnapshot(sim->Settings), 5u);
    Totals totals;
    RunGeneration(*sim, totals);
    // The start cell of person 1 is empty now (it walked on); a person drawn
    // there, where a record of person 1 was left, is somebody new.
    ASSERT_EQ(sim->Cells[2][2].Person, 0);
    sim->Cells[2][2].Person = 1;
    Listing before = Persons(*sim);
    RunGeneration(*sim, totals);
    std::set<std::int32_t> ids;
    for (const auto& [id, col, row] : Persons(*sim).seen)
        EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
    EXPECT_EQ(ids, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(before.seen.size(), 4u);  // not known before its first generation
}

TEST(ExtendedIdentity, TheClassicMovementTellsOfNobody)
{
    auto sim = MakeSimulation(WithExits(Corridor));
    StartRun(*sim, TakeSnapshot(sim->Settings), 5u);
    EXPECT_FALSE(sim->Movement.Setting().Model->TracksPersons);
    EXPECT_TRUE(Persons(*sim).seen.empty());
    UseMovementModel(*sim, ExtendedSetting());
    EXPECT_TRUE(sim->Movement.Setting().Model->TracksPersons);
}

}  // namespace
}  // namespace flarvik::test
