// flarvik-report run as a user runs it: usage, version, exit statuses, the
// message for a refused folder, and a report written without any display.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "files/TempDir.h"
#include "report/support/SyntheticStudy.h"

namespace flarvik::testing {
namespace {

// Runs the built flarvik-report through a shell and checks its exit status, its messages and the
// files it leaves. RunReport carries the tests: it joins the arguments to the command line,
// collects both output streams through a pipe and returns them with the status in one Result.
// Arguments are read by the shell, so tests that pass a path put it through Quoted first. The last
// test runs flarvik-batch before the report, since its folder is the input.
struct Result {
    // Stays -1 when the pipe cannot be opened, a value no normal exit gives.
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the program with a shell line of arguments, with no display and no platform chosen, outside a
// desktop session (no XDG_RUNTIME_DIR, as when run as root or over ssh).
Result RunReport(const std::string& arguments)
{
    const std::string line =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR '" FLARVIK_REPORT_PATH "' " +
                             arguments + " 2>&1";
    Result result;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The quotes make the shell take a path with spaces as one argument.
std::string Quoted(const std::filesystem::path& path)
{
    std::string quoted = "'";
    return quoted.append(path.string()).append("'");
}

TEST(ReportProgram, UsageAndVersion)
{
    const Result help = RunReport("--help");
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match at the very start and nowhere else, which makes it a test
    // for a prefix.
    EXPECT_EQ(help.output.rfind("Usage: flarvik-report DIR\n", 0), 0u) << help.output;
    const Result version = RunReport("--version");
    EXPECT_EQ(version.status, 0);
    // Compares the whole output, so a stray warning on either stream would fail it too.
    EXPECT_EQ(version.output, "flarvik-report " FLARVIK_VERSION "\n");
}

TEST(ReportProgram, BadUsageIsStatusTwo)
{
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"", "flarvik-report: no study folder given\n"},
        {"a b", "flarvik-report: give one study folder\n"},
        {"--colour a", "flarvik-report: unknown option '--colour'\n"},
    };
    for (const Case& c : cases) {
        const Result result = RunReport(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        // The message must come first, ahead of the pointer to the help.
        EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << result.output;
        EXPECT_NE(result.output.find("Try 'flarvik-report --help' for more information.\n"), std::string::npos)
            << "a pointer to the usage follows";
        EXPECT_EQ(result.output.find("Usage:"), std::string::npos) << "not the whole usage";
    }
}

TEST(ReportProgram, RefusedFolderIsStatusOneNamingTheFile)
{
    TempDir temp;
    WriteSyntheticStudy(temp.Path().string(), SyntheticStudy{});
    std::filesystem::remove(temp.Path() / "maps.csv");
    const Result result = RunReport(Quoted(temp.Path()));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "flarvik-report: " + temp.Path().string() + ": maps.csv: missing from the study folder\n");
}

TEST(ReportProgram, WritesTheReportWithoutADisplay)
{
    TempDir temp;
    WriteSyntheticStudy(temp.Path().string(), SyntheticStudy{});
    const Result result = RunReport(Quoted(temp.Path()));
    EXPECT_EQ(result.status, 0) << result.output;
    // Only the page's name: nothing about the session the program runs without.
    EXPECT_EQ(result.output, temp.Path().string() + "/report.html\n");
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "report.html"));
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "report" / "setting-1-statistics.png"));
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "report" / "setting-1-statistics.svg"));
}

// The whole road: flarvik-batch writes a sweep into a folder, flarvik-report reports on it.
TEST(ReportProgram, ReportsOnAStudyOfFlarvikBatch)
{
    TempDir temp;
    // A board of 13 columns and 7 rows with CRLF line ends. The gap in the top row is at columns 7
    // to 9, counted from 1, and is the exit looked for in the page.
    const std::string board =
        "1111110001111\r\n"
        "1030303030301\r\n"
        "1303030303030\r\n"
        "1111111100001\r\n"
        "1030303030301\r\n"
        "1203030303031\r\n"
        "1111111111111\r\n";
    WriteBytes((temp.Path() / "hall.txt").string(), board);
    const std::filesystem::path dir = temp.Path() / "study";
    // Two values of burns and two of group give 4 settings of 6 runs each. The fixed seed keeps
    // the study the same from one test run to the next.
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "hall.txt") +
                              " -g 40 -r 6 -s 11 --sweep burns=2,6 --sweep group=0,1 --out " + Quoted(dir) +
                              " >/dev/null 2>&1";
    // Stops here if the batch program fails, because there would be no study to report on.
    ASSERT_EQ(std::system(batch.c_str()), 0) << batch;

    const Result result = RunReport(Quoted(dir));
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string page = ReadBytes((dir / "report.html").string());
    EXPECT_NE(page.find("burns=6, group=1"), std::string::npos);
    EXPECT_NE(page.find("góra 7–9"), std::string::npos) << "the exit in the top side, columns 7 to 9";
    EXPECT_TRUE(std::filesystem::exists(dir / "report" / "sweep-burns-dead.svg"));
    // The last of the four settings, burns 6 with group on, has its map too.
    EXPECT_TRUE(std::filesystem::exists(dir / "report" / "setting-4-map-occupancy.png"));
}

// A room full of people before a door of two cells, 1 m in the extended
// model: the largest flow the report gives is what the door keeps passing,
// within its 1.33 persons per metre and second, not one generation's burst.
TEST(ReportProgram, ExitFlowIsTheDoorsSustainedFlowInSeconds)
{
    TempDir temp;
    const std::string board =
        "11111111111111\r\n"
        "13333333333331\r\n"
        "13333333333331\r\n"
        "13333333333331\r\n"
        "13333333333331\r\n"
        "10000000000001\r\n"
        "10000000000001\r\n"
        "11111100111111\r\n";
    WriteBytes((temp.Path() / "room.txt").string(), board);
    const std::filesystem::path dir = temp.Path() / "study";
    const std::string batch = "'" FLARVIK_BATCH_PATH "' " + Quoted(temp.Path() / "room.txt") +
                              " --model extended -g 200 -r 8 -s 3 --out " + Quoted(dir) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(batch.c_str()), 0) << batch;
    const Result result = RunReport(Quoted(dir));
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string page = ReadBytes((dir / "report.html").string());

    // 10 s at 0.3759 s a generation: 27 generations, named in the heading.
    EXPECT_NE(page.find("Największy przepływ przez wyjście w ciągu 10,2 s"), std::string::npos);
    const std::string perMetre = " na metr";
    const std::size_t at = page.find(perMetre);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = page.rfind('>', at) + 1;
    std::string number = page.substr(start, at - start);
    number.replace(number.find(','), 1, ".");
    const double flow = std::stod(number);
    EXPECT_LE(flow, 1.33 * 1.05) << "persons per metre and second";
    EXPECT_GE(flow, 1.33 * 0.6) << "the door is kept busy by the queue";

    // Every time in seconds: no column in generations is left.
    EXPECT_EQ(page.find("[pokolenia]"), std::string::npos);
    EXPECT_NE(page.find("Czas ewakuacji [s]"), std::string::npos);
    EXPECT_NE(page.find("0,3759 s na pokolenie"), std::string::npos);
}

}  // namespace
}  // namespace flarvik::testing
