// The building's outline on boards drawn as text: floor reached from
// beyond the frame through an opening wider than a door is outside, a door
// keeps what lies behind it inside, and notches in a wall's outer face lead
// nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/BuildingOutline.h"

using namespace flarvik::editing;

namespace {

using Drawing = std::vector<std::string>;

// '#' wall, '.' floor; the answer draws outside floor as 'o'.
Drawing Outside(const Drawing& rows, int maxDoor)
{
    FloorPlan plan{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows)
        for (const char ch : row)
            plan.floor.push_back(ch == '.' ? 1 : 0);
    const std::vector<std::uint8_t> outside = OutsideFloor(plan, maxDoor);
    Drawing out = rows;
    for (int r = 0; r < plan.rows; ++r)
        for (int c = 0; c < plan.cols; ++c)
            if (outside[plan.Index(c, r)] != 0)
                out[r][c] = 'o';
    return out;
}

TEST(BuildingOutline, TheMissingCornerOfAnLIsOutside)
{
    // As the import left such plans: the corner's floor open to the frame,
    // a door of two cells from the building into it.
    // clang-format off
    const Drawing l = {
        "##############",
        "#............#",
        "#............#",
        "#............#",
        "#.....#..#####",
        "#.....#.......",
        "#.....#.......",
        "#.....#.......",
        "#.....#.......",
        "##..###.......",
    };
    // clang-format on
    EXPECT_EQ(Outside(l, 3), (Drawing{
                                 "##############",
                                 "#............#",
                                 "#............#",
                                 "#............#",
                                 "#.....#..#####",
                                 "#.....#ooooooo",
                                 "#.....#ooooooo",
                                 "#.....#ooooooo",
                                 "#.....#ooooooo",
                                 "##..###ooooooo",
                             }));
    // The corner is open on two sides, enclosed by no wall: outside however
    // wide a door may be.
    EXPECT_EQ(Outside(l, 50), Outside(l, 3));
}

TEST(BuildingOutline, AnOpeningUpToTheWidestDoorIsADoor)
{
    const auto room = [](int door) {
        Drawing rows(9, "#" + std::string(10, '.') + "#");
        rows.front() = std::string(12, '#');
        rows.back() = "#" + std::string(door, '.') + std::string(11 - door, '#');
        return rows;
    };
    EXPECT_EQ(Outside(room(4), 4), room(4));
    const Drawing wide = Outside(room(5), 4);
    EXPECT_EQ(wide[4], "#oooooooooo#") << "all the room is outside";
    EXPECT_EQ(Outside(room(5), 5), room(5));
    // A board without any opening has no outside, whatever the door.
    EXPECT_EQ(Outside(room(0), 1), room(0));
}

TEST(BuildingOutline, NotchesInTheOuterFaceLeadNowhere)
{
    // The ground in front of a thick wall with two notches: one cell deep
    // (outside), and a recess with a door at its back (inside: it leads on).
    // clang-format off
    const Drawing rows = {
        "##########",
        "#........#",
        "#........#",
        "###.######",
        "#.#..#####",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    };
    // clang-format on
    EXPECT_EQ(Outside(rows, 3), (Drawing{
                                    "##########",
                                    "#........#",
                                    "#........#",
                                    "###.######",
                                    "#o#..#####",
                                    "oooooooooo",
                                    "oooooooooo",
                                    "oooooooooo",
                                    "oooooooooo",
                                    "oooooooooo",
                                }));
}

}  // namespace
