// flarvik-batch: runs a board file without the window, as START would, and
// prints the figures as CSV.

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "batch/BatchRun.h"
#include "batch/BatchStudy.h"
#include "batch/BatchSummary.h"
#include "batch/BoardInput.h"
#include "batch/CheckedOutput.h"
#include "batch/ProgressBar.h"
#include "batch/SaveTarget.h"
#include "files/AtomicFileWrite.h"
#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "platform/UsableCores.h"
#include "platform/Version.h"
#include "study/BatchOptions.h"
#include "study/EchoedText.h"

namespace {

using namespace flarvik;

constexpr int ExitFailure = 1;
// Status 2 is kept for arguments the parser rejects, so a calling script can tell them from a
// failed run, which gives 1.
constexpr int ExitUsage = 2;

// The save after a single run: the fixed message, then why.
std::string CannotCreateLine(const EFCreateError& e)
{
    return e.Reason().empty() ? e.Message() : e.Message() + ": " + e.Reason();
}

// The trajectory file of a single run, written whole or not at all.
int WriteTrajectories(const BatchOptions& options, std::uint32_t seed, const std::vector<TrajectoryPoint>& points)
{
    const MovementSetting& movement = options.Movement;
    // A board read from standard input is named in its shown form, since this text ends up in the
    // file.
    const std::string board = options.Board == StandardInputName ? std::string(StandardInputShown) : options.Board;
    const std::string about = "board " + board + ", " + movement.Model->Name + " model, seed " + std::to_string(seed) +
                              ", " + std::to_string(options.Generations) + " generations";
    try {
        // The whole text is built in memory before the write begins. TrajectoriesFile is
        // dereferenced unchecked, so callers must call this only when it is set, as SingleRun
        // does.
        WriteFileAtomically(*options.TrajectoriesFile,
                            TrajectoryText(points, movement.Model->CellSize(movement.Parameters),
                                           movement.Model->StepTime(movement.Parameters), about));
    } catch (const EFCreateError& e) {
        std::fprintf(stderr, "flarvik-batch: %s\n", CannotCreateLine(e).c_str());
        return ExitFailure;
    }
    return 0;
}

// Order matters here: the CSV rows go out first, then the trajectories, then the saved board. If
// the trajectories cannot be written, the function returns at once and the board is not saved.
int SingleRun(const BatchOptions& options, const StudyBoard& board, std::uint32_t seed, CheckedOutput& out)
{
    // This must outlive RunOnce, which leaves the final board in it for SaveBoardFile further
    // down.
    auto sim = std::make_unique<Simulation>();
    std::vector<TrajectoryPoint> points;
    out.Text("generation,people,dead,crushed,rescued\n");
    // A null last argument makes RunOnce skip the tracking of people, so `points` is filled only
    // when a trajectory file was asked for.
    RunOnce(
        *sim, board, seed, options.Generations,
        [&out](std::int32_t g, const RunFigures& f) {
            out.Row({g, f.People, f.Dead, f.Crushed, f.Rescued});
        },
        options.TrajectoriesFile ? &points : nullptr);
    // The rows are flushed before either file is attempted, so a failed write below does not hold
    // back the figures.
    out.Flush();
    if (options.TrajectoriesFile) {
        if (const int status = WriteTrajectories(options, seed, points); status != 0) {
            return status;
        }
    }
    if (options.SaveFile) {
        try {
            SaveBoardFile(*options.SaveFile, sim->Cells, sim->Settings.SpanCols, sim->Settings.SpanRows);
        } catch (const EFCreateError& e) {
            std::fprintf(stderr, "flarvik-batch: %s\n", CannotCreateLine(e).c_str());
            return ExitFailure;
        }
    }
    return 0;
}

int ManyRuns(const BatchOptions& options, const StudyBoard& board, std::uint32_t seed, CheckedOutput& out)
{
    // The values go by position into BatchJob's fields: first seed, runs, generations, threads.
    // Keep the two orders the same.
    const BatchJob job{seed, options.Runs, options.Generations, options.Jobs};
    BatchSummary summary;
    std::unique_ptr<ProgressBar> progress;
    // Without a terminal on stderr the pointer stays null and RunBatch gets an empty function, so
    // logs and pipes receive no bar.
    if (::isatty(STDERR_FILENO)) {
        progress = std::make_unique<ProgressBar>(stderr, job.Runs);
    }

    out.Text("run,seed,people,dead,crushed,rescued\n");
    // RunBatch calls back on this thread and in run order, so `out` and `summary` need no lock and
    // the rows come out sorted.
    RunBatch(
        board, job,
        [&](std::uint64_t index, const RunFigures& f) {
            // The run column counts from 1, the index from 0. With first seed 7, index 0 gives run
            // 1 with seed 7 and index 2 gives run 3 with seed 9.
            out.Row(
                {static_cast<std::int64_t>(index + 1), RunSeed(seed, index), f.People, f.Dead, f.Crushed, f.Rescued});
            summary.Add(f);
        },
        progress ? std::function<void(std::uint64_t)>([&](std::uint64_t done) { progress->Show(done); })
                 : std::function<void(std::uint64_t)>());
    // The bar and the summary share stderr, so the bar is cleared before the lines below are
    // written.
    if (progress) {
        progress->Clear();
    }
    out.Flush();
    // The last index is Runs - 1. Seeds wrap, so two runs from 4294967295 are reported as seeds
    // 4294967295 to 0.
    std::fprintf(stderr, "%llu runs of %d generations, seeds %lu to %lu\n", static_cast<unsigned long long>(job.Runs),
                 static_cast<int>(job.Generations), static_cast<unsigned long>(seed),
                 static_cast<unsigned long>(RunSeed(seed, job.Runs - 1)));
    std::fputs(summary.Format().c_str(), stderr);
    return 0;
}

// A study of several boards: every board loaded before any runs.
int BoardSetMain(const BatchOptions& options)
{
    // `loaded` owns the boards and `boards` holds plain pointers to them for the study. Each board
    // has its own heap allocation, so the pointers stay valid when the vectors grow.
    std::vector<std::unique_ptr<StudyBoard>> loaded;
    std::vector<const StudyBoard*> boards;
    for (const std::string& file : options.Boards) {
        auto board = std::make_unique<StudyBoard>();
        board->Settings = BatchSettings(options);
        board->Movement = options.Movement;
        try {
            const BoardInput input = LoadBoardInput(file, stdin, board->Cells, board->NextCells, board->Settings);
            // One board may be a text someone means as a board; among many
            // (a list, or *.txt) it is a file that is none, refused before
            // anything runs.
            if (input.ForeignFirstLine) {
                std::fprintf(stderr, "flarvik-batch: %s line 1 has characters other than 0-4: not a board file\n",
                             EchoedText(input.Shown).c_str());
                return ExitFailure;
            }
        } catch (const Exception& e) {
            std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
            return ExitFailure;
        }
        // The pointer is taken before the move, because `board` is null afterwards.
        boards.push_back(board.get());
        loaded.push_back(std::move(board));
    }
    // The seed is read once and serves all boards of the set. RunBoardSetStudy names the seeds in
    // its closing line, so a clock seed needs no line of its own here.
    const std::uint32_t seed = options.Seed ? *options.Seed : static_cast<std::uint32_t>(std::time(nullptr));
    return RunBoardSetStudy(options, boards, seed);
}

// Works from the cheapest exit to the dearest: bad arguments, help, version and merge return
// before a board is loaded, and the output files are probed before anything is simulated.
// Exceptions not caught here go up to MainWithoutAbort.
int Main(int argc, char** argv)
{
    // Skips the program name. With argc 0 there is none to skip, and the range must be empty
    // rather than begin past its end.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    BatchOptions options;
    try {
        options = ParseBatchArguments(args, UsableCores());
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
    if (options.Action == BatchOptions::Command::Merge) {
        return MergeBatchStudy(options);
    }

    if (options.Boards.size() > 1) {
        return BoardSetMain(options);
    }
    auto board = std::make_unique<StudyBoard>();
    board->Settings = BatchSettings(options);
    try {
        const BoardInput input = LoadBoardInput(options.Board, stdin, board->Cells, board->NextCells, board->Settings);
        // With a single board this is only a warning and the run goes on, whereas BoardSetMain
        // ends the program.
        if (input.ForeignFirstLine) {
            std::fprintf(stderr, "flarvik-batch: %s\n", ForeignFirstLineWarning(input).c_str());
        }
        // This comes after the load because it is given the loaded cells and spans.
        ReadAssignedExits(options, board->Cells, board->Settings.SpanCols, board->Settings.SpanRows);
        board->Movement = options.Movement;
    } catch (const Exception& e) {
        std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
        return ExitFailure;
    }
    // Both targets are tried before the run, so that a long simulation is not spent on a file that
    // cannot be created. An empty answer means no obstacle was found. The later write can still
    // fail, which is why SingleRun and WriteTrajectories catch EFCreateError themselves.
    for (const std::optional<std::string>& file : {options.SaveFile, options.TrajectoriesFile}) {
        if (!file) {
            continue;
        }
        if (const std::string why = WhySaveTargetCannotBeCreated(*file); !why.empty()) {
            std::fprintf(stderr, "flarvik-batch: %s: %s\n", CannotCreateFileMessage(*file).c_str(), why.c_str());
            return ExitFailure;
        }
    }

    // A seed taken from the clock is told, so that the run can be repeated
    // with -s; the summary of many runs names the seeds anyway.
    const std::uint32_t seed = options.Seed ? *options.Seed : static_cast<std::uint32_t>(std::time(nullptr));
    if (options.Movement.Model->HasStepTime && !options.OutDir) {
        // The figures are per generation; this says how long one is.
        std::fprintf(stderr, "%s model: %g m per cell, %.4g s per generation\n", options.Movement.Model->Name,
                     options.Movement.Model->CellSize(options.Movement.Parameters),
                     options.Movement.Model->StepTime(options.Movement.Parameters));
    }
    if (!options.Seed && options.Runs == 1) {
        std::fprintf(stderr, "seed %lu\n", static_cast<unsigned long>(seed));
    }
    // An output folder takes precedence over the run count: even one run is then written as a
    // study, and no CSV goes to stdout.
    if (options.OutDir) {
        return RunBatchStudy(options, *board, seed);
    }
    // This takes the descriptor, not the stdio stream. The branches that print to stdout through
    // stdio have returned by now, so the two do not mix.
    CheckedOutput out(STDOUT_FILENO);
    // One run prints a row per generation, any other count a row per run.
    return options.Runs == 1 ? SingleRun(options, *board, seed, out) : ManyRuns(options, *board, seed, out);
}

// Every way the program can fail ends in one line and exit status 1, never
// in an abort: no memory, no thread, output nobody receives.
int MainWithoutAbort(int argc, char** argv)
{
    try {
        const int status = Main(argc, argv);
        // Help and version text may still sit in the stdio buffer, so a full disk or closed pipe
        // can first show in this flush. ferror also catches a write that failed earlier. The throw
        // lands in the handler just below and replaces the status.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            throw OutputFailure();
        }
        return status;
    } catch (const OutputFailure& e) {
        std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler must stand before the general
        // one. The message is fixed text and needs no string to be built.
        std::fputs("flarvik-batch: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
    }
    return ExitFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    // The buffer is static because stdout is flushed once more at exit, after main has returned.
    // setvbuf must come before any other use of the stream.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return MainWithoutAbort(argc, argv);
}
