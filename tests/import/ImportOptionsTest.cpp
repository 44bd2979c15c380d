// The command line of flarvik-import: sizes that exclude each other, values
// out of range, and what a full line gives.
#include <gtest/gtest.h>

#include "import/ImportOptions.h"

using namespace flarvik::plan;

namespace {

// Gives back the message of ParseImportCommand, which is empty for an accepted line. The command
// is copied to out even when the line is refused.
std::string Parse(std::vector<std::string> args, ImportCommand* out = nullptr)
{
    ImportCommand cmd;
    const std::string problem = ParseImportCommand(args, cmd);
    if (out != nullptr)
        *out = cmd;
    return problem;
}

TEST(ImportCommandLine, AFullLine)
{
    ImportCommand cmd;
    // Values come in both forms here, as the next argument (--cell-size 0.5) and after an equals
    // sign (--scale=40).
    ASSERT_EQ(Parse({"plan.svg", "--cell-size", "0.5", "--scale=40", "--threshold", "90", "--invert", "--exits",
                     "none", "-o", "b.txt"},
                    &cmd),
              "");
    EXPECT_EQ(cmd.picture, "plan.svg");
    EXPECT_EQ(cmd.output, "b.txt");
    EXPECT_DOUBLE_EQ(cmd.options.cellSize, 0.5);
    EXPECT_DOUBLE_EQ(cmd.options.pxPerMetre, 40);
    EXPECT_EQ(cmd.options.threshold, 90);
    EXPECT_TRUE(cmd.options.invert);
    EXPECT_FALSE(cmd.options.autoExits);
    // Width stays 0 because this line sizes the board by --cell-size and --scale, which exclude
    // --width.
    EXPECT_EQ(cmd.options.width, 0);
}

TEST(ImportCommandLine, Refusals)
{
    // The numbers sit just outside their ranges: 2 and 101 for 3 to 100, 256 for 0 to 255. "5x"
    // begins with a valid width, so it checks that text after the number is refused.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"p.png"}, "no board file given (-o BOARD.txt)"},
        {{"-o", "b.txt"}, "no picture given"},
        {{"p.png", "q.png", "-o", "b"}, "one picture only: q.png"},
        {{"p.png", "--width", "2", "-o", "b"}, "--width needs a number of columns, 3 to 100"},
        {{"p.png", "--width", "101", "-o", "b"}, "--width needs a number of columns, 3 to 100"},
        {{"p.png", "--width", "5x", "-o", "b"}, "--width needs a number of columns, 3 to 100"},
        {{"p.png", "--width", "50", "--cell-size", "1", "--scale", "9", "-o", "b"},
         "--width and --cell-size/--scale exclude each other"},
        {{"p.png", "--cell-size", "1", "-o", "b"}, "--cell-size and --scale go together"},
        {{"p.png", "--scale", "0", "-o", "b"}, "--scale needs a number of pixels per metre above 0"},
        {{"p.png", "--threshold", "256", "-o", "b"}, "--threshold needs a grey level, 0 to 255"},
        {{"p.png", "--exits", "some", "-o", "b"}, "--exits takes auto or none"},
        {{"p.png", "-o"}, "-o needs the name of the board file to write"},
        {{"p.png", "--colour", "-o", "b"}, "unknown option --colour"},
    };
    // The argument count is only a hint in the failure message, as several cases have five.
    for (const auto& [args, problem] : cases)
        EXPECT_EQ(Parse(args), problem) << args.size();
    // --help is accepted without the picture and board file that are otherwise required.
    EXPECT_EQ(Parse({"--help"}), "");
}

}  // namespace
