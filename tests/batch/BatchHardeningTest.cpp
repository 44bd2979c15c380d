// flarvik-batch in hostile surroundings: a board from a pipe that may never
// be written, output that cannot be written, and limits on threads and
// memory. Whatever happens, the program ends with one clear line and exit
// status 1 (or as a closed pipe ends Unix tools), never waits for ever and
// never aborts.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "files/TempDir.h"
#include "support/ChildProcess.h"
#include "support/NonRegularFiles.h"

namespace flarvik {
namespace {

using namespace std::chrono_literals;
using testing::ChildOutcome;
using testing::ChildSetup;
using testing::TempDir;
using testing::WriteBytes;

const char* const Boxed = "111\r\n131\r\n111\r\n";
const char* const BoxedFigures = "generation,people,dead,crushed,rescued\n1,0,0,1,0\n2,0,0,1,0\n";

ChildSetup Batch(std::vector<std::string> args)
{
    ChildSetup setup;
    setup.argv = {FLARVIK_BATCH_PATH};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.limit = 30s;
    return setup;
}

ChildOutcome RunBatch(const TempDir& dir, const ChildSetup& setup)
{
    return testing::RunChild(setup, dir.Path().string());
}

TEST(BatchHardening, ABoardFromANamedPipeIsReadAsItComes)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_TRUE(testing::MakeFifo(pipe));
    std::thread writer([&pipe] {
        std::this_thread::sleep_for(200ms);
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        [[maybe_unused]] const ssize_t written = ::write(fd, Boxed, std::strlen(Boxed));
        ::close(fd);
    });
    const ChildOutcome outcome = RunBatch(dir, Batch({pipe, "-g", "2", "-s", "1"}));
    writer.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, BoxedFigures);
    EXPECT_EQ(outcome.err, "");
}

// Nothing writes to the pipe: refused after a wait of five seconds. The
// rescuer frees a program stuck on the pipe later than that.
TEST(BatchHardening, APipeNobodyWritesToIsRefusedInTime)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_TRUE(testing::MakeFifo(pipe));
    testing::PipeRescuer rescuer(pipe, 12s, Boxed);
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome outcome = RunBatch(dir, Batch({pipe, "-g", "2", "-s", "1"}));
    const auto took = std::chrono::steady_clock::now() - start;
    rescuer.Stop();
    EXPECT_FALSE(rescuer.Rescued());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: Cannot open file " + pipe + ": nothing came through the pipe within 5 seconds\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_GE(took, 4s);
    EXPECT_LT(took, 10s);
}

TEST(BatchHardening, ADeviceIsNoBoardFile)
{
    TempDir dir;
    const std::string device = dir.File("zero");
    std::filesystem::create_symlink("/dev/zero", device);
    const ChildOutcome outcome = RunBatch(dir, Batch({device, "-g", "2"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: Cannot open file " + device + "\n");
}

// Counts that would compute for minutes: the first failed write ends them.
TEST(BatchHardening, OutputThatCannotBeWrittenEndsAtTheFirstFailedWrite)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    const std::vector<std::string> endless[] = {
        {board, "-s", "1", "-g", "2000000000"},
        {board, "-s", "1", "-g", "20", "-r", "4000000000", "-j", "2"},
    };
    for (const auto& args : endless) {
        std::string shown;
        for (std::size_t k = 1; k < args.size(); ++k) {
            shown += " " + args[k];
        }
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ChildSetup setup = Batch(args);
        setup.stdoutFd = full;
        setup.limit = 15s;
        ChildOutcome outcome = RunBatch(dir, setup);
        ::close(full);
        EXPECT_FALSE(outcome.killed) << shown << ": computed on into a full disk";
        EXPECT_EQ(outcome.status, 1) << shown;
        EXPECT_EQ(outcome.err, "flarvik-batch: cannot write the output\n") << shown;

        for (const bool ignored : {true, false}) {
            int ends[2];
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            ::close(ends[0]);  // nobody reads
            setup.stdoutFd = ends[1];
            setup.inChild = [ignored] { std::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL); };
            outcome = RunBatch(dir, setup);
            ::close(ends[1]);
            EXPECT_FALSE(outcome.killed) << shown;
            if (ignored) {
                EXPECT_EQ(outcome.status, 1) << shown;
                EXPECT_EQ(outcome.err, "flarvik-batch: cannot write the output\n") << shown;
            } else {
                EXPECT_EQ(outcome.signal, SIGPIPE) << shown;  // as Unix tools end
            }
        }
    }
}

// One process for the user at most: not a single thread can be started.
// Root is not held to that limit, so as root the child becomes nobody first.
TEST(BatchHardening, ThreadsThatCannotBeStartedLeaveTheRunsToTheOthers)
{
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                                 ~std::filesystem::perms::group_write);
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    const std::string studies = dir.File("studies");  // where nobody may write
    std::filesystem::create_directory(studies);
    std::filesystem::permissions(studies, std::filesystem::perms::all);

    const std::vector<std::string> runs = {board, "-s", "7", "-g", "3", "-r", "40", "-j", "8"};
    // Many runs printed, and a study written to a folder.
    for (const bool study : {false, true}) {
        const auto with = [&](const std::string& name) {
            std::vector<std::string> args = runs;
            if (study) {
                args.insert(args.end(), {"--out", studies + "/" + name});
            }
            return Batch(args);
        };
        const ChildOutcome unlimited = RunBatch(dir, with("unlimited"));
        ASSERT_EQ(unlimited.status, 0) << unlimited.err;

        ChildSetup setup = with("limited");
        // The sanitizers' leak check at the end needs a thread of its own,
        // which this limit refuses too.
        setup.unsetEnv = {"ASAN_OPTIONS"};
        setup.setEnv = {"ASAN_OPTIONS=halt_on_error=1:detect_leaks=0"};
        const bool root = ::geteuid() == 0;
        setup.inChild = [root, &board] {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                ::_exit(99);
            }
            // The build may lie in a folder that nobody cannot enter.
            if (::access(FLARVIK_BATCH_PATH, X_OK) != 0 || ::access(board.c_str(), R_OK) != 0) {
                ::_exit(99);
            }
            const rlimit one{1, 1};
            if (::setrlimit(RLIMIT_NPROC, &one) != 0) {
                ::_exit(99);
            }
        };
        const ChildOutcome limited = RunBatch(dir, setup);
        if (limited.status == 99) {
            GTEST_SKIP() << "cannot become another user, reach the program as that user, or set the process limit";
        }
        EXPECT_EQ(limited.status, 0) << limited.err;
        EXPECT_EQ(limited.out, unlimited.out);
        if (!study) {
            EXPECT_EQ(limited.err, unlimited.err);  // a study names its folder there
        } else {
            EXPECT_EQ(testing::ReadBytes(studies + "/limited/runs.csv"),
                      testing::ReadBytes(studies + "/unlimited/runs.csv"));
        }
    }
}

// An address-space limit leaves room for few thread stacks, or too little
// for the boards: the runs go on with what can be had, or end in one line.
TEST(BatchHardening, AMemoryLimitEndsInOneLineNeverInAnAbort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs far more address space than any of these limits";
#endif
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    const std::vector<std::string> args = {board, "-s", "7", "-g", "3", "-r", "64", "-j", "64"};
    const ChildOutcome unlimited = RunBatch(dir, Batch(args));
    ASSERT_EQ(unlimited.status, 0) << unlimited.err;
    int ranOn = 0;
    int refused = 0;
    for (const rlim_t megabytes : {10, 14, 20, 40, 80}) {
        ChildSetup setup = Batch(args);
        setup.inChild = [megabytes] {
            const rlimit limit{megabytes << 20, megabytes << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        };
        const ChildOutcome outcome = RunBatch(dir, setup);
        ASSERT_TRUE(outcome.exited) << megabytes << " MB: signal " << outcome.signal;
        if (outcome.status == 0) {
            ++ranOn;
            EXPECT_EQ(outcome.out, unlimited.out) << megabytes << " MB";
        } else {
            ++refused;
            EXPECT_EQ(outcome.status, 1) << megabytes << " MB";
            EXPECT_EQ(outcome.err, "flarvik-batch: not enough memory\n") << megabytes << " MB";
        }
    }
    EXPECT_GT(ranOn, 0);
    RecordProperty("refused", refused);
}

}  // namespace
}  // namespace flarvik
