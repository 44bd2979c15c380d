// Black-box runs of the built flarvik-batch program.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/TempDir.h"

// Runs the batch program as a child process and compares its exit status, stdout and stderr with
// the expected text. Each test writes its boards into its own temporary directory and passes
// arguments to RunProgram, which sends the child's output to files there and returns their
// contents with the status. Runs in one test reuse those files, so an Outcome holds copies that
// outlast the next run. The tests hold the program to status 0 for success, 1 for a board or
// output that fails, and 2 for bad usage.
extern char** environ;

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The status stays -1 when the program could not be started or was ended by a signal, so it can't
// match the 0, 1 or 2 a test expects.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with `args`, stdin empty, stdout and stderr captured;
// stdout goes to `otherStdout` instead when that is given (and is not read).
Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& args,
                   const char* otherStdout = nullptr)
{
    const std::string outPath = otherStdout != nullptr ? otherStdout : dir.File("stdout");
    const std::string errPath = dir.File("stderr");
    // These actions take effect in the child, in this order, before the program begins; the test's
    // own descriptors 0 to 2 stay as they are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncation matters because runs share the file: a short output after a long one would
    // otherwise keep the old tail.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> all{FLARVIK_BATCH_PATH};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in `all`, so they are taken only once it is complete
    // (growing it could move the strings), and it must live until the spawn.
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno, and 0 means a child exists to
    // wait for.
    if (posix_spawn(&pid, FLARVIK_BATCH_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (otherStdout == nullptr) {
        outcome.out = ReadBytes(outPath);
    }
    outcome.err = ReadBytes(errPath);
    return outcome;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Expects text ending in a newline, which is cut off first: "a\nb\n" becomes "a\nb" and gives "b".
// With a single line rfind gives npos, and adding 1 wraps to 0, so the whole line is returned.
std::string LastLine(const std::string& text)
{
    const std::string trimmed = text.substr(0, text.size() - 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

const char* const Boxed = "111\r\n131\r\n111\r\n";       // no free neighbour
const char* const NextToExit = "111\r\n130\r\n111\r\n";  // the only free neighbour is the exit
// The 4 is a person standing in the fire: it is the fourth burning cell and the one person the
// figures count.
const char* const InFire = "1111\r\n1421\r\n1221\r\n1111\r\n";  // a 2 x 2 fire that lasts, closed in

// A larger board with exits, fire and many people, for the seeded figures.
std::string Crowd()
{
    // Built by rule, without random numbers, so every call gives the same board. The exits are
    // gaps in the frame at row 0, column 14 and row 20, column 29.
    std::string text;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col) {
            const bool frame = row == 0 || col == 0 || row == 29 || col == 29;
            if (frame) {
                text += (row == 0 && col == 14) || (col == 29 && row == 20) ? '0' : '1';
            } else if (row >= 12 && row <= 14 && col >= 12 && col <= 13) {
                text += '2';
            } else if (row == 8 && col > 3 && col < 25) {
                text += '1';
            } else {
                // Puts a person on about a quarter of the open cells: row 1, column 3 gives 7 + 9
                // = 16, divisible by 4, so a person; column 1 gives 10, so a free cell.
                text += (row * 7 + col * 3) % 4 == 0 ? '3' : '0';
            }
        }
        text += "\r\n";
    }
    return text;
}

TEST(BatchProgram, FiguresOfSmallBoardsKnownByHand)
{
    // Each generation in the fire is one burn, so the person dies in generation 5 by default and
    // in generation 2 with --burns 2. In the last case the seed of run 2 is 4294967295 + 1, which
    // wraps to 0 in 32 bits.
    const struct {
        const char* what;
        const char* board;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        {"boxed-in person is crushed", Boxed, {"-g", "2", "-s", "1"},
         "generation,people,dead,crushed,rescued\n1,0,0,1,0\n2,0,0,1,0\n"},
        {"person next to an exit is rescued", NextToExit, {"-g", "2", "--seed", "99"},
         "generation,people,dead,crushed,rescued\n1,0,0,0,1\n2,0,0,0,1\n"},
        {"random steps find the exit too", NextToExit, {"-g1", "--exit-seek=0"},
         "generation,people,dead,crushed,rescued\n1,0,0,0,1\n"},
        {"the fifth burn kills", InFire, {"-g", "6", "-s", "5"},
         "generation,people,dead,crushed,rescued\n1,1,0,0,0\n2,1,0,0,0\n3,1,0,0,0\n4,1,0,0,0\n"
         "5,0,1,0,0\n6,0,1,0,0\n"},
        {"--burns sets the burns to death", InFire, {"-g", "3", "-s", "5", "--burns", "2"},
         "generation,people,dead,crushed,rescued\n1,1,0,0,0\n2,0,1,0,0\n3,0,1,0,0\n"},
        {"--fire that puts the fire out saves the person", InFire,
         {"-g", "7", "-s", "5", "--fire", "4,8,9,9"},
         "generation,people,dead,crushed,rescued\n1,1,0,0,0\n2,1,0,0,0\n3,1,0,0,0\n4,1,0,0,0\n"
         "5,1,0,0,0\n6,1,0,0,0\n7,1,0,0,0\n"},
        {"no generation: the header only", Boxed, {"-g", "0"}, "generation,people,dead,crushed,rescued\n"},
        {"many runs: the figures after the last generation", Boxed, {"-g", "3", "-s", "4294967295", "-r", "2"},
         "run,seed,people,dead,crushed,rescued\n1,4294967295,0,0,1,0\n2,0,0,0,1,0\n"},
    };
    TempDir dir;
    const std::string board = dir.File("board.txt");
    for (const auto& c : cases) {
        WriteBytes(board, c.board);
        std::vector<std::string> args{board};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = RunProgram(dir, args);
        EXPECT_EQ(outcome.status, 0) << c.what << "\n" << outcome.err;
        EXPECT_EQ(outcome.out, c.expected) << c.what;
    }
}

TEST(BatchProgram, TheSameSeedGivesTheSameFiguresWhateverTheThreads)
{
    TempDir dir;
    const std::string board = dir.File("crowd.txt");
    WriteBytes(board, Crowd());

    const Outcome once = RunProgram(dir, {board, "-g", "40", "-s", "123", "--group"});
    const Outcome again = RunProgram(dir, {board, "-g", "40", "-s", "123", "--group"});
    // Two failed runs could both print nothing and compare equal, so success is required before
    // the comparison means anything.
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, again.out);

    // The 24 runs use seeds 120 to 143. One thread gives the reference; the rows must come out in
    // the same order however the threads finish.
    const Outcome serial = RunProgram(dir, {board, "-g", "40", "-s", "120", "--group", "-r", "24", "-j", "1"});
    ASSERT_EQ(serial.status, 0) << serial.err;
    for (const char* jobs : {"3", "8"}) {
        const Outcome parallel =
            RunProgram(dir, {board, "-g", "40", "-s", "120", "--group", "-r", "24", "-j", jobs});
        EXPECT_EQ(parallel.out, serial.out) << "-j " << jobs;
        EXPECT_EQ(parallel.err, serial.err) << "-j " << jobs;
    }
    // Run 4 of the batch used seed 123: its row is the single run's last.
    std::istringstream rows(serial.out);
    std::string row;
    // Reads the header at k = 0 and then four rows, leaving run 4, whose seed is 120 + 3 = 123.
    for (int k = 0; k <= 4; ++k) {
        std::getline(rows, row);
    }
    // The single run's last row starts with the generation, 40. Cutting through its first comma
    // leaves the four figures, which follow the run and seed here.
    EXPECT_EQ("4,123," + LastLine(once.out).substr(LastLine(once.out).find(',') + 1), row);
    EXPECT_NE(serial.err.find("mean"), std::string::npos);
    EXPECT_NE(serial.err.find("rescued"), std::string::npos);
}

TEST(BatchProgram, SaveWritesTheBoardAfterTheLastGeneration)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, NextToExit);
    const std::string saved = dir.File("after.txt");
    Outcome outcome = RunProgram(dir, {board, "-g", "1", "-o", saved});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The person has left through the exit, so the 3 became 0; the exit cell stays 0.
    EXPECT_EQ(ReadBytes(saved), "111\r\n100\r\n111\r\n");

    // The directory "missing" does not exist, so creating the file fails. The arguments are valid,
    // hence status 1 and no usage text.
    const std::string nowhere = dir.File("missing/after.txt");
    outcome = RunProgram(dir, {board, "-g", "1", "--save", nowhere});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: Cannot create file " + nowhere + "\n");
}

TEST(BatchProgram, BadUsageExitsWithTwoAndShowsTheUsage)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    // "-1" after -g is read as its value, not as an option. A --fire list of the wrong length is
    // quoted whole, while a part out of range is quoted alone, as '0' from "1,3,0,4".
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{board, "--frobnicate"}, "unknown option '--frobnicate'"},
        {{board, "-x"}, "unknown option '-x'"},
        {{board, "-g", "abc"}, "bad value 'abc' for -g: expected a whole number from 0 to 2147483647"},
        {{board, "-g", "-1"}, "bad value '-1' for -g: expected a whole number from 0 to 2147483647"},
        {{board, "--runs", "3x"}, "bad value '3x' for --runs: expected a whole number from 1 to 4294967295"},
        {{board, "-r", "0"}, "bad value '0' for -r: expected a whole number from 1 to 4294967295"},
        {{board, "-s", "4294967296"}, "bad value '4294967296' for -s: expected a whole number from 0 to 4294967295"},
        {{board, "--exit-seek", "101"}, "bad value '101' for --exit-seek: expected a whole number from 0 to 100"},
        {{board, "--burns", "0"}, "bad value '0' for --burns: expected a whole number from 1 to 2147483647"},
        {{board, "--fire", "1,3,3"}, "bad value '1,3,3' for --fire: expected four whole numbers L,C,BMIN,BMAX"},
        {{board, "--fire", "1,3,0,4"}, "bad value '0' for --fire: expected a whole number from 1 to 2147483647"},
        {{board, "-j", "0"}, "bad value '0' for -j: expected a whole number from 1 to 1024"},
        {{board, "-g"}, "option -g needs a value"},
        {{board, "--group=yes"}, "option --group takes no value"},
        {{board, "-r", "2", "-o", "out.txt"}, "--save works with a single run only"},
        {{"-g", "5"}, "no BOARD given"},
        {{board, "other.txt"}, "more than one BOARD given: '" + board + "', 'other.txt'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(dir, c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(FirstLine(outcome.err), "flarvik-batch: " + c.message);
        EXPECT_NE(outcome.err.find("flarvik-batch BOARD [options]\n"), std::string::npos) << c.message;
        // The usage goes to stderr after a mistake, so a reader of stdout gets no stray text.
        EXPECT_EQ(outcome.out, "") << c.message;
    }
}

TEST(BatchProgram, ABoardThatCannotBeLoadedExitsWithOne)
{
    TempDir dir;
    const std::string shortLine = dir.File("short.txt");
    WriteBytes(shortLine, "111\r\n11\r\n111\r\n");
    const std::string missing = dir.File("missing.txt");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "Cannot open file " + missing},
        {shortLine, "Cannot load board file " + shortLine +
                        ": line 2 is shorter than line 1 (2 characters instead of 3)"},
    };
    for (const auto& c : cases) {
        // Three runs are asked for, yet the exact comparison below allows the message just once.
        const Outcome outcome = RunProgram(dir, {c.path, "-r", "3"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "flarvik-batch: " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(BatchProgram, OutputThatCannotBeWrittenIsAFailure)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    // One run prints a row per generation and several print a row per run, so both kinds of output
    // are tried. /dev/full opens normally but fails writes as if the disk were full.
    for (const char* runs : {"1", "3"}) {
        const Outcome outcome = RunProgram(dir, {board, "-r", runs}, "/dev/full");
        EXPECT_EQ(outcome.status, 1) << "-r " << runs;
        EXPECT_NE(outcome.err.find("flarvik-batch: cannot write the output\n"), std::string::npos);
    }
}

TEST(BatchProgram, HelpAndVersion)
{
    TempDir dir;
    // Help that was asked for needs no board and goes to stdout with status 0, unlike the usage
    // shown after a mistake.
    Outcome outcome = RunProgram(dir, {"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(FirstLine(outcome.out), "flarvik-batch BOARD [options]");
    EXPECT_NE(outcome.out.find("  -j, --jobs J              threads for --runs (default: the number of cores)\n"),
              std::string::npos);
    outcome = RunProgram(dir, {"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("flarvik-batch ") + FLARVIK_VERSION + "\n");
}

}  // namespace
}  // namespace flarvik
