// flarvik-batch --out and --merge never destroy a study: a folder that is not
// empty needs --force, a second writer is refused, and a signal leaves the
// old study whole with nothing of the new one beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/TempDir.h"
#include "batch/BatchProgram.h"

namespace flarvik {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::SpawnProgram;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Every test starts from a finished study in a folder of its own, whose bytes SetUp records.
// Programs that should end by themselves go through RunProgram. One to be interrupted is started
// in the background, awaited until its temporary folder shows, sent a signal and reaped, in that
// order. The checks then compare whole folders byte by byte and look for names with a leading dot,
// which the temporary folders carry.
const char* const Building =
    "1100111111\r\n"
    "1330300331\r\n"
    "1032203001\r\n"
    "1302200301\r\n"
    "1003033001\r\n"
    "1111111101\r\n";

// Maps bare file names to contents, so folders at different paths compare equal, and a missing,
// extra or changed file makes them differ.
std::map<std::string, std::string> FolderBytes(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// True once a temporary folder of `target` stands beside it: the writer is
// under way (given up after ten seconds).
bool WaitForWriter(const TempDir& tmp, const std::string& target)
{
    for (int k = 0; k < 2000; ++k) {
        for (const std::string& name : tmp.Entries()) {
            // For the target "study" this matches names such as ".study.flarvik-" plus any ending.
            if (name.starts_with("." + target + ".flarvik-")) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The status of the ended program; one still running after ten seconds
// (a signal it ignored) is killed, so that the test fails instead of hanging.
int WaitFor(pid_t pid)
{
    int status = 0;
    for (int k = 0; k < 1000; ++k) {
        // With WNOHANG the call returns 0 while the program still runs, so the loop polls. The
        // status is the raw one, to be read with WIFSIGNALED and WTERMSIG.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // Not the status of the SIGKILL just sent: WIFSIGNALED is false for -1, so a test that expects
    // SIGKILL fails here too.
    return -1;
}

class BatchFolderSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(board, Building);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its old study.
        ASSERT_EQ(RunProgram(tmp, Small("study")).status, 0);
        before = FolderBytes(tmp.File("study"));
    }

    // The board, counts and seed behind `before`. Another run with the same ones must give the
    // same bytes, which the tests use to restore or rebuild the study.
    std::vector<std::string> Small(const std::string& out) const
    {
        return {board, "-g", "9", "-r", "5", "-s", "77", "--out", tmp.File(out)};
    }
    // Long enough to be interrupted: many seconds on one thread.
    std::vector<std::string> Long(const std::string& out) const
    {
        // Without --force the run into "study" would be refused at once and no temporary folder
        // would appear to wait for.
        return {board, "-g", "3000", "-r", "100000", "-s", "1", "-j", "1", "--force", "--out", tmp.File(out)};
    }
    pid_t Start(const std::vector<std::string>& args) const
    {
        // A stderr file of its own: RunProgram truncates and reads "stderr" in the same folder
        // while this program may still be running.
        return SpawnProgram(args, "/dev/null", "/dev/null", tmp.File("background-stderr").c_str());
    }

    TempDir tmp;
    // Members are initialised in the order of declaration, so `tmp` has to stay above the paths
    // made from it.
    const std::string board = tmp.File("building.txt");
    std::map<std::string, std::string> before;
};

TEST_F(BatchFolderSafety, AStudyIsReplacedOnlyWithForce)
{
    // Other counts and another seed than the old study's, so an overwritten folder would show in
    // the comparison.
    const auto refused = RunProgram(tmp, {board, "-g", "4", "-r", "3", "-s", "1", "--out", tmp.File("study")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "flarvik-batch: " + tmp.File("study") + " holds files already: a study goes into a new or empty folder\n");
    EXPECT_EQ(FolderBytes(tmp.File("study")), before);

    const auto forced = RunProgram(tmp, {board, "-g", "4", "-r", "3", "-s", "1", "--force", "--out", tmp.File("study")});
    ASSERT_EQ(forced.status, 0) << forced.err;
    ASSERT_EQ(RunProgram(tmp, {board, "-g", "4", "-r", "3", "-s", "1", "--out", tmp.File("fresh")}).status, 0);
    // Equal to the same study written into a new folder: no file of the replaced one is left over.
    EXPECT_EQ(FolderBytes(tmp.File("study")), FolderBytes(tmp.File("fresh")));

    // The merge likewise.
    for (const char* k : {"1", "2"}) {
        // Shards of the very study in `before`, so their merge has to reproduce it.
        ASSERT_EQ(RunProgram(tmp, {board, "-g", "9", "-r", "5", "-s", "77", "--shard", std::string(k) + "/2", "--out",
                                   tmp.File(std::string("part") + k)})
                      .status,
                  0);
    }
    const auto fresh = FolderBytes(tmp.File("fresh"));
    const auto merge = RunProgram(tmp, {"--merge", tmp.File("fresh"), tmp.File("part1"), tmp.File("part2")});
    EXPECT_EQ(merge.status, 1);
    EXPECT_EQ(merge.err, "flarvik-batch: " + tmp.File("fresh") + " holds files already: a study goes into a new or empty folder\n");
    EXPECT_EQ(FolderBytes(tmp.File("fresh")), fresh);
    const auto merged =
        RunProgram(tmp, {"--merge", "--force", tmp.File("fresh"), tmp.File("part1"), tmp.File("part2")});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(FolderBytes(tmp.File("fresh")), before);

    const auto usage = RunProgram(tmp, {board, "--force"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "flarvik-batch: --force needs --out DIR or --merge\n"
                         "Try 'flarvik-batch --help' for more information.\n");
}

TEST_F(BatchFolderSafety, ASecondWriterIsRefusedAndTheFirstGoesOn)
{
    const pid_t first = Start(Long("study"));
    // Only now is the first program known to be writing; a second one started earlier might get
    // there before it.
    ASSERT_TRUE(WaitForWriter(tmp, "study"));
    // With --force, files already in the folder can't be the reason for the refusal.
    const auto second = RunProgram(tmp, {board, "-g", "4", "-r", "3", "-s", "1", "--force", "--out", tmp.File("study")});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another study is being written into " + tmp.File("study")), std::string::npos)
        << second.err;
    ::kill(first, SIGTERM);
    WaitFor(first);
    EXPECT_EQ(FolderBytes(tmp.File("study")), before);
}

TEST_F(BatchFolderSafety, ASignalDuringOutLeavesTheOldStudyAndNothingBeside)
{
    // SIGKILL can't be caught, so the program has no chance to clean up after it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        const pid_t pid = Start(Long("study"));
        ASSERT_TRUE(WaitForWriter(tmp, "study"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // some runs written
        ::kill(pid, signal);
        const int status = WaitFor(pid);
        // The program must end by the signal itself; an exit with some status after cleaning up
        // would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(FolderBytes(tmp.File("study")), before);
        // A kill leaves the folder beside: the next writer removes it.
        if (signal == SIGKILL) {
            // Writes the same study again, so `before` still holds.
            ASSERT_EQ(RunProgram(tmp, {board, "-g", "9", "-r", "5", "-s", "77", "--force", "--out", tmp.File("study")})
                          .status,
                      0);
            EXPECT_EQ(FolderBytes(tmp.File("study")), before);
        }
        std::vector<std::string> beside;
        for (const std::string& name : tmp.Entries()) {
            if (name.starts_with(".")) {
                beside.push_back(name);
            }
        }
        EXPECT_EQ(beside, std::vector<std::string>{});
    }
}

TEST_F(BatchFolderSafety, ASignalDuringAStudyOfSeveralBoardsLeavesNothing)
{
    const std::string second = tmp.File("second.txt");
    WriteBytes(second, Building);
    std::vector<std::string> args = Long("boards");
    // Puts the second board right after the first, ahead of the options.
    args.insert(args.begin() + 1, second);
    const pid_t pid = Start(args);
    ASSERT_TRUE(WaitForWriter(tmp, "boards"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGTERM);
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // No study stood here before, so the folder itself must not appear.
    EXPECT_FALSE(fs::exists(tmp.File("boards")));
    for (const std::string& name : tmp.Entries()) {
        EXPECT_FALSE(name.starts_with(".")) << name;
    }
}

TEST_F(BatchFolderSafety, ASignalDuringMergeLeavesNothing)
{
    std::vector<std::string> args{"--merge", tmp.File("merged")};
    for (const char* k : {"1", "2"}) {
        ASSERT_EQ(RunProgram(tmp, {board, "-g", "9", "-r", "5", "-s", "77", "--shard", std::string(k) + "/2", "--out",
                                   tmp.File(std::string("part") + k)})
                      .status,
                  0);
        args.push_back(tmp.File(std::string("part") + k));
    }
    // The second shard's runs.csv as a pipe that never ends: the merge waits
    // in the middle of writing.
    const std::string runs = tmp.File("part2/runs.csv");
    const std::string rows = ReadBytes(runs);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // mkfifo fails on a name that exists, and the pipe of the previous round is still there.
        fs::remove(runs);
        ASSERT_EQ(::mkfifo(runs.c_str(), 0600), 0);
        // On Linux, opening a pipe for both reading and writing doesn't wait for another end. It
        // also keeps a writer open, so the merge gets no end of file after the half it can read.
        const int pipe = ::open(runs.c_str(), O_RDWR);
        ASSERT_GE(pipe, 0);
        // Nobody reads yet, so this half has to fit into the pipe's buffer, or the write would
        // block.
        ASSERT_EQ(::write(pipe, rows.data(), rows.size() / 2), static_cast<ssize_t>(rows.size() / 2));
        const pid_t pid = Start(args);
        ASSERT_TRUE(WaitForWriter(tmp, "merged"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid, signal);
        // The pipe is closed only after this wait; closing it earlier could let the merge read an
        // end of file and go on.
        const int status = WaitFor(pid);
        ::close(pipe);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(tmp.File("merged")));
        for (const std::string& name : tmp.Entries()) {
            EXPECT_FALSE(name.starts_with(".")) << name;
        }
    }
    fs::remove(runs);
    WriteBytes(runs, rows);
    // The arguments hold no --force, so this also shows that the interrupted merges left nothing
    // in the way of a new one.
    ASSERT_EQ(RunProgram(tmp, args).status, 0);
}

}  // namespace
}  // namespace flarvik
