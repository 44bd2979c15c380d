// The report's maps paint in the one scale the window's map uses.

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "report/Report.h"

#include "files/TempDir.h"
#include "paint/MapScale.h"
#include "report/BoardMap.h"
#include "report/ReportPlan.h"
#include "study/StudyRecord.h"
#include "study/StudyFolderReader.h"
#include "report/support/SyntheticStudy.h"

namespace flarvik::testing {
namespace {

// Draws each occupancy map into an image of its own, reads back the middle pixel of the inner
// cells, and compares it with paint::MapColour called directly. A map painted with another colour
// scale, or with another maximum, fails cell by cell.
TEST(ReportMap, CellsInTheSharedScale)
{
    TempDir temp;
    const std::string dir = (temp.Path() / "study").string();
    WriteSyntheticStudy(dir, SyntheticStudy{});
    const Study study = ReadStudyFolder(dir);
    int maps = 0;
    for (const report::Picture& picture : report::PlanPictures(study)) {
        if (picture.kind != report::PictureKind::Map || picture.layer != report::MapLayer::Occupancy)
            continue;
        ++maps;
        QImage image(picture.width, picture.height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is painted on it.
        image.fill(Qt::white);
        {
            // The inner block destroys the painter, which ends the painting, before any pixel is
            // read.
            QPainter painter(&image);
            report::PaintBoardMap(painter, study, picture);
        }
        const int cols = study.Info.Cols;
        const int rows = study.Info.Rows;
        // Repeats the layout the painted map must have: 170 pixels of width and 70 of height are
        // not cells, and a cell is a square of 1 to 40 pixels. A 900 by 600 picture of 20 by 10
        // cells gives min(730 / 20, 530 / 10) = 36. If the painter's margins change, this line and
        // the offsets 16 and 44 below must follow.
        const int cell = std::clamp(std::min((picture.width - 170) / cols, (picture.height - 70) / rows), 1, 40);
        std::int64_t most = 0;
        // The maximum runs over the whole board, edge cells included, although the edge is not
        // compared below. If the busiest cell lay on the edge and were left out, all the expected
        // colours would shift.
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                most = std::max(most, study.Map(picture.setting, c, r).Occupancy);
        int checked = 0;
        for (int c = 1; c < cols - 1; ++c)
            for (int r = 1; r < rows - 1; ++r) {
                const std::int64_t v = study.Map(picture.setting, c, r).Occupancy;
                if (v == 0 || study.Board.cell[std::size_t(c)][std::size_t(r)] == '1')
                    continue;
                // With cells of 36 pixels, column 2 is read at x = 16 + 72 + 18 = 106, the middle
                // of the cell and clear of its borders.
                const QColor shown = image.pixelColor(16 + c * cell + cell / 2, 44 + r * cell + cell / 2);
                EXPECT_EQ(shown.name(), paint::MapColour(v, most).name()) << c << "," << r;
                ++checked;
            }
        // Cells with no occupancy and cells marked '1' are skipped, so without this floor a nearly
        // empty map would pass with hardly a comparison made.
        EXPECT_GT(checked, 10);
    }
    EXPECT_GT(maps, 0);
}

}  // namespace
}  // namespace flarvik::testing

namespace flarvik::testing {
namespace {

// A sweep of the group effect: its axis says "wyłączony" and "włączony",
// with no ticks between or beside the two values.
TEST(ReportSweepChart, OnOffSettingAsCategories)
{
    TempDir temp;
    const std::filesystem::path dir = temp.Path() / "group";
    SyntheticStudy shape;
    shape.sweep = {SyntheticSweep{"group", {0, 1}}};
    WriteSyntheticStudy(dir.string(), shape);
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir.string(), error)) << error;
    int sweepCharts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "report")) {
        if (entry.path().extension() != ".svg" || entry.path().stem().string().find("sweep") == std::string::npos)
            continue;
        ++sweepCharts;
        const std::string svg = ReadBytes(entry.path().string());
        EXPECT_NE(svg.find("wyłączony"), std::string::npos) << entry.path();
        EXPECT_NE(svg.find("włączony"), std::string::npos) << entry.path();
        // No setting values between or beside the two, and numbers with commas.
        EXPECT_EQ(svg.find(">-0.5<"), std::string::npos) << entry.path();
        EXPECT_EQ(svg.find(">-0,5<"), std::string::npos) << entry.path();
        // Catches text that ends in .5 just before a tag, whatever digits come first, such as 12.5
        // on the value axis.
        EXPECT_EQ(svg.find(".5<"), std::string::npos) << entry.path();
        // The other axis keeps its numbers: titles alone are a handful of texts.
        std::size_t texts = 0;
        // Each search starts one character past the last hit, so it moves on and ends at npos.
        for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1))
            ++texts;
        EXPECT_GT(texts, 8u) << entry.path();
    }
    // The loop checks nothing if no file name contains "sweep", so at least one such chart is
    // required.
    EXPECT_GT(sweepCharts, 0);
}

}  // namespace
}  // namespace flarvik::testing
