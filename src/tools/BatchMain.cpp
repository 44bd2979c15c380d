// flarvik-batch: runs a board file without the window, as START would, and
// prints the figures as CSV.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"
#include "tools/BatchOptions.h"
#include "tools/BatchRun.h"
#include "tools/BatchSummary.h"
#include "tools/BoardInput.h"
#include "tools/ProgressBar.h"
#include "tools/SaveTarget.h"

namespace {

using namespace flarvik;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void PrintRow(std::FILE* out, std::uint64_t first, std::uint64_t second, const RunFigures& f)
{
    std::fprintf(out, "%llu,%llu,%d,%d,%d,%d\n", static_cast<unsigned long long>(first),
                 static_cast<unsigned long long>(second), static_cast<int>(f.People),
                 static_cast<int>(f.Dead), static_cast<int>(f.Crushed), static_cast<int>(f.Rescued));
}

int SingleRun(const BatchOptions& options, const BatchBoard& board, std::uint32_t seed)
{
    // Declared outside the run because --save needs the board as the last generation left it.
    auto sim = std::make_unique<Simulation>();
    std::fputs("generation,people,dead,crushed,rescued\n", stdout);
    RunOnce(*sim, board, seed, options.Generations, [](std::int32_t g, const RunFigures& f) {
        std::fprintf(stdout, "%d,%d,%d,%d,%d\n", static_cast<int>(g), static_cast<int>(f.People),
                     static_cast<int>(f.Dead), static_cast<int>(f.Crushed), static_cast<int>(f.Rescued));
    });
    // A failed save does not take back the rows: Main still flushes them and then returns the
    // failure status.
    if (options.SaveFile) {
        try {
            SaveBoardFile(*options.SaveFile, sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows);
        } catch (const Exception& e) {
            std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
            return ExitFailure;
        }
    }
    return 0;
}

int ManyRuns(const BatchOptions& options, const BatchBoard& board, std::uint32_t seed)
{
    const BatchJob job{seed, options.Runs, options.Generations, options.Jobs};
    BatchSummary summary;
    std::unique_ptr<ProgressBar> progress;
    // The bar is made only when stderr is a terminal; otherwise the pointer stays null and
    // RunBatch gets an empty function in place of the callback.
    if (::isatty(STDERR_FILENO)) {
        progress = std::make_unique<ProgressBar>(stderr, job.Runs);
    }

    std::fputs("run,seed,people,dead,crushed,rescued\n", stdout);
    RunBatch(
        board, job,
        [&](std::uint64_t index, const RunFigures& f) {
            // The index counts from 0 and the run column from 1: with seed 10, index 2 prints run
            // 3 with seed 12.
            PrintRow(stdout, index + 1, RunSeed(seed, index), f);
            summary.Add(f);
        },
        progress ? std::function<void(std::uint64_t)>([&](std::uint64_t done) { progress->Show(done); })
                 : std::function<void(std::uint64_t)>());
    // The bar goes and the rows are flushed before the summary is written, so that on a terminal
    // the three do not run into each other.
    if (progress) {
        progress->Clear();
    }
    std::fflush(stdout);
    // Runs - 1 cannot wrap below zero, since --runs refuses 0.
    std::fprintf(stderr, "%llu runs of %d generations, seeds %lu to %lu\n",
                 static_cast<unsigned long long>(job.Runs), static_cast<int>(job.Generations),
                 static_cast<unsigned long>(seed), static_cast<unsigned long>(RunSeed(seed, job.Runs - 1)));
    std::fputs(summary.Format().c_str(), stderr);
    return 0;
}

// Goes through stages that can each end the program: the arguments, help and version, the board,
// the save target, and only then the runs. Messages go to stderr, so that stdout carries nothing
// but the output asked for.
int Main(int argc, char** argv)
{
    // Leaves out the program name; with argc 0 there is none, and the list is empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    BatchOptions options;
    try {
        // The number of cores may come back as 0 when it is unknown; the parser turns that into
        // one thread.
        options = ParseBatchArguments(args, std::thread::hardware_concurrency());
    } catch (const UsageError& e) {
        std::fprintf(stderr, "flarvik-batch: %s\nTry 'flarvik-batch --help' for more information.\n", e.what());
        return ExitUsage;
    }
    if (options.Action == BatchOptions::Command::Help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return 0;
    }
    if (options.Action == BatchOptions::Command::Version) {
        std::printf("flarvik-batch %s\n", ProgramVersion);
        return 0;
    }

    auto board = std::make_unique<BatchBoard>();
    // Assigned before the load: done afterwards, it would overwrite whatever the load stores in
    // the settings.
    board->Settings = BatchSettings(options);
    try {
        const BoardInput input = LoadBoardInput(options.Board, stdin, board->Cells, board->NextCells, board->Settings);
        if (input.ForeignFirstLine) {
            std::fprintf(stderr, "flarvik-batch: %s\n", ForeignFirstLineWarning(input).c_str());
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
        return ExitFailure;
    }
    // Looked at before the run, because the save comes only after the last generation and a bad
    // path would otherwise show that late. SaveBoardFile can still fail afterwards and is handled
    // on its own.
    if (options.SaveFile && !SaveTargetLooksCreatable(*options.SaveFile)) {
        std::fprintf(stderr, "flarvik-batch: %s\n", CannotCreateFileMessage(*options.SaveFile).c_str());
        return ExitFailure;
    }

    // A seed taken from the clock is told, so that the run can be repeated
    // with -s; the summary of many runs names the seeds anyway.
    const std::uint32_t seed = options.Seed ? *options.Seed : static_cast<std::uint32_t>(std::time(nullptr));
    if (!options.Seed && options.Runs == 1) {
        std::fprintf(stderr, "seed %lu\n", static_cast<unsigned long>(seed));
    }
    const int status = options.Runs == 1 ? SingleRun(options, *board, seed) : ManyRuns(options, *board, seed);
    // With a buffered stdout a full disk may show only at this flush, while ferror remembers a
    // write that failed earlier. Either one turns a finished run into a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("flarvik-batch: cannot write the output\n", stderr);
        return ExitFailure;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Static because the C library still uses the buffer when it flushes stdout at exit, after the
    // locals of main are gone. setvbuf has to come before any output to stdout.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return Main(argc, argv);
}
