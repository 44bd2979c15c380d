// Black-box runs of the built flarvik-batch program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/TempDir.h"
#include "batch/BatchProgram.h"

namespace flarvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using test::FirstLine;
using test::LastLine;
using test::Outcome;
using test::RunProgram;

// In these boards 1 is a wall, 0 a free cell, 3 a person, 2 a fire and 4 a person standing in a
// fire. A 0 on the outer edge is an exit, as in the middle row of the next board. Lines end in CR
// LF.
const char* const Boxed = "111\r\n131\r\n111\r\n";       // no free neighbour
const char* const NextToExit = "111\r\n130\r\n111\r\n";  // the only free neighbour is the exit
const char* const InFire = "1111\r\n1421\r\n1221\r\n1111\r\n";  // a 2 x 2 fire that lasts, closed in

// A larger board with exits, fire and many people, for the seeded figures.
std::string Crowd()
{
    // The result is 30 lines of 30 cells, laid out by fixed arithmetic and not by chance, so tests
    // that write this board start from the same bytes and differences in the figures come from the
    // options alone.
    std::string text;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col) {
            // The frame is tested before fire, inner wall and people, so the edge stays closed
            // except for the two exits chosen below.
            const bool frame = row == 0 || col == 0 || row == 29 || col == 29;
            if (frame) {
                // The exits are at row 0, column 14 and at row 20, column 29.
                text += (row == 0 && col == 14) || (col == 29 && row == 20) ? '0' : '1';
            } else if (row >= 12 && row <= 14 && col >= 12 && col <= 13) {
                // Rows 12 to 14 by columns 12 and 13 make a block of six burning cells.
                text += '2';
            } else if (row == 8 && col > 3 && col < 25) {
                // This inner wall spans columns 4 to 24 of row 8, so people pass it through
                // columns 1 to 3 or 25 to 28.
                text += '1';
            } else {
                // The remainder is 0 exactly when row + col is a multiple of 4, which puts people
                // on diagonals. Row 1, column 3 gives 7 + 9 = 16 and a person; row 1, column 1
                // gives 10, remainder 2, and a free cell. Row 20, column 28 gives 224, so one
                // person starts right beside the right-hand exit.
                text += (row * 7 + col * 3) % 4 == 0 ? '3' : '0';
            }
        }
        text += "\r\n";
    }
    return text;
}

// The boards are so small that chance cannot change the outcome, which is why whole outputs can be
// written down here. In the single-run table people counts those still on the board, while dead,
// crushed and rescued are running totals: a person crushed in generation 1 is still counted in the
// row of generation 2.
TEST(BatchProgram, FiguresOfSmallBoardsKnownByHand)
{
    // Without --burns the person in the fire dies in generation 5, with --burns 2 in generation 2.
    // In the --fire case each cell of the 2 x 2 block touches three others, fewer than the 4 given
    // first, and seven generations run so that the usual fifth burn is well past. The two-run case
    // starts at the largest 32-bit seed, so the second run shows the seed wrapping round to 0.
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
        // The same path is written again for every case, so the board must be in place before the
        // program starts.
        WriteBytes(board, c.board);
        std::vector<std::string> args{board};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = RunProgram(dir, args);
        EXPECT_EQ(outcome.status, 0) << c.what << "\n" << outcome.err;
        // Comparing the whole text also catches a missing or extra row, which a search for single
        // figures would let through.
        EXPECT_EQ(outcome.out, c.expected) << c.what;
    }
}

// Two properties are held together here: a seed fixes the figures, and the number of threads
// changes neither the rows, their order nor the summary. A random generator shared between runs,
// or rows printed as threads finish, would break the second.
TEST(BatchProgram, TheSameSeedGivesTheSameFiguresWhateverTheThreads)
{
    TempDir dir;
    const std::string board = dir.File("crowd.txt");
    WriteBytes(board, Crowd());

    const Outcome once = RunProgram(dir, {board, "-g", "40", "-s", "123", "--group"});
    const Outcome again = RunProgram(dir, {board, "-g", "40", "-s", "123", "--group"});
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, again.out);

    // One thread gives the reference output. The 24 runs take seeds 120 to 143, a range chosen to
    // contain the 123 of the single run above.
    const Outcome serial = RunProgram(dir, {board, "-g", "40", "-s", "120", "--group", "-r", "24", "-j", "1"});
    ASSERT_EQ(serial.status, 0) << serial.err;
    for (const char* jobs : {"3", "8"}) {
        const Outcome parallel =
            RunProgram(dir, {board, "-g", "40", "-s", "120", "--group", "-r", "24", "-j", jobs});
        EXPECT_EQ(parallel.out, serial.out) << "-j " << jobs;
        // The summary on stderr is compared byte for byte too, so its figures may not depend on
        // the order in which runs finish.
        EXPECT_EQ(parallel.err, serial.err) << "-j " << jobs;
    }
    // Run 4 of the batch used seed 123: its row is the single run's last.
    std::istringstream rows(serial.out);
    std::string row;
    // Five lines are read and the last one stays in row: k = 0 takes the header and k = 1 to 4
    // take runs 1 to 4. Run 4 has seed 120 + 3 = 123.
    for (int k = 0; k <= 4; ++k) {
        std::getline(rows, row);
    }
    // The two tables begin differently, with generation in one and run,seed in the other. Cutting
    // the single run's last line after its first comma leaves people,dead,crushed,rescued, and
    // "4,123," in front makes it a batch row.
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
    // No seed is given, and none is needed: the exit is the person's one free neighbour, so one
    // generation is enough for the rescue.
    Outcome outcome = RunProgram(dir, {board, "-g", "1", "-o", saved});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The rescued person leaves a free cell behind, so the 3 has become 0 and the exit is
    // unchanged.
    EXPECT_EQ(ReadBytes(saved), "111\r\n100\r\n111\r\n");

    const std::string nowhere = dir.File("missing/after.txt");
    // The exact comparison of stderr below also shows that the refusal comes before the line that
    // tells a clock seed, since this command gives no seed.
    outcome = RunProgram(dir, {board, "-g", "1", "--save", nowhere});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "flarvik-batch: Cannot create file " + nowhere + ": no such folder\n");
}

TEST(BatchProgram, TrajectoriesOfASingleExtendedRun)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    // Three people in a corridor, the exit on the right.
    WriteBytes(board, "1111111\r\n1300300\r\n1030001\r\n1111111\r\n");
    const std::string file = dir.File("paths.txt");
    Outcome outcome = RunProgram(dir, {board, "--model", "extended", "-g", "30", "-s", "4", "--trajectories", file});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Recording the paths must be a pure side output. A recorder that drew random numbers or
    // changed the order of moves would make these two outputs differ.
    EXPECT_EQ(outcome.out, RunProgram(dir, {board, "--model", "extended", "-g", "30", "-s", "4"}).out);
    std::istringstream text(ReadBytes(file));
    std::string line;
    std::vector<std::string> header;
    // Peeking leaves the first data line in the stream for the loop below; reading a line first
    // and testing it afterwards would lose person 1 of frame 0.
    while (text.peek() == '#' && std::getline(text, line))
        header.push_back(line);
    // The checks below index the header up to 4, so a wrong size has to stop the test here.
    ASSERT_EQ(header.size(), 5u);
    EXPECT_EQ(header[0], "# description: board " + board + ", extended model, seed 4, 30 generations");
    EXPECT_EQ(header[1], "# framerate: 2.66");
    EXPECT_EQ(header[4], "# PersID\tFrame\tX\tY\tZ");
    // The start board row after row, then a line per person and frame
    // while it is on the board: as many as the figures count.
    std::map<int, int> perFrame;
    std::map<int, std::pair<int, double>> last;  // id -> frame, x
    std::vector<std::string> start;
    int id = 0, frame = 0;
    double x = 0, y = 0, z = 0;
    // Extraction skips tabs and line breaks alike, so five numbers make one record. The loop ends
    // at the end of the text or at the first thing that is no number, and the eof check after it
    // tells the two apart.
    while (text >> id >> frame >> x >> y >> z) {
        // The map starts a new frame at zero, so this counts the people on the board in each
        // frame.
        ++perFrame[frame];
        if (frame == 0)
            start.push_back(std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
        else
            EXPECT_EQ(last[id].first, frame - 1) << id;
        // Storing the frame just read lets the next line of the same person be checked for a gap:
        // once people leave the board they may not come back in a later frame.
        last[id] = {frame, x};
        EXPECT_EQ(z, 0.0);
    }
    EXPECT_TRUE(text.eof());
    // Positions are cell centres with a cell width of 0.5, and y grows downwards. The person in
    // row 1, column 4 is at x = 4.5 * 0.5 = 2.25 and y = 1.5 * 0.5 = 0.75. Identities follow
    // reading order, so the person in row 2 is number 3. std::to_string prints six decimals.
    EXPECT_EQ(start, (std::vector<std::string>{"1 0.750000 0.750000", "2 2.250000 0.750000", "3 1.250000 1.250000"}));
    std::istringstream figures(outcome.out);
    std::getline(figures, line);  // the header
    int generation = 0, people = 0, dead = 0, crushed = 0, rescued = 0;
    char comma = ',';
    // Frame k holds the state after generation k. When nobody is left, the file has no line for
    // that frame and the map lookup yields 0, which is what the people column then says.
    while (figures >> generation >> comma >> people >> comma >> dead >> comma >> crushed >> comma >> rescued)
        EXPECT_EQ(perFrame[generation], people) << generation;
    // At the end of the text the stream fails while skipping white space, before it touches the
    // variable, so generation still holds the last row's number. This proves that the loop did not
    // stop early.
    EXPECT_EQ(generation, 30);

    // A file that cannot be created is refused before the run.
    const std::string nowhere = dir.File("missing/paths.txt");
    outcome = RunProgram(dir, {board, "--model", "extended", "--trajectories", nowhere});
    EXPECT_EQ(outcome.status, 1);
    // Empty output shows that not even the header was printed before the refusal.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "flarvik-batch: Cannot create file " + nowhere + ": no such folder\n");
}

// Usage errors exit with 2, while failures of files and output exit with 1, so a calling script
// can tell them apart. The board file is valid, which leaves the arguments as the one thing to
// complain about.
TEST(BatchProgram, BadUsageExitsWithTwoAndNamesTheProblemOnly)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, Boxed);
    // Several limits are tried just outside their range, such as 4294967296, which is 2^32 and one
    // more than a 32-bit seed can hold. For --fire, a list of the wrong length is quoted whole,
    // while in 1,3,0,4 the length is right and the message names the 0 itself. "-1" after -g is
    // taken as its value, not as an option.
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
        {{board, "--model", "extended", "-r", "2", "--trajectories", "t.txt"},
         "--trajectories works with a single run only"},
        {{board, "--trajectories", "t.txt"},
         "--trajectories needs a movement model whose people keep their identity (--model extended): the classic "
         "model's people have none"},
        {{board, "--model", "extended", "--trajectories"}, "option --trajectories needs a value"},
        {{"-g", "5"}, "no BOARD given"},
        {{board, "other.txt"}, "more than one BOARD given: '" + board + "', 'other.txt'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(dir, c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        // The whole of stderr is the message and one hint line, so a usage text printed along with
        // it would fail here.
        EXPECT_EQ(outcome.err, "flarvik-batch: " + c.message +
                                   "\nTry 'flarvik-batch --help' for more information.\n");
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
        // Three runs are asked for, yet the message must appear once: the board is loaded ahead of
        // the runs, not by each of them.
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
    // One run prints a table by generation and three runs print a table by run, so both ways of
    // writing are covered.
    for (const char* runs : {"1", "3"}) {
        // Writes to the Linux device /dev/full fail as if the disk were full. Short output may sit
        // in a buffer until it is flushed, so the program has to look at the result of the flush
        // as well to notice this.
        const Outcome outcome = RunProgram(dir, {board, "-r", runs}, "/dev/full");
        EXPECT_EQ(outcome.status, 1) << "-r " << runs;
        // A search is used because stderr may carry other lines here, such as the seed taken from
        // the clock.
        EXPECT_NE(outcome.err.find("flarvik-batch: cannot write the output\n"), std::string::npos);
    }
}

TEST(BatchProgram, HelpAndVersion)
{
    TempDir dir;
    Outcome outcome = RunProgram(dir, {"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(FirstLine(outcome.out), "Usage: flarvik-batch BOARD [options]");
    // The spacing is part of the expected text, so realigning the option column in the help means
    // changing this line too.
    EXPECT_NE(outcome.out.find("  -j, --jobs J              threads for --runs, 1..1024 (default: the number of cores)\n"),
              std::string::npos);
    outcome = RunProgram(dir, {"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("flarvik-batch ") + FLARVIK_VERSION + "\n");
}

TEST(BatchProgram, ASeedFromTheClockIsToldSoTheRunCanBeRepeated)
{
    TempDir dir;
    const std::string board = dir.File("crowd.txt");
    WriteBytes(board, Crowd());

    // Leaving out -s makes the program choose a seed and tell it on stderr, which keeps stdout a
    // clean table.
    const Outcome clock = RunProgram(dir, {board, "-g", "30"});
    ASSERT_EQ(clock.status, 0) << clock.err;
    ASSERT_EQ(clock.err.rfind("seed ", 0), 0u) << clock.err;
    ASSERT_EQ(clock.err.back(), '\n');
    // Five characters of "seed " and the final line break are cut off: "seed 123\n" has 9
    // characters, and 9 - 6 = 3 remain.
    const std::string seed = clock.err.substr(5, clock.err.size() - 6);
    ASSERT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << clock.err;
    const Outcome repeated = RunProgram(dir, {board, "-g", "30", "-s", seed});
    EXPECT_EQ(repeated.out, clock.out);
    EXPECT_EQ(repeated.err, "");  // a given seed is not repeated back

    // Many runs name their seeds in the summary.
    const Outcome runs = RunProgram(dir, {board, "-g", "2", "-r", "3"});
    ASSERT_EQ(runs.status, 0) << runs.err;
    // The text after the first line break starts with the row of run 1. Dropping its first two
    // characters, "1,", leaves the seed at the front, and the next line cuts it at the comma.
    const std::string firstRunSeed = FirstLine(runs.out.substr(runs.out.find('\n') + 1)).substr(2);
    const std::string shown = firstRunSeed.substr(0, firstRunSeed.find(','));
    // rfind with position 0 can match at the very start alone, so this is a prefix test. The last
    // seed is left open.
    EXPECT_EQ(runs.err.rfind("3 runs of 2 generations, seeds " + shown + " to ", 0), 0u) << runs.err;
}

TEST(BatchProgram, ShortOptionsTakeAValueAfterAnEqualsSign)
{
    TempDir dir;
    const std::string board = dir.File("crowd.txt");
    WriteBytes(board, Crowd());
    const Outcome spaced = RunProgram(dir, {board, "-g", "12", "-s", "7", "-r", "4", "-j", "2"});
    const Outcome equals = RunProgram(dir, {board, "-g=12", "-s=7", "-r=4", "-j=2"});
    ASSERT_EQ(equals.status, 0) << equals.err;
    EXPECT_EQ(equals.out, spaced.out);

    // Nothing after the equals sign counts as an empty value and is refused as a bad number,
    // unlike a bare -g at the end, which is told that it needs a value.
    const Outcome empty = RunProgram(dir, {board, "-g="});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(FirstLine(empty.err), "flarvik-batch: bad value '' for -g: expected a whole number from 0 to 2147483647");
}

TEST(BatchProgram, ABoardNamedDashIsReadFromStandardInput)
{
    TempDir dir;
    const std::string board = dir.File("crowd.txt");
    WriteBytes(board, Crowd());
    const Outcome fromFile = RunProgram(dir, {board, "-g", "20", "-s", "3"});
    // The last argument names the file fed to standard input, and the null before it leaves stdout
    // captured as usual.
    const Outcome fromStdin = RunProgram(dir, {"-", "-g", "20", "-s", "3"}, nullptr, board.c_str());
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, fromFile.out);
    EXPECT_EQ(fromStdin.err, "");

    const std::string shortLine = dir.File("short.txt");
    WriteBytes(shortLine, "111\r\n11\r\n111\r\n");
    const Outcome refused = RunProgram(dir, {"-", "-g", "1"}, nullptr, shortLine.c_str());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "flarvik-batch: Cannot load board file (standard input): line 2 is shorter than "
                           "line 1 (2 characters instead of 3)\n");
    // With no input file named, the program finds standard input empty and must say so instead of
    // running an empty board.
    const Outcome nothing = RunProgram(dir, {"-", "-g", "1"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "flarvik-batch: Cannot load board file (standard input): the file holds no line\n");
}

TEST(BatchProgram, ASaveThatCannotBeCreatedIsRefusedBeforeTheRun)
{
    TempDir dir;
    const std::string board = dir.File("board.txt");
    WriteBytes(board, NextToExit);
    const std::string folder = dir.File("folder");
    std::filesystem::create_directory(folder);
    // The four targets fail for different reasons: the parent is missing, the parent is a regular
    // file, the target is an existing folder, and the same folder is written with a trailing
    // slash.
    const struct {
        std::string target;
        std::string reason;
    } targets[] = {
        {dir.File("missing/after.txt"), "no such folder"},
        {board + "/after.txt", "a part of the path is not a folder"},
        {folder, "is a folder"},
        {folder + "/", "is a folder"},
    };
    for (const auto& [target, reason] : targets) {
        const Outcome outcome = RunProgram(dir, {board, "-g", "1", "-s", "1", "-o", target});
        EXPECT_EQ(outcome.status, 1) << target;
        EXPECT_EQ(outcome.out, "") << target;  // nothing was run
        EXPECT_EQ(outcome.err, "flarvik-batch: Cannot create file " + target + ": " + reason + "\n");
    }
    if (::geteuid() != 0) {  // root writes anywhere
        // Creating a file needs write permission on its folder, so read and search rights alone
        // must lead to a refusal before the run.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const Outcome outcome = RunProgram(dir, {board, "-g", "1", "-s", "1", "-o", folder + "/after.txt"});
        // These checks do not stop the test on failure, so the permissions below are restored in
        // any case.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    // A bare name has no folder part, and the check of the parent folder must not refuse it. The
    // file lands in the working directory, outside the temporary folder, so it is removed by hand.
    const Outcome plainName = RunProgram(dir, {board, "-g", "1", "-s", "1", "-o", "after.txt"});
    EXPECT_EQ(plainName.status, 0) << plainName.err;
    std::filesystem::remove("after.txt");
}

TEST(BatchProgram, AFirstLineWithOtherBytesLoadsWithOneWarning)
{
    // Strings with NUL bytes are built with an explicit length, since a plain literal would end at
    // the first NUL. The literals are split after \x7f and \xbf because a following E or 1 would
    // be read as part of the hex escape. The three bytes of the byte order mark count as cells,
    // which is why the other rows of that board are six wide.
    const struct {
        const char* what;
        std::string bytes;
        bool warned;
    } cases[] = {
        {"a text file", "Dear\nreader,\nthis is a letter.\n", true},
        {"a binary", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00", 12), true},
        {"a byte order mark", "\xef\xbb\xbf" "111\r\n100001\r\n111111\r\n", true},
        {"digits above 4", "11191\r\n10001\r\n11111\r\n", true},
        {"a board", "111\r\n101\r\n111\r\n", false},
        {"lone LF and CR line breaks", "111\n101\r111", false},
        {"other bytes after the first line only", "111\r\n1x1\r\n111\r\n", false},
        {"a NUL right after the first line", std::string("111\0junk", 8), false},
    };
    TempDir dir;
    const std::string board = dir.File("board.txt");
    for (const auto& c : cases) {
        WriteBytes(board, c.bytes);
        const Outcome outcome = RunProgram(dir, {board, "-g", "1", "-s", "1"});
        const std::string warning = "flarvik-batch: warning: " + board + " line 1 has characters other than 0-4\n";
        EXPECT_EQ(outcome.status, 0) << c.what << "\n" << outcome.err;
        // A fixed seed keeps the seed line off stderr, so equality here means exactly one warning
        // or none. The warning is no failure: the status stays 0.
        EXPECT_EQ(outcome.err, c.warned ? warning : "") << c.what;
        EXPECT_EQ(FirstLine(outcome.out), "generation,people,dead,crushed,rescued") << c.what;
    }
    WriteBytes(board, cases[0].bytes);
    const Outcome fromStdin = RunProgram(dir, {"-", "-g", "1", "-s", "1"}, nullptr, board.c_str());
    EXPECT_EQ(fromStdin.err, "flarvik-batch: warning: (standard input) line 1 has characters other than 0-4\n");
}

}  // namespace
}  // namespace flarvik
