// The window program started where no display can be opened: one line on
// stderr and exit status 1, never the platform's abort. Where a platform
// without a display is chosen (offscreen) the program still starts.

#include <gtest/gtest.h>

#include <csignal>

#include "files/TempDir.h"
#include "support/ChildProcess.h"

namespace flarvik {
namespace {

using namespace std::chrono_literals;
using testing::ChildSetup;
using testing::TempDir;

// The program with the window system's variables of this test only.
ChildSetup Program(std::vector<std::string> setEnv)
{
    ChildSetup setup;
    setup.argv = {FLARVIK_PATH};
    setup.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};
    setup.setEnv = std::move(setEnv);
    setup.limit = 20s;
    return setup;
}

TEST(StartupProgram, NoDisplayEndsInOneLineAndExitStatusOne)
{
    const struct {
        const char* what;
        std::vector<std::string> env;
        const char* line;
    } cases[] = {
        {"no DISPLAY", {}, "flarvik: cannot open the display: DISPLAY is not set\n"},
        {"no DISPLAY, xcb forced", {"QT_QPA_PLATFORM=xcb"}, "flarvik: cannot open the display: DISPLAY is not set\n"},
        {"no X server there", {"DISPLAY=:99999"}, "flarvik: cannot open the display :99999\n"},
        {"no X server there, xcb forced", {"DISPLAY=:99999", "QT_QPA_PLATFORM=xcb"},
         "flarvik: cannot open the display :99999\n"},
        {"a platform that cannot start", {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=/nonexistent"},
         "flarvik: cannot open the display: the window system could not be started\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto outcome = testing::RunChild(Program(c.env), dir.Path().string());
        EXPECT_TRUE(outcome.exited) << c.what << ": signal " << outcome.signal;
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(outcome.err, c.line) << c.what;
        EXPECT_EQ(outcome.out, "") << c.what;
    }
}

// --help and --version answer on the terminal without any display; a
// mistake on the command line is told there too, and no window opens.
TEST(StartupProgram, TheCommandLineIsAnsweredOnTheTerminal)
{
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        const char* outStart;
        const char* err;
    } cases[] = {
        {{"--help"}, {}, 0, "Usage: flarvik [FILE]\n", ""},
        {{"-h"}, {}, 0, "Usage: flarvik [FILE]\n", ""},
        {{"board.txt", "--version"}, {}, 0, "flarvik " FLARVIK_VERSION "\n", ""},
        {{"--frobnicate"}, {"QT_QPA_PLATFORM=offscreen"}, 2, "",
         "flarvik: unknown option '--frobnicate'\nTry 'flarvik --help' for more information.\n"},
        {{"a.txt", "b.txt"}, {"QT_QPA_PLATFORM=offscreen"}, 2, "",
         "flarvik: one board file at most, not 2\nTry 'flarvik --help' for more information.\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        ChildSetup setup = Program(c.env);
        setup.argv.insert(setup.argv.end(), c.args.begin(), c.args.end());
        setup.setEnv.push_back("XDG_RUNTIME_DIR=" + dir.Path().string());
        const auto outcome = testing::RunChild(setup, dir.Path().string());
        EXPECT_TRUE(outcome.exited) << c.args[0];
        EXPECT_EQ(outcome.status, c.status) << c.args[0];
        EXPECT_EQ(outcome.out.rfind(c.outStart, 0), 0U) << c.args[0] << ": " << outcome.out;
        EXPECT_EQ(outcome.err, c.err) << c.args[0];
    }
}

TEST(StartupProgram, TheOffscreenPlatformNeedsNoDisplay)
{
    TempDir dir;
    ChildSetup setup = Program({"QT_QPA_PLATFORM=offscreen"});
    setup.limit = 1500ms;  // still running then: started, killed by the test
    const auto outcome = testing::RunChild(setup, dir.Path().string());
    EXPECT_TRUE(outcome.killed) << "ended with status " << outcome.status << ": " << outcome.err;
}

}  // namespace
}  // namespace flarvik
