// The command that repeats a study, in its one form: the same study typed
// in different orders and spellings gives the same command, and the
// command read back gives the same study.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/StudyCommand.h"
#include "study/BatchOptions.h"

namespace flarvik {
namespace {

// Turns typed arguments into a study request and the request back into a command line, and
// compares the two ends. RequestOf parses the arguments and copies over what defines the study:
// generations, runs, first seed, base setting and sweeps. The board's name, the output folder and
// the thread options are not carried, so StudyCommandLine gets the board's name from its caller.
// The tests go both ways, from many typings to one command and from a request through its command
// to an equal request.
StudyRequest RequestOf(const std::vector<std::string>& args)
{
    // Into a folder, as a study goes.
    std::vector<std::string_view> views{"--out=study"};
    views.insert(views.end(), args.begin(), args.end());
    const BatchOptions options = ParseBatchArguments(views, 1);
    StudyRequest request;
    request.Generations = options.Generations;
    request.Runs = options.Runs;
    request.FirstSeed = options.Seed.value_or(0);
    request.Base = options.Setting;
    request.Sweeps = options.Sweeps;
    return request;
}

std::vector<std::string> CommandOf(const std::vector<std::string>& args)
{
    return StudyCommandLine(RequestOf(args), "hall.txt");
}

TEST(StudyCommand, OneFormHoweverTyped)
{
    // The fixed order is board, generations, runs, first seed, changed settings, then sweeps. The
    // second typing gives --fire as 2,9,3,4 and must still come out as 2,3,3,4.
    const std::vector<std::string> canonical = {"flarvik-batch", "hall.txt",    "-g",      "9",
                                                "-r",            "5",           "-s",      "77",
                                                "--exit-seek",   "20",          "--group", "--fire",
                                                "2,3,3,4",       "--sweep",     "burns=2,5", "--sweep",
                                                "crowd=1:5:2"};
    const std::vector<std::vector<std::string>> typings = {
        {"hall.txt", "-g", "9", "-r", "5", "-s", "77", "--exit-seek", "20", "--group", "--fire", "2,3,3,4",
         "--sweep", "burns=2,5", "--sweep", "crowd=1:5:2"},
        {"--sweep=burns=2,5", "--group", "--seed=77", "--runs", "5", "-g9", "--fire=2,9,3,4", "hall.txt",
         "--exit-seek=20", "--sweep", "crowd=1:5:2", "--out", "x", "-j", "3"},
        // A swept setting's own value and a setting at its default are left out.
        {"-s", "77", "--burns", "8", "-r=5", "--generations", "9", "--exit-seek", "20", "--group",
         "--fire", "2,3,3,4", "--sweep", "burns=2,5", "--sweep", "crowd=1:5:2", "--", "hall.txt"},
    };
    for (const auto& typed : typings) {
        EXPECT_EQ(CommandOf(typed), canonical) << typed[0];
    }
    // The order of the sweeps numbers the settings: it is kept.
    const auto swapped = CommandOf({"hall.txt", "-s", "1", "--sweep", "crowd=1,2", "--sweep", "burns=2,5"});
    // Two sweeps take four words at the end of the command, so the last four words are enough to
    // show their order.
    EXPECT_EQ(std::vector<std::string>(swapped.end() - 4, swapped.end()),
              (std::vector<std::string>{"--sweep", "crowd=1,2", "--sweep", "burns=2,5"}));
}

TEST(StudyCommand, DefaultsLeftOutAndOddBoardsLast)
{
    EXPECT_EQ(StudyCommandLine(StudyRequest{}, "-"),
              (std::vector<std::string>{"flarvik-batch", "-", "-g", "50", "-r", "1", "-s", "0"}));
    // A name that begins with a dash would read as an option, so it goes last, after "--". The
    // single "-" above keeps the usual place.
    EXPECT_EQ(StudyCommandLine(StudyRequest{}, "-odd.txt"),
              (std::vector<std::string>{"flarvik-batch", "-g", "50", "-r", "1", "-s", "0", "--", "-odd.txt"}));
}

TEST(StudyCommand, ReadBackIsTheSameStudy)
{
    StudyRequest request;
    request.Generations = 0;
    // The largest 32-bit unsigned value, here and for the seed: a signed or narrower number on the
    // way would change it.
    request.Runs = 4294967295u;
    request.FirstSeed = 4294967295u;
    request.Base.ExitSeek = 0;
    request.Base.BirthMax = 2147483647;
    request.Base.Group = true;
    request.Sweeps = {ParseSweep("lonely=1:3:1"), ParseSweep("exit-seek=0,100")};
    const std::vector<std::string> command = StudyCommandLine(request, "a b.txt");
    // The first word is the program's name, which the parser is not given.
    const StudyRequest back = RequestOf(std::vector<std::string>(command.begin() + 1, command.end()));
    EXPECT_EQ(back.Generations, request.Generations);
    EXPECT_EQ(back.Runs, request.Runs);
    EXPECT_EQ(back.FirstSeed, request.FirstSeed);
    EXPECT_EQ(back.Sweeps, request.Sweeps);
    // The planned settings are compared, not Base: a swept setting's own value is left out of the
    // command, so Base need not come back the same.
    EXPECT_EQ(PlanStudy(back).Settings, PlanStudy(request).Settings);
    EXPECT_EQ(StudyCommandLine(back, "a b.txt"), command);
}

}  // namespace
}  // namespace flarvik
