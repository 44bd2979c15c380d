// Writing a whole report: the page and every picture it shows, drawn (not
// blank), for one setting and for a sweep of two settings.

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files/TempDir.h"
#include "report/Report.h"
#include "report/support/SyntheticStudy.h"

namespace flarvik::testing {
namespace {

// Distinct colours in the image: a blank or one-colour picture has one or two.
int ColourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

// Where a test keeps its folder for a look afterwards, when FLARVIK_REPORT_KEEP names a folder.
std::filesystem::path Folder(const TempDir& temp, const std::string& name)
{
    if (const char* keep = std::getenv("FLARVIK_REPORT_KEEP")) {
        return std::filesystem::path(keep) / name;
    }
    return temp.Path() / name;
}

void ExpectWholeReport(const std::filesystem::path& dir, std::size_t expectedPictures)
{
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir.string(), error)) << error;
    const std::string page = ReadBytes((dir / "report.html").string());
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<h1>Raport badania</h1>"), std::string::npos);
    EXPECT_EQ(page.find("http://"), std::string::npos) << "the page must work offline";
    EXPECT_EQ(page.find("https://"), std::string::npos) << "the page must work offline";
    EXPECT_EQ(page.find("<script"), std::string::npos);

    const std::regex image("<img src=\"(report/[^\"]+)\\.svg\"");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), image); it != std::sregex_iterator(); ++it) {
        const std::string stem = (*it)[1];
        ++count;
        EXPECT_TRUE(std::filesystem::file_size(dir / (stem + ".svg")) > 1000) << stem;
        const QImage png(QString::fromStdString((dir / (stem + ".png")).string()));
        ASSERT_FALSE(png.isNull()) << stem;
        EXPECT_GT(ColourCount(png), 20) << stem << ".png looks blank";
    }
    EXPECT_EQ(count, expectedPictures);
}

TEST(ReportWrite, OneSettingHasEveryPicture)
{
    TempDir temp;
    const auto dir = Folder(temp, "one");
    WriteSyntheticStudy(dir.string(), SyntheticStudy{});
    // statistics, evacuation, four histograms, four maps, exits
    ExpectWholeReport(dir, 11);
}

// The texts of an SVG picture, as the report wrote them.
std::vector<std::string> SvgTexts(const std::filesystem::path& svg)
{
    const std::string bytes = ReadBytes(svg.string());
    const std::regex text(">([^<>]+)</text>");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), text); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1]);
    }
    return texts;
}

// Every number a picture writes has a decimal comma, and the axes of counts
// keep their tick numbers.
TEST(ReportWrite, PicturesWriteNumbersWithDecimalCommas)
{
    TempDir temp;
    const auto dir = Folder(temp, "numbers");
    WriteSyntheticStudy(dir.string(), SyntheticStudy{});
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir.string(), error)) << error;
    const std::regex dotted("[0-9]\\.[0-9]");
    for (const auto& entry : std::filesystem::directory_iterator(dir / "report")) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        for (const std::string& text : SvgTexts(entry.path())) {
            // The title's "5.–95. centyla" is ordinal, not a decimal.
            EXPECT_FALSE(std::regex_search(text, dotted)) << entry.path().filename() << ": " << text;
        }
    }
    int ticks = 0;
    for (const std::string& text : SvgTexts(dir / "report" / "setting-1-statistics.svg")) {
        ticks += std::regex_match(text, std::regex("[0-9]+")) ? 1 : 0;
    }
    EXPECT_GE(ticks, 6) << "the numbers along both axes";
    bool comma = false;
    for (const std::string& text : SvgTexts(dir / "report" / "setting-1-exits.svg")) {
        comma = comma || std::regex_match(text, std::regex("[0-9]+,[0-9]+"));
    }
    EXPECT_TRUE(comma) << "the bars' means with a decimal comma";
}

TEST(ReportWrite, StudyWithoutGenerations)
{
    TempDir temp;
    const auto dir = Folder(temp, "no-generations");
    SyntheticStudy shape;
    shape.generations = 0;
    WriteSyntheticStudy(dir.string(), shape);
    std::string error;
    EXPECT_TRUE(report::WriteReport(dir.string(), error)) << error;
    EXPECT_NE(ReadBytes((dir / "report.html").string()).find("setting-1-statistics.svg"), std::string::npos);
}

// No exits and nobody on the board: no exits chart, and the page says why.
TEST(ReportWrite, ClosedEmptyHall)
{
    TempDir temp;
    const auto dir = Folder(temp, "closed");
    SyntheticStudy shape;
    shape.closed = true;
    WriteSyntheticStudy(dir.string(), shape);
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir.string(), error)) << error;
    const std::string page = ReadBytes((dir / "report.html").string());
    EXPECT_NE(page.find("Plansza nie ma wyjść."), std::string::npos);
    EXPECT_EQ(page.find("setting-1-exits"), std::string::npos);
    EXPECT_NE(page.find("setting-1-evacuation.svg"), std::string::npos);
}

TEST(ReportWrite, SweepAddsComparisons)
{
    TempDir temp;
    const auto dir = Folder(temp, "sweep");
    SyntheticStudy shape;
    shape.sweep = {{"burns", {2, 5, 8}}, {"group", {0, 1}}};
    WriteSyntheticStudy(dir.string(), shape);
    // 6 settings of 11, four measures against each of two swept settings, the compared curves
    ExpectWholeReport(dir, 6 * 11 + 2 * 4 + 1);
    const std::string page = ReadBytes((dir / "report.html").string());
    EXPECT_NE(page.find("burns=8, group=1"), std::string::npos);
}

}  // namespace
}  // namespace flarvik::testing
