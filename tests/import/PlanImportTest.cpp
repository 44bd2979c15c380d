// Pictures drawn in the test turned into boards: the building cut out of
// the picture, thin and thick walls, openings in the outer wall as exits,
// the sizes chosen and refused, the threshold and light-on-dark plans.
#include <gtest/gtest.h>

#include <QPainter>

#include "import/PlanImport.h"

using namespace flarvik::plan;

namespace {

std::vector<std::string> Rows(const ImportedPlan& plan)
{
    std::vector<std::string> rows;
    for (int r = 0; r < plan.board.rows; ++r) {
        std::string row;
        for (int c = 0; c < plan.board.cols; ++c)
            row += plan.board.cell[c][r] == '1' ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A room of 60 x 40 pixels with a 2-pixel outer wall in a white margin, a
// 2-pixel inner wall at x = 30 with a door, and a gap in the bottom wall.
QImage Room(QColor ink = Qt::black, QColor paper = Qt::white)
{
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(paper);
    QPainter p(&picture);
    const auto box = [&](int x, int y, int w, int h) { p.fillRect(x, y, w, h, ink); };
    box(20, 20, 60, 2);   // top
    box(20, 58, 60, 2);   // bottom
    box(20, 20, 2, 40);   // left
    box(78, 20, 2, 40);   // right
    box(50, 20, 2, 14);   // inner wall, a door of two cells
    box(50, 44, 2, 16);
    p.fillRect(30, 58, 10, 2, paper);  // opening in the bottom wall
    return picture;
}

TEST(PlanImport, CutsOutTheBuildingAndFindsItsExits)
{
    ImportedPlan plan;
    std::string error;
    ImportOptions options;
    options.width = 12;  // 5 pixels a cell
    ASSERT_TRUE(ImportPicture(Room(), options, plan, error)) << error;
    EXPECT_EQ(Rows(plan), (std::vector<std::string>{
                              "############",
                              "#.....#....#",
                              "#.....#....#",
                              "#..........#",
                              "#..........#",
                              "#.....#....#",
                              "#.....#....#",
                              "##..########",
                          }));
    EXPECT_EQ(plan.exits, 1);
    EXPECT_EQ(plan.exitCells, 2);
    EXPECT_EQ(plan.walls, 12 * 8 - 6 * 5 - 6 * 4 - 2 - 2);
    EXPECT_EQ(Describe(plan), "12 x 8 cells, 38 walls, 1 exit (2 cells)");

    options.autoExits = false;
    ASSERT_TRUE(ImportPicture(Room(), options, plan, error));
    EXPECT_EQ(Rows(plan).back(), "############");
    EXPECT_EQ(plan.exits, 0);
}

TEST(PlanImport, LightLinesOnDarkAndTheThreshold)
{
    ImportOptions options;
    options.width = 12;
    ImportedPlan normal, inverted;
    std::string error;
    ASSERT_TRUE(ImportPicture(Room(), options, normal, error));
    options.invert = true;
    ASSERT_TRUE(ImportPicture(Room(Qt::white, Qt::black), options, inverted, error)) << error;
    EXPECT_EQ(Rows(inverted), Rows(normal));

    // Grey lines are walls below the threshold only.
    options.invert = false;
    const QImage grey = Room(QColor(150, 150, 150));
    EXPECT_FALSE(ImportPicture(grey, options, normal, error));
    EXPECT_EQ(error, "the picture shows no wall: no pixel is darker than grey 128");
    options.threshold = 160;
    ASSERT_TRUE(ImportPicture(grey, options, inverted, error));
    EXPECT_EQ(Rows(inverted), Rows(normal));
}

TEST(PlanImport, SizesChosenAndRefused)
{
    struct Case {
        int width;
        double cellSize, pxPerMetre;
        int cols, rows;  // 0: refused with `error`
        const char* error;
    };
    // The building is 60 x 40 pixels.
    const Case cases[] = {
        {0, 0, 0, 60, 40, ""},  // a cell per pixel when it fits
        {30, 0, 0, 30, 20, ""},
        {0, 0.5, 10, 12, 8, ""},  // 5 pixels a cell
        {0, 0.7, 10, 9, 6, ""},   // the last cells cover what is left
        {0, 0.05, 10, 120, 80,
         "the plan needs 120 x 80 cells of 0.05 m; at most 100 x 100 fit, with cells of at least 0.06 m"},
        {0, 2, 10, 0, 0, "the plan gives a board of 3 x 2 cells; at least 3 x 3 are needed"},
        // Far more cells than an int holds, counted without overflow.
        {0, 1e-9, 1, 0, 0,
         "the plan needs 60000000000 x 40000000000 cells of 1e-09 m; at most 100 x 100 fit, with cells of at least "
         "0.60 m"},
        {0, 1e300, 1e300, 0, 0, "the plan gives a board of 0 x 0 cells; at least 3 x 3 are needed"},
    };
    for (const Case& k : cases) {
        ImportOptions options;
        options.maxDoor = 100;  // the opening of 10 pixels is a door at every size
        options.width = k.width;
        options.cellSize = k.cellSize;
        options.pxPerMetre = k.pxPerMetre;
        ImportedPlan plan;
        std::string error;
        const bool made = ImportPicture(Room(), options, plan, error);
        if (*k.error == '\0') {
            ASSERT_TRUE(made) << error;
            EXPECT_EQ(plan.board.cols, k.cols);
            EXPECT_EQ(plan.board.rows, k.rows);
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(error, k.error);
        }
    }

    // A tall picture is fitted by its height; a width that needs too many rows is refused.
    QImage tall(30, 400, QImage::Format_RGB32);
    tall.fill(Qt::black);
    ImportedPlan plan;
    std::string error;
    ASSERT_TRUE(ImportPicture(tall, {}, plan, error));
    EXPECT_EQ(plan.board.rows, 100);
    EXPECT_EQ(plan.board.cols, 8);
    ImportOptions wide;
    wide.width = 20;
    EXPECT_FALSE(ImportPicture(tall, wide, plan, error));
    EXPECT_EQ(error, "a width of 20 cells needs 267 rows; at most 100 x 100 fit, with a width of at most 7");
}

}  // namespace

namespace {

// An L-shaped flat of 15 x 11 m at 50 pixels a metre, walls 0.2 m thick,
// without its bottom right corner of 6 x 5 m: a front door of 1 m on the
// bottom side, which lies on the frame, and a garden door of 1 m in the
// wall of the missing corner, away from the frame.
QImage LShapedFlat()
{
    QImage picture(790, 590, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    const auto wall = [&](double x, double y, double w, double h) {
        p.fillRect(QRectF(20 + x * 50, 20 + y * 50, w * 50, h * 50), Qt::black);
    };
    wall(0, 0, 15, 0.2);      // top
    wall(0, 0, 0.2, 11);      // left
    wall(14.8, 0, 0.2, 6.2);  // right, down to the corner
    wall(0, 10.8, 3, 0.2);    // bottom, with the front door at 3..4 m
    wall(4, 10.8, 5.2, 0.2);
    wall(9, 6, 0.2, 5);  // the corner's left side
    wall(9, 6, 2, 0.2);  // the corner's top, with the garden door at 11..12 m
    wall(12, 6, 3, 0.2);
    wall(6, 0, 0.2, 4);  // a room, open below
    return picture;
}

}  // namespace

TEST(PlanImport, AnLShapedFlatHasItsTwoDoorsAsExitsAndNoFloorOutside)
{
    ImportOptions options;
    options.cellSize = 0.5;
    options.pxPerMetre = 50;
    ImportedPlan plan;
    std::string error;
    ASSERT_TRUE(ImportPicture(LShapedFlat(), options, plan, error)) << error;
    // The missing corner is wall; the garden door's passage runs along the
    // corner's wall to the right side of the frame.
    // clang-format off
    EXPECT_EQ(Rows(plan), (std::vector<std::string>{
        "##############################",
        "#...........#................#",
        "#...........#................#",
        "#...........#................#",
        "#...........#................#",
        "#...........#................#",
        "#...........#................#",
        "#...........#................#",
        "#............................#",
        "#............................#",
        "#............................#",
        "#............................#",
        "#.................####..######",
        "#.................####........",
        "#.................####........",
        "#.................############",
        "#.................############",
        "#.................############",
        "#.................############",
        "#.................############",
        "#.................############",
        "######..######################",
    }));
    // clang-format on
    EXPECT_EQ(plan.exits, 2);
    EXPECT_EQ(plan.exitCells, 4);
    // The corner's 12 x 10 cells less its walls (19 and a frame corner), the door's 2 and the passage's 16.
    EXPECT_EQ(plan.outsideCells, 120 - 20 - 2 - 16);
    EXPECT_EQ(plan.ledDoors, 1);
    EXPECT_EQ(plan.passageCells, 16);
    EXPECT_EQ(plan.Place(25, 17), PlanPlace::Outside);
    EXPECT_EQ(plan.Place(25, 13), PlanPlace::Passage);
    EXPECT_EQ(plan.Place(5, 17), PlanPlace::Building);
    EXPECT_EQ(Describe(plan), "30 x 22 cells, 186 walls, 2 exits (4 cells), 82 cells outside the building walled, "
                              "1 door led to the frame (16 cells)");

    // Without exits the outside is walled all the same, and no passage is made.
    options.autoExits = false;
    ImportedPlan closed;
    ASSERT_TRUE(ImportPicture(LShapedFlat(), options, closed, error));
    EXPECT_EQ(closed.exits, 0);
    EXPECT_EQ(closed.ledDoors, 0);
    EXPECT_EQ(closed.outsideCells, 82 + 16);
    EXPECT_EQ(Rows(closed)[13], "#.................############");
}

// A room of 20 x 12 pixels drawn a pixel a cell, with an opening of `door`
// cells in its bottom wall.
QImage RoomWithDoor(int door)
{
    QImage picture(20, 12, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.fillRect(1, 1, 18, 10, Qt::white);
    p.fillRect(3, 11, door, 1, Qt::white);
    return picture;
}

TEST(PlanImport, AnOpeningIsADoorUpToTheWidestDoor)
{
    struct Case {
        int door;
        double maxDoor;  // cells: no scale
        const char* error;
    };
    const Case cases[] = {
        {6, 0, ""},  // the default: 6 cells
        {7, 0,
         "all the floor is outside the building: every opening of its outline is wider than a door of 6 cells; "
         "--max-door 7 keeps a building"},
        {7, 7, ""},
        {1, 1, ""},
        {2, 1.5,
         "all the floor is outside the building: every opening of its outline is wider than a door of 1 "
         "cell; --max-door 2 keeps a building"},
    };
    for (const Case& k : cases) {
        ImportOptions options;
        options.maxDoor = k.maxDoor;
        ImportedPlan plan;
        std::string error;
        const bool made = ImportPicture(RoomWithDoor(k.door), options, plan, error);
        EXPECT_EQ(error, k.error) << k.door;
        if (*k.error == '\0' && made) {
            EXPECT_EQ(plan.exits, 1) << k.door;
            EXPECT_EQ(plan.exitCells, k.door) << k.door;
            EXPECT_EQ(plan.outsideCells, 0) << k.door;
        }
    }

    // With a scale the widest door is in metres: 3 m by default.
    ImportOptions scaled;
    scaled.cellSize = 0.5;
    scaled.pxPerMetre = 2;  // a pixel a cell
    ImportedPlan plan;
    std::string error;
    EXPECT_TRUE(ImportPicture(RoomWithDoor(6), scaled, plan, error)) << error;
    EXPECT_FALSE(ImportPicture(RoomWithDoor(7), scaled, plan, error));
    EXPECT_EQ(error, "all the floor is outside the building: every opening of its outline is wider than a door of "
                     "3 m; --max-door 3.5 keeps a building");
    scaled.maxDoor = 3.5;
    EXPECT_TRUE(ImportPicture(RoomWithDoor(7), scaled, plan, error)) << error;
}

TEST(PlanImport, TheGroundAroundTheBuildingIsWalled)
{
    // A mark far from the room (a scale bar, a label) widens the extent:
    // the paper between is ground, walled, never exits.
    QImage picture = Room();
    picture.setPixelColor(98, 78, Qt::black);
    ImportOptions options;
    options.width = 16;  // 5 pixels a cell, the room at the top left
    ImportedPlan plan;
    std::string error;
    ASSERT_TRUE(ImportPicture(picture, options, plan, error)) << error;
    EXPECT_EQ(plan.exits, 1);
    EXPECT_EQ(plan.exitCells, 0 + 2) << Describe(plan);
    EXPECT_GT(plan.outsideCells, 0);
}
