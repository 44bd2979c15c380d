// People and fire placed at random in an area: the number asked for (or
// what the free cells allow), only free interior cells of the area, and the
// same places for the same seed.
#include <gtest/gtest.h>

#include "editing/AreaPlacement.h"
#include "EditingBoards.h"

using namespace flarvik;
using namespace flarvik::test;
using namespace flarvik::editing;

namespace {

const Picture Rooms = {"##########", "#....#...#", "#.F..#...#", "#..P.#...#", "#....#...#", "##########"};

int Count(const Picture& p, char ch)
{
    int n = 0;
    for (const std::string& row : p)
        n += static_cast<int>(std::count(row.begin(), row.end(), ch));
    return n;
}

TEST(PlacePeople, OnFreeCellsOfTheAreaOnly)
{
    const CellArea leftRoom{0, 0, 5, 5};  // frame and wall included
    struct Case {
        int asked, placed;
    };
    for (const Case k : {Case{5, 5}, Case{14, 14}, Case{100, 14}, Case{0, 0}, Case{-3, 0}}) {
        auto sim = MakeSimulation(Rooms);
        EXPECT_EQ(FreeCells(BoardOf(*sim), leftRoom), 14);
        EXPECT_EQ(PlacePeople(BoardOf(*sim), leftRoom, k.asked, 7), k.placed) << k.asked;
        const Picture after = Drawn(*sim);
        EXPECT_EQ(Count(after, 'P'), k.placed + 1) << k.asked;
        EXPECT_EQ(Count(after, 'F'), 1) << "nobody put into fire";
        EXPECT_EQ(Count(after, '@'), 0);
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(after[r].substr(5), Rooms[r].substr(5)) << "outside the area";
    }
}

TEST(PlacePeople, InsideTheBuildingOnly)
{
    // An L-shaped flat as imports used to leave it: the missing corner open
    // floor with exits along the frame, a door of two cells into it.
    const Picture l = {
        "##############", "#............#", "#............#", "#............#", "#.....#..#####",
        "#.....#.......", "#.....#.......", "#.....#.......", "#.....#.......", "##..###.......",
    };
    auto sim = MakeSimulation(l);
    const Board b = BoardOf(*sim);
    const int inside = 12 * 3 + (5 + 2) + 5 * 4;  // the interior's rows 1-3, 4 with the door, and 5-8
    EXPECT_EQ(FreeCells(b, b.Interior()), inside);
    EXPECT_EQ(PlacePeople(b, b.Interior(), 100, 1), inside);
    const Picture after = Drawn(*sim);
    for (int r = 5; r < 10; ++r)
        EXPECT_EQ(after[r].substr(7), l[r].substr(7)) << "nobody outside, row " << r;
    EXPECT_EQ(after[4].substr(7, 2), "PP") << "the door is inside";
    EXPECT_EQ(PeopleForDensity(b, {7, 5, 12, 8}, 100), 0);
}

TEST(PlacePeople, TheSeedDecidesThePlaces)
{
    const auto placed = [](std::uint32_t seed) {
        auto sim = MakeSimulation(Rooms);
        PlacePeople(BoardOf(*sim), BoardOf(*sim).Interior(), 6, seed);
        return Drawn(*sim);
    };
    EXPECT_EQ(placed(3), placed(3));
    EXPECT_NE(placed(3), placed(4));
    // Pinned: the places of a seed stay those of every earlier version.
    EXPECT_EQ(placed(1), (Picture{"##########", "#P.P.#PP.#", "#.F..#PP.#", "#..P.#...#", "#....#...#",
                                  "##########"}));
}

TEST(PlacePeople, DensityCountsFreeCells)
{
    auto sim = MakeSimulation(Rooms);
    const Board b = BoardOf(*sim);
    EXPECT_EQ(PeopleForDensity(b, b.Interior(), 50), 13);  // 26 free cells
    EXPECT_EQ(PeopleForDensity(b, b.Interior(), 12.5), 3);
    EXPECT_EQ(PeopleForDensity(b, b.Interior(), 250), 26);
}

TEST(PlaceFire, OneCellWithoutWallOrFire)
{
    auto sim = MakeSimulation(Rooms);
    const Board b = BoardOf(*sim);
    ASSERT_TRUE(PlaceFireAtRandom(b, {6, 1, 8, 4}, 5));
    const Picture after = Drawn(*sim);
    EXPECT_EQ(Count(after, 'F'), 2);
    int inRight = 0;
    for (int r = 1; r <= 4; ++r)
        inRight += static_cast<int>(std::count(after[r].begin() + 6, after[r].begin() + 9, 'F'));
    EXPECT_EQ(inRight, 1);

    auto walled = MakeSimulation({"####", "#F##", "####"});
    EXPECT_FALSE(PlaceFireAtRandom(BoardOf(*walled), BoardOf(*walled).Interior(), 1));
}

}  // namespace
