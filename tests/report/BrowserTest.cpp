// The report page in a real browser: headless Chromium opens report.html
// from the disk, without any network, and takes a screenshot; the charts
// and maps must be drawn in it, not blank or broken images.

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/TempDir.h"
#include "report/Report.h"
#include "report/support/SyntheticStudy.h"

namespace flarvik::testing {
namespace {

// Pixels within a small distance of a colour, counted over the whole screenshot.
int PixelsNear(const QImage& image, QRgb colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qRed(line[x]) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(line[x]) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(line[x]) - qBlue(colour)) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Rows of the screenshot that hold something besides the white page.
int RowsWithInk(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 200) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(Browser, ChartsAreDrawnInChromium)
{
    TempDir temp;
    std::filesystem::path work = temp.Path();
    if (const char* keep = std::getenv("FLARVIK_REPORT_KEEP")) {
        work = keep;  // keeps the study and the screenshot for a look
    }
    const std::filesystem::path dir = work / "browser-study";
    SyntheticStudy shape;
    shape.cols = 30;
    shape.rows = 20;
    shape.runs = 12;
    WriteSyntheticStudy(dir.string(), shape);
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir.string(), error)) << error;

    const std::filesystem::path shot = work / "browser-shot.png";
    std::filesystem::remove(shot);
    // Root in CI needs --no-sandbox; a profile of its own keeps parallel runs apart.
    const std::string command = "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                                "--no-first-run --disable-extensions --user-data-dir='" +
                                (work / "chromium-profile").string() + "' --window-size=1360,4400 --screenshot='" +
                                shot.string() + "' 'file://" + (dir / "report.html").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "chromium failed (is the Debian package chromium installed?)";
    const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 1360);

    // The page is not blank: most of its height carries text, tables or pictures.
    EXPECT_GT(RowsWithInk(image), image.height() / 2);
    // The SVG charts are drawn: the lines of the rescued and of the people on
    // the board, the histogram bars and the exits' bars in their colours.
    EXPECT_GT(PixelsNear(image, qRgb(0x2c, 0x9f, 0x2c), 12), 2000) << "rescued (green) lines and bars";
    EXPECT_GT(PixelsNear(image, qRgb(0x1f, 0x6f, 0xb4), 12), 300) << "people on the board (blue) line";
    EXPECT_GT(PixelsNear(image, qRgb(0xd6, 0x27, 0x28), 40), 300) << "dead (red) line and histogram";
    // The maps: grey walls, orange exits and the dark end of the maps' scale.
    EXPECT_GT(PixelsNear(image, qRgb(0x9e, 0x9e, 0x9e), 4), 5000) << "walls of the maps";
    EXPECT_GT(PixelsNear(image, qRgb(0xe6, 0x61, 0x00), 6), 200) << "exits of the maps";
    EXPECT_GT(PixelsNear(image, qRgb(0x44, 0x01, 0x54), 30), 300) << "dark end of the maps' scale";
}

}  // namespace
}  // namespace flarvik::testing
