#pragma once
// The command line of flarvik-batch: the settings options from the settings
// catalogue, beside the options of the program itself. flarvik-video and
// flarvik-search read their run options with its parser, the page its
// study's, and Python builds the commands of its studies in its words.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/Settings.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyRunner.h"
#include "study/Sweep.h"

namespace flarvik {

// The name that stands for standard input, and how messages call it.
inline constexpr std::string_view StandardInputName = "-";
inline constexpr std::string_view StandardInputShown = "(standard input)";

// Bad usage: the message is one line naming the problem.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchOptions {
    enum class Command { Run, Merge, Help, Version };
    Command Action = Command::Run;

    std::string Board;  // the first board
    // Every board, in order: several make a study that compares them.
    std::vector<std::string> Boards;
    std::vector<std::string> Labels;  // --label NAME, one per board in order; none: the file names
    std::int32_t Generations = 50;
    std::optional<std::uint32_t> Seed;  // none: the caller takes the clock
    // The people and fire settings (--exit-seek, --burns, --group, --fire)
    // and the movement models' parameters (--friction, ...).
    StudySetting Setting{};
    std::optional<std::string> SaveFile;
    // --trajectories FILE: where every person stood in every generation (a
    // single run of a model whose people keep their identity).
    std::optional<std::string> TrajectoriesFile;
    std::uint32_t Runs = 1;
    unsigned Jobs = 1;

    // A study written into a folder instead of CSV on stdout.
    std::optional<std::string> OutDir;    // --out DIR
    std::vector<SweepAxis> Sweeps;        // --sweep NAME=LIST, in order
    std::optional<flarvik::Shard> Shard;  // --shard K/N
    bool Force = false;                   // --force: --out may replace a folder that holds files
    std::optional<double> CellSize;       // --cell-size M: metres per cell
    std::optional<double> StepTime;       // --step-time S: seconds per generation
    // --merge OUT DIR...: OUT first, then the shard folders.
    std::vector<std::string> MergeFolders;

    // --model, with the parameters of Setting.
    MovementSetting Movement{};
    // --assign FILE: the people with an exit of their own, read with the
    // board (ReadAssignedExits).
    std::optional<std::string> AssignFile;
};

// The usage text (--help), starting with a "Usage:" line and ending with a
// line break.
const std::string& BatchUsage();
// The lines of the help that describe the options of a run: -g, -s and the
// settings options of the catalogue, but for those of `leftOut` (settings
// a program refuses).
std::string RunOptionsHelp(std::span<const SettingRow* const> leftOut = {});
// The lines of the help that describe the settings options of a study
// alone (its scale: --step-time).
std::string StudyOptionsHelp();

// Reads the arguments after the program name. `defaultJobs` is taken when
// -j is not given. Throws UsageError on anything that is not valid usage.
// --help and --version end the reading at once.
BatchOptions ParseBatchArguments(const std::vector<std::string_view>& args, unsigned defaultJobs);

// The value of a whole-number option: decimal digits only, within [low,
// high]. Throws UsageError naming the option and the range.
std::uint64_t NumberOrThrow(std::string_view option, std::string_view text, std::uint64_t low, std::uint64_t high);

// The study the options ask for, its seeds from `firstSeed`.
StudyRequest StudyRequestOf(const BatchOptions& options, std::uint32_t firstSeed);

// The default settings with the people and fire settings of the options.
Settings BatchSettings(const BatchOptions& options);

// Reads --assign's file and checks it against the board loaded, then puts
// the assignments in options.Setting and options.Movement; nothing without
// --assign. Throws Exception with a message naming the file.
void ReadAssignedExits(BatchOptions& options, const CellGrid& cells, int spanCols, int spanRows);

}  // namespace flarvik
