// A comparison of two boards from flarvik-batch to flarvik-report: the
// differences on the page are the ones worked out by hand from runs.csv,
// seed by seed, and the verdicts follow their intervals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "files/TempDir.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"
#include "report/Statistics.h"

namespace flarvik::testing {
namespace {

// Two exits, and the same hall with the top one walled up.
const char* const TwoExits = "1110011111111\r\n"
                             "1030303030301\r\n"
                             "1303030303031\r\n"
                             "1000022000001\r\n"
                             "1303030303031\r\n"
                             "1030303030301\r\n"
                             "1111111110011\r\n";

std::string OneExit()
{
    std::string board = TwoExits;
    // Offsets 3 and 4 fall in the first row, on the two 0 cells of its gap, so no line ends have
    // to be counted. The gap in the bottom row stays.
    board[3] = board[4] = '1';
    return board;
}

std::string Quoted(const std::filesystem::path& path)
{
    // Single quotes make the shell take '#', '?', '&', '<' and spaces in a path literally. The
    // path itself must hold no single quote.
    return "'" + path.string() + "'";
}

// runs.csv as rows of named fields.
std::vector<std::map<std::string, std::string>> Rows(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    // The first line gives the names by which the fields of the later lines are keyed, so the
    // tests do not depend on the order of the columns. Lines are split at every comma; quoted
    // fields are not understood.
    std::getline(in, line);
    std::vector<std::string> names;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');) {
        names.push_back(name);
    }
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        // The added comma ends the last field too, so an empty one is read like any other: with
        // two names, "7," becomes "7,," and gives "7" and an empty text.
        std::stringstream fields(line + ",");
        for (std::size_t k = 0; k < names.size(); ++k) {
            // Indexing the row creates the entry even when the line has run out of fields, so at()
            // finds every name of the header in every row.
            std::getline(fields, row[names[k]], ',');
        }
        rows.push_back(row);
    }
    return rows;
}

// What the tests work out for themselves to hold against the page: the mean difference, the two
// ends of its 95 % interval and the number of pairs behind them.
struct ByHand {
    double mean = 0;
    double low = 0;
    double high = 0;
    int pairs = 0;
};

// The mean of the differences and its 95 % interval, from the formula.
ByHand Differences(const std::vector<double>& d)
{
    // Needs at least two values, since the variance is divided by the number of pairs less one;
    // the caller checks this first. For 1, 2, 3 and 2 the mean is 2, the squares sum to 2, and
    // half the interval is 3.182 * sqrt(2 / 3) / 2 = 1.3, which gives 0.7 to 3.3.
    ByHand hand;
    hand.pairs = static_cast<int>(d.size());
    for (const double x : d) {
        hand.mean += x / d.size();
    }
    double squares = 0;
    for (const double x : d) {
        squares += (x - hand.mean) * (x - hand.mean);
    }
    // The t value comes from the report's own StudentT975, so the comparison with the page does
    // not check that function independently; the mean, the spread and the ends are computed here.
    const double half =
        report::StudentT975(hand.pairs - 1) * std::sqrt(squares / (hand.pairs - 1)) / std::sqrt(hand.pairs);
    hand.low = hand.mean - half;
    hand.high = hand.mean + half;
    return hand;
}

// The files the page's relative links name, read as a browser reads them:
// cut at '#' or '?', %XX decoded.
std::vector<std::string> LinkedFiles(const std::string& page)
{
    std::vector<std::string> files;
    // The first character may not be '#', which leaves out links within the page, nor a quote,
    // which leaves out empty ones.
    const std::regex href("href=\"([^\"#][^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator(); ++it) {
        std::string link = (*it)[1];
        // The cut comes before the decoding, because a '#' or '?' written as %23 or %3F belongs to
        // the file's name. With neither present, find_first_of gives npos and the whole link is
        // kept.
        link = link.substr(0, link.find_first_of("#?"));
        std::string file;
        for (std::size_t k = 0; k < link.size(); ++k) {
            if (link[k] == '%' && k + 2 < link.size()) {
                // One byte per %XX, so a letter beyond ASCII is put together from several: %C5%BC
                // gives the two UTF-8 bytes of ż. Decoded text is not scanned again, so %252e
                // becomes %2e and not a dot.
                file += static_cast<char>(std::stoi(link.substr(k + 1, 2), nullptr, 16));
                // Skips the two hex digits; the loop's own step passes the '%'.
                k += 2;
            } else {
                file += link[k];
            }
        }
        files.push_back(file);
    }
    return files;
}

int RunReport(const std::filesystem::path& dir, const std::string& options = {})
{
    // The path macro has to be a string literal, as it is joined to its neighbours by the
    // preprocessor's rules for adjacent literals. The options go in unquoted, so the shell splits
    // them into separate arguments. Without DISPLAY and with Qt's offscreen platform no screen is
    // needed.
    const std::string report = "env -u DISPLAY QT_QPA_PLATFORM=offscreen '" FLARVIK_REPORT_PATH "' " + options + " " +
                               Quoted(dir) + " >/dev/null 2>&1";
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    return WEXITSTATUS(std::system(report.c_str()));
}

TEST(ComparisonProgram, DifferencesOnThePageAreThoseOfRunsCsvSeedBySeed)
{
    TempDir temp;
    WriteBytes((temp.Path() / "two.txt").string(), TwoExits);
    WriteBytes((temp.Path() / "one.txt").string(), OneExit());
    const std::filesystem::path dir = temp.Path() / "cmp";
    // The boards are known by the stems of their file names, "two" and "one", which --reference
    // and the board column of runs.csv use below.
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "two.txt") + " " +
                              Quoted(temp.Path() / "one.txt") + " -g 30 -r 24 -s 9 --out " + Quoted(dir) +
                              " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0) << batch;
    const std::string report = "env -u DISPLAY QT_QPA_PLATFORM=offscreen '" FLARVIK_REPORT_PATH "' --reference one " +
                               Quoted(dir) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(report.c_str()), 0) << report;
    const std::string page = ReadBytes((dir / "report.html").string());

    // two minus one, seed by seed.
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> bySeed;
    for (const auto& row : Rows(ReadBytes((dir / "runs.csv").string()))) {
        // A seed that came twice for a board would overwrite its earlier row, so the check for 24
        // entries also shows that the seeds of "two" are distinct.
        bySeed[row.at("board")][row.at("seed")] = row;
    }
    ASSERT_EQ(bySeed.at("two").size(), 24u);
    std::vector<double> deaths, rescued, times;
    for (const auto& [seed, two] : bySeed.at("two")) {
        // Pairs are matched by seed, not by the order of rows. at() throws, and so fails the test,
        // if "one" has no run with this seed.
        const auto& one = bySeed.at("one").at(seed);
        const auto number = [](const std::map<std::string, std::string>& row, const char* name) {
            return std::stod(row.at(name));
        };
        // Deaths on the page are the dead and the crushed together, so both columns enter the
        // difference.
        deaths.push_back(number(two, "dead") + number(two, "crushed") - number(one, "dead") - number(one, "crushed"));
        rescued.push_back(number(two, "rescued") - number(one, "rescued"));
        // A time counts only if both runs of the pair have one and neither was censored. Other
        // pairs are left out whole, so times can hold fewer than 24 values, and its number of
        // pairs is then smaller than for the other two outcomes.
        const bool whole = two.at("evacuation_censored") == "0" && one.at("evacuation_censored") == "0" &&
                           !two.at("evacuation_time").empty() && !one.at("evacuation_time").empty();
        if (whole) {
            times.push_back(number(two, "evacuation_time") - number(one, "evacuation_time"));
        }
    }
    for (const auto& [what, values] :
         {std::pair{"deaths", deaths}, std::pair{"rescued", rescued}, std::pair{"times", times}}) {
        ASSERT_GE(values.size(), 2u) << what;
        const ByHand hand = Differences(values);
        // The cell is rebuilt exactly as the page has it, markup included, so a change to the
        // table's layout or to the number of decimals has to be made here too. A plus sign is
        // added only for a mean above zero.
        const std::string cell = (hand.mean > 0 ? "+" : "") + report::PolishNumber(hand.mean, 2) +
                                 "<br><span class=\"note\">" + report::PolishNumber(hand.low, 2) + " – " +
                                 report::PolishNumber(hand.high, 2) + "<br>";
        EXPECT_NE(page.find(cell), std::string::npos) << what << ": " << cell;
        EXPECT_NE(page.find(std::to_string(hand.pairs) + " par"), std::string::npos) << what;
    }

    // The verdict on the deaths says what the interval allows.
    const ByHand hand = Differences(deaths);
    // The difference is significant only if the whole interval lies on one side of zero: 0.7 to
    // 3.3 does, -2.6 to 2.1 does not, and an end at exactly zero does not count as away.
    const bool away = hand.low > 0 || hand.high < 0;
    // The direction is given by a word, "mniej" for fewer and "więcej" for more, so the number
    // goes in without its sign.
    const std::string verdict = "<li>two: o " + report::PolishNumber(std::fabs(hand.mean), 1) + " " +
                                (hand.mean < 0 ? "mniej" : "więcej") + " zmarłych (95 %: ";
    const std::size_t at = page.find(verdict);
    ASSERT_NE(at, std::string::npos) << verdict << "\n" << page.substr(page.find("<ul"), 800);
    // Only this list item is kept, so the ending is that of the same verdict and not of a later
    // one. The interval's numbers in the middle are not compared here.
    const std::string line = page.substr(at, page.find("</li>", at) - at);
    EXPECT_TRUE(line.ends_with(away ? "różnica istotna" : "różnica nie do odróżnienia od zera")) << line;

    // Each board has its own report, and the pictures of all together are there.
    for (const char* file : {"studies/two/report.html", "studies/one/report.html", "report/porownanie-ewakuacja.svg",
                             "report/porownanie-zmarli.png", "report/mapa-zgony-2.svg", "report/mapa-ogien-1.svg",
                             "report/mapa-ogien-2.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / file)) << file;
    }
    // The maps of when fire arrived are on the page with the others.
    EXPECT_NE(page.find("src=\"report/mapa-ogien-2.svg\""), std::string::npos);
}

// Labels that mean something in a link ('#', '?', '%') or lie beyond ASCII
// still link to their files.
TEST(ComparisonProgram, EveryLinkOnThePageNamesAFileOfTheFolder)
{
    TempDir temp;
    WriteBytes((temp.Path() / "two.txt").string(), TwoExits);
    WriteBytes((temp.Path() / "one.txt").string(), OneExit());
    const std::filesystem::path dir = temp.Path() / "cmp";
    // For 'a?b%2e' the link must carry '?' as %3F and '%' as %25; otherwise LinkedFiles would cut
    // it at the '?' or turn %2e into a dot. The third label also has characters with a meaning in
    // HTML.
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "two.txt") + " " +
                              Quoted(temp.Path() / "one.txt") + " " + Quoted(temp.Path() / "two.txt") +
                              " -g 5 -r 2 -s 9 --label '#x' --label 'a?b%2e' --label 'żółw&<b>' --out " + Quoted(dir) +
                              " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0) << batch;
    ASSERT_EQ(RunReport(dir), 0);
    const std::vector<std::string> files = LinkedFiles(ReadBytes((dir / "report.html").string()));
    std::set<std::string> linked(files.begin(), files.end());
    // These must be among the links, so that the loop below cannot pass merely because the page
    // links to too little.
    for (const char* own : {"boards/#x.txt", "studies/a?b%2e/report.html", "studies/żółw&<b>/report.html"}) {
        EXPECT_TRUE(linked.contains(own)) << own;
    }
    for (const std::string& file : files) {
        // A link to an outside address would fail here as well, since it names no file under the
        // folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / file)) << file;
    }
}

// Past a few boards each board's own report is written only when asked, and
// the charts and maps show a spread of the variants with the reference.
TEST(ComparisonProgram, ManyBoardsGetTheirOwnReportsOnlyWhenAsked)
{
    TempDir temp;
    std::string boards;
    // One board more than the limit is the smallest study for which the own reports are left out.
    const std::size_t count = report::OwnReportLimit + 1;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::filesystem::path board = temp.Path() / ("b" + std::to_string(k) + ".txt");
        // Even numbers get two exits and odd ones a single exit, so b9, the reference below, is a
        // board with one exit.
        WriteBytes(board.string(), k % 2 == 0 ? TwoExits : OneExit());
        boards += " " + Quoted(board);
    }
    const std::filesystem::path dir = temp.Path() / "many";
    const std::string batch =
        "'" FLARVIK_BATCH_PATH "'" + boards + " -g 5 -r 2 -s 9 --out " + Quoted(dir) + " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0) << batch;
    ASSERT_EQ(RunReport(dir, "--reference b9"), 0);
    const auto ownReports = [&] {
        std::size_t written = 0;
        for (std::size_t k = 1; k <= count; ++k) {
            // exists() gives a bool, which adds 1 for each report found.
            written += std::filesystem::exists(dir / "studies" / ("b" + std::to_string(k)) / "report.html");
        }
        return written;
    };
    EXPECT_EQ(ownReports(), 0u);
    const std::string page = ReadBytes((dir / "report.html").string());
    // In place of a link the page gives the command that would write the board's report.
    EXPECT_NE(page.find("raport tej planszy: <code>flarvik-report studies/b3</code>"), std::string::npos);
    // The numbers are written out, so this text fits only while OwnReportLimit and
    // DrawnSettingLimit are both 16.
    EXPECT_NE(page.find("pokazano dla 16 z 17 wariantów"), std::string::npos);
    std::size_t maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "report")) {
        // Only the SVG files are counted, as a picture can also be there as a PNG of the same
        // name.
        maps += entry.path().filename().string().starts_with("mapa-zgony-") && entry.path().extension() == ".svg";
    }
    EXPECT_EQ(maps, static_cast<std::size_t>(report::DrawnSettingLimit));
    EXPECT_TRUE(std::filesystem::exists(dir / "report/mapa-zgony-9.svg"));  // the reference's
    for (const std::string& file : LinkedFiles(page)) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / file)) << file;
    }

    // The second run works on the same study and replaces the page, so it has to come after the
    // checks of the page without own reports.
    ASSERT_EQ(RunReport(dir, "--board-reports"), 0);
    EXPECT_EQ(ownReports(), count);
    EXPECT_NE(ReadBytes((dir / "report.html").string()).find("<a href=\"studies/b3/report.html\">"), std::string::npos);
}

TEST(ComparisonProgram, AnUnknownReferenceIsRefused)
{
    TempDir temp;
    WriteBytes((temp.Path() / "two.txt").string(), TwoExits);
    WriteBytes((temp.Path() / "one.txt").string(), OneExit());
    const std::filesystem::path dir = temp.Path() / "cmp";
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "two.txt") + " " +
                              Quoted(temp.Path() / "one.txt") + " -g 5 -r 2 -s 9 --out " + Quoted(dir) + " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0);
    const std::string report = "env -u DISPLAY QT_QPA_PLATFORM=offscreen '" FLARVIK_REPORT_PATH "' --reference three " +
                               Quoted(dir) + " >/dev/null 2>&1";
    const int status = std::system(report.c_str());
    // A program that could not be found would give 127 here, so 1 shows that it ran and refused.
    // The missing page shows that it did so before writing one.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "report.html"));
}

// A board's study that is a link to a folder elsewhere is no part of the
// study: refused, naming it.
TEST(ComparisonProgram, ABoardsStudyThatIsALinkIsRefused)
{
    TempDir temp;
    WriteBytes((temp.Path() / "two.txt").string(), TwoExits);
    WriteBytes((temp.Path() / "one.txt").string(), OneExit());
    const std::filesystem::path dir = temp.Path() / "cmp";
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "two.txt") + " " +
                              Quoted(temp.Path() / "one.txt") + " -g 5 -r 2 -s 9 --out " + Quoted(dir) + " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0);
    // The folder is moved and a link put in its place, so the same files can still be reached
    // under the old path. Being a link is all that has changed, and so it must be the reason for
    // the refusal.
    std::filesystem::rename(dir / "studies/one", temp.Path() / "elsewhere");
    std::filesystem::create_directory_symlink(temp.Path() / "elsewhere", dir / "studies/one");
    // Unlike in the other tests the error output is kept in a file, because the message has to
    // name the folder at fault.
    const std::string report = "env -u DISPLAY QT_QPA_PLATFORM=offscreen '" FLARVIK_REPORT_PATH "' " + Quoted(dir) +
                               " >/dev/null 2>" + Quoted(temp.Path() / "err");
    EXPECT_EQ(WEXITSTATUS(std::system(report.c_str())), 1);
    EXPECT_NE(ReadBytes((temp.Path() / "err").string()).find("studies/one: not a folder of the study's own"),
              std::string::npos)
        << ReadBytes((temp.Path() / "err").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "report.html"));
    // Looks at the link's target as well, where a report written through the link would have ended
    // up.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "elsewhere/report.html"));
}

// Links where the comparison's page and pictures go are replaced, and what
// they name is left as it was, as for the report of one board.
TEST(ComparisonProgram, NeverWritesThroughLinks)
{
    TempDir temp;
    WriteBytes((temp.Path() / "two.txt").string(), TwoExits);
    WriteBytes((temp.Path() / "one.txt").string(), OneExit());
    const std::filesystem::path dir = temp.Path() / "cmp";
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "two.txt") + " " +
                              Quoted(temp.Path() / "one.txt") + " -g 5 -r 2 -s 9 --out " + Quoted(dir) + " 2>/dev/null";
    ASSERT_EQ(std::system(batch.c_str()), 0);
    const std::filesystem::path victim = temp.Path() / "victim.html";
    const std::filesystem::path elsewhere = temp.Path() / "elsewhere";
    WriteBytes(victim.string(), "someone else's page");
    std::filesystem::create_directory(elsewhere);
    // Both links are made after the batch and before the report: creating one throws if something
    // already has that name, so the batch must have left neither report.html nor report. One link
    // names a file, the other a folder, as the two are written in different ways.
    std::filesystem::create_symlink(victim, dir / "report.html");
    std::filesystem::create_directory_symlink(elsewhere, dir / "report");
    const std::string report =
        "env -u DISPLAY QT_QPA_PLATFORM=offscreen '" FLARVIK_REPORT_PATH "' " + Quoted(dir) + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(report.c_str())), 0);
    EXPECT_EQ(ReadBytes(victim.string()), "someone else's page");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // symlink_status looks at the entry itself without following it, so a link that was still
    // there would fail both checks even though its target has the right type.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "report.html")));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(dir / "report")));
    // Together with the empty folder elsewhere, this shows that the pictures were written, and to
    // the new folder that took the link's place.
    EXPECT_FALSE(std::filesystem::is_empty(dir / "report"));
}

}  // namespace
}  // namespace flarvik::testing
