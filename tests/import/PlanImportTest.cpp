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
    };
    for (const Case& k : cases) {
        ImportOptions options;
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
