// The report of a search folder: the ranking with its verdicts in Polish,
// the changes on small plans, the frame strip, the closed exits' table and
// the race's rounds; a folder whose search is not over is refused.

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "designsearch/SearchBoards.h"
#include "designsearch/SearchFolder.h"
#include "designsearch/SearchShards.h"
#include "files/TempDir.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/SearchPage.h"

namespace flarvik::testing {
namespace {

using namespace search;
using namespace search::test;

// Counts the distinct colours on every second pixel of every second row, a quarter of the image,
// which is enough to tell a drawing from a blank picture.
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

// The tests build their searches from this one request, so a shard and the merge that reads it
// agree on what is searched. Closing exits is added to the kinds of change because the ranking
// test looks for the closed exits' table.
SearchRequest LongRoomSearch()
{
    SearchRequest request = AddedExits(40, 2, 3000);
    request.Run.Base = SpreadingFire();
    request.Kinds.Add(ChangeKind::CloseExit);
    return request;
}

// Runs a whole search into a folder, writes its report, and checks the page against the ranking
// read back from that folder and against the rounds the search object counted.
TEST(SearchReport, RanksTheChangesWithTheirVerdictsAndDrawsThem)
{
    const TempDir temp;
    const std::string dir = temp.File("search");
    const auto board = MakeStudyBoard(LongRoom);
    DesignSearch search(*board, LongRoomSearch());
    std::vector<RankedCandidate> ranking;
    ASSERT_TRUE(RunSearchIntoFolder(dir, search, {"flarvik-search", "1.0.0", {"flarvik-search", "room.txt"}, {}}, {},
                                    &ranking));
    std::string error;
    ASSERT_TRUE(report::WriteReport(dir, error)) << error;
    const std::string page = ReadBytes(dir + "/report.html");
    EXPECT_NE(page.find("<h1>Raport wyszukiwania ulepszeń planu</h1>"), std::string::npos);
    // Any "http" at all fails, so the page can neither load nor link to anything on the network.
    EXPECT_EQ(page.find("http"), std::string::npos);
    // The best change first, in words: an exit at the far end, far better than the plan.
    const RankingRow best = ReadSearchFolder(dir).Ranking.front();
    EXPECT_NE(page.find("Najlepsza zmiana: <b>nowe wyjście ("), std::string::npos);
    EXPECT_NE(page.find("mniej zmarłych na przebieg, istotnie lepsza."), std::string::npos);
    // Mean and lower bound go through the page's own number format: a mean of 1.5 with a low of
    // 1.2 must appear as 1,50 followed by [1,20. The search text stops before the upper bound.
    EXPECT_NE(page.find("<td>" + report::PolishNumber(best.Against[0].Mean, 2) + " <span class=\"note\">[" +
                        report::PolishNumber(best.Against[0].Low, 2) + " – "),
              std::string::npos);
    // The closed exit is in the ranking and in its own table, as lives lost.
    EXPECT_NE(page.find("<h2>Zamknięte wyjścia</h2>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"name\">góra 3</td>"), std::string::npos);
    for (const char* words : {"nie do odróżnienia od planu", "istotnie lepsza"}) {
        EXPECT_NE(page.find(words), std::string::npos) << words;
    }
    // Rounds: one row each.
    const std::size_t rounds = search.Rounds().size();
    // Matches on the first three cells of a row: a number, exactly 1, and a number. The count must
    // equal the rounds run, so another table whose rows begin this way would upset it.
    const std::regex row("<tr><td>[0-9]+</td><td>1</td><td>[0-9]+</td>");
    EXPECT_EQ(static_cast<std::size_t>(
                  std::distance(std::sregex_iterator(page.begin(), page.end(), row), std::sregex_iterator())),
              rounds);
    // Six small plans and the strip, none blank.
    const std::regex image("<img src=\"(report/[^\"]+)\\.svg\"");
    std::set<std::string> stems;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), image); it != std::sregex_iterator(); ++it) {
        // The captured stem has no extension: the page names the .svg, and the .png of the same
        // stem is the one loaded and checked.
        const std::string stem = (*it)[1];
        stems.insert(stem);
        const QImage png(QString::fromStdString(dir + "/" + stem + ".png"));
        ASSERT_FALSE(png.isNull()) << stem;
        EXPECT_GT(ColourCount(png), 8) << stem;
    }
    // The sets must be equal, so a missing picture and an unexpected one both fail, while a
    // picture shown twice counts once.
    EXPECT_EQ(stems, (std::set<std::string>{"report/zmiana-1", "report/zmiana-2", "report/zmiana-3", "report/zmiana-4",
                                            "report/zmiana-5", "report/zmiana-6", "report/pasek-wyjsc"}));
    // The command recorded above named room.txt. The repeat command names the board saved in the
    // search folder instead, by the folder's own name and not its full temporary path.
    EXPECT_NE(page.find("flarvik-search search/board.txt"), std::string::npos) << "the repeat command";
}

TEST(SearchReport, ASearchWhoseRoundsGoOnIsRefused)
{
    const TempDir temp;
    const auto board = MakeStudyBoard(LongRoom);
    DesignSearch first(*board, LongRoomSearch());
    // Shard 1 of 1 holds the whole of a round, so the merge below needs only this one part.
    ASSERT_TRUE(WriteSearchShard(temp.File("part"), first, Shard{1, 1}, {"flarvik-search", "1.0.0", {}, {}}));
    DesignSearch merged(*board, LongRoomSearch());
    // False is the wanted answer here: the merge has written its folder, but the search still has
    // rounds to run.
    ASSERT_FALSE(
        MergeSearchShards(temp.File("round1"), {temp.File("part")}, merged, {"flarvik-search", "1.0.0", {}, {}}));
    std::string error;
    EXPECT_FALSE(report::WriteReport(temp.File("round1"), error));
    // The message has to point to the option that carries the search on, not just say no.
    EXPECT_NE(error.find("--continue"), std::string::npos) << error;
    // A refused folder must not be left with a page that looks like a finished report.
    EXPECT_FALSE(std::filesystem::exists(temp.File("round1/report.html")));
}

TEST(SearchReportWords, KindsPlacesAndVerdicts)
{
    EXPECT_EQ(report::ChangeKindWords("add-exit"), "nowe wyjście");
    // A combined kind is split at the plus signs, and each part is put into words by itself.
    EXPECT_EQ(report::ChangeKindWords("widen-exit+open-wall"), "poszerzone wyjście + przejście w ścianie");
    EXPECT_EQ(report::ChangeKindWords("close-exit"), "zamknięte wyjście");
    // Cells count from 0 and exits from 1, so cells 11 and 12 of the top row are the exit 12 to
    // 13. Where a change has an exit, its place is worded from that exit and not from the cells.
    const Change frame{ChangeKind::AddExit, {{11, 0}, {12, 0}}, Exit{ExitSide::Top, 12, 13}};
    const Change wall{ChangeKind::OpenWall, {{5, 3}, {6, 3}, {5, 4}, {6, 4}}, std::nullopt};
    const Change one{ChangeKind::OpenWall, {{2, 2}}, std::nullopt};
    const Change right{ChangeKind::WidenExit, {{9, 4}}, Exit{ExitSide::Right, 4, 6}};
    EXPECT_EQ(report::ChangeWhere({frame}), "góra 12–13");
    // Without an exit the cells are named as they are: several by their opposite corners, 5:3 to
    // 6:4, and a single one alone with the singular word. Changes are joined by a semicolon in the
    // order given.
    EXPECT_EQ(report::ChangeWhere({wall, one}), "pola 5:3–6:4; pole 2:2");
    // Only one cell changes, but the words give the whole exit, 4 to 6.
    EXPECT_EQ(report::ChangeWhere({right}), "prawa strona 4–6");
    EXPECT_EQ(report::VerdictWords(Verdict::Better), "istotnie lepsza");
    EXPECT_EQ(report::VerdictWords(Verdict::Indistinguishable), "nie do odróżnienia od planu");
    EXPECT_EQ(report::VerdictWords(Verdict::Worse), "gorsza");
    RankingRow closing;
    closing.Kind = "close-exit+close-exit";
    EXPECT_TRUE(report::ClosesExits(closing));
    closing.Kind = "close-exit+add-exit";
    // One part that opens an exit is enough to make the answer false: each part of the kind has to
    // be a closing.
    EXPECT_FALSE(report::ClosesExits(closing));
}

}  // namespace
}  // namespace flarvik::testing
