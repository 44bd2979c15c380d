/*
 * Carries out the studies that write to folders: one board, a set of boards, or the joining of
 * shards. Both kinds of run first make a plan from the options and a first seed, then write
 * through one shared helper that sets threads, replacement and progress bar and turns a refused
 * folder into a message and a false result. A merge needs no plan and works on folders alone.
 * Closing summaries go to stderr, and only after the folder has been written.
 */
#include "batch/BatchStudy.h"

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

#include "batch/ProgressBar.h"
#include "platform/Version.h"
#include "study/BoardSet.h"
#include "study/OutputFile.h"
#include "study/StudyCommand.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "study/TemporaryFolders.h"

namespace flarvik {

namespace {

constexpr int ExitFailure = 1;

// The merge functions take this enumeration, while a study gets the same --force choice as
// StudyControl::Replace.
ExistingFolder Existing(const BatchOptions& options)
{
    return options.Force ? ExistingFolder::Replace : ExistingFolder::Refuse;
}

void Refusal(const StudyFolderError& e)
{
    std::fprintf(stderr, "flarvik-batch: %s\n", e.what());
}

// Writes a study folder through `write` with the options' threads and
// --force, and on a terminal a bar of the `runs` to go. False, the refusal
// told, when the folder cannot be written.
bool WriteWithProgress(const BatchOptions& options, std::uint64_t runs,
                       const std::function<void(const StudyControl&)>& write)
{
    RemoveTemporaryFoldersOnSignals();  // before the study's threads start
    std::unique_ptr<ProgressBar> progress;
    StudyControl control;
    control.Threads = options.Jobs;
    control.Replace = options.Force;
    if (::isatty(STDERR_FILENO)) {
        progress = std::make_unique<ProgressBar>(stderr, runs, true);
        // The bar was told its total when it was made, so the second argument is ignored. The
        // lambda refers to the local `progress`, so `control` must not be used after this function
        // returns.
        control.Progress = [&](std::uint64_t done, std::uint64_t) { progress->Show(done); };
    }
    try {
        write(control);
    } catch (const StudyFolderError& e) {
        // The bar is cleared first so that the refusal does not land on the same line. Only
        // StudyFolderError is handled here; other exceptions pass to the caller.
        if (progress) {
            progress->Clear();
        }
        Refusal(e);
        return false;
    }
    if (progress) {
        progress->Clear();
    }
    return true;
}

}  // namespace

int RunBatchStudy(const BatchOptions& options, const StudyBoard& board, std::uint32_t firstSeed)
{
    const StudyPlan plan = PlanStudy(StudyRequestOf(options, firstSeed));
    // The bar counts the runs of the plan's range, which for a shard is only its part of the
    // study. OutDir is dereferenced unchecked and must be set.
    if (!WriteWithProgress(options, plan.Range.Size(), [&](const StudyControl& control) {
            WriteStudyFolder(*options.OutDir, board, plan,
                             {"flarvik-batch", ProgramVersion, StudyCommandLine(plan.Request, options.Board)}, control);
        })) {
        return ExitFailure;
    }
    std::fprintf(stderr, "%zu settings x %lu runs of %d generations, seeds %lu to %lu, in %s\n", plan.Settings.size(),
                 static_cast<unsigned long>(options.Runs), static_cast<int>(options.Generations),
                 static_cast<unsigned long>(firstSeed), static_cast<unsigned long>(plan.Seed(options.Runs)),
                 options.OutDir->c_str());
    // First counts from 0 and End is one past the last run, so First 100 and End 200 are shown as
    // runs 101 to 200.
    if (options.Shard) {
        std::fprintf(stderr, "shard %lu/%lu: runs %llu to %llu of %llu\n",
                     static_cast<unsigned long>(options.Shard->Index), static_cast<unsigned long>(options.Shard->Count),
                     static_cast<unsigned long long>(plan.Range.First + 1),
                     static_cast<unsigned long long>(plan.Range.End), static_cast<unsigned long long>(plan.TotalRuns));
    }
    return 0;
}

int RunBoardSetStudy(const BatchOptions& options, const std::vector<const StudyBoard*>& boards, std::uint32_t firstSeed)
{
    // One plan serves the whole set, so the boards share the same settings and seeds.
    const StudyPlan plan = PlanStudy(StudyRequestOf(options, firstSeed));
    const std::vector<std::string> labels =
        options.Labels.empty() ? DefaultBoardLabels(options.Boards) : options.Labels;
    std::vector<LabelledBoard> set;
    // Label, file name and board are matched by index alone. `boards` must therefore be in the
    // order of options.Boards, with a label for each.
    for (std::size_t k = 0; k < boards.size(); ++k) {
        set.push_back({labels[k], options.Boards[k], boards[k]});
    }
    // The range applies to each board, so 300 runs on 4 boards make a bar of 1200.
    if (!WriteWithProgress(options, plan.Range.Size() * boards.size(), [&](const StudyControl& control) {
            WriteBoardSetFolder(
                *options.OutDir, set, plan,
                {"flarvik-batch", ProgramVersion, BoardSetCommandLine(plan.Request, options.Boards, labels)}, control);
        })) {
        return ExitFailure;
    }
    // The line names a few boards, not thousands.
    constexpr std::size_t NamedBoards = 16;
    // With 20 boards this gives 16 labels and " and 4 more"; with exactly 16 there is no such
    // ending.
    std::string names;
    for (std::size_t k = 0; k < labels.size() && k < NamedBoards; ++k) {
        names.append(names.empty() ? "" : ", ").append(labels[k]);
    }
    if (labels.size() > NamedBoards) {
        names.append(" and ").append(std::to_string(labels.size() - NamedBoards)).append(" more");
    }
    std::fprintf(stderr, "%zu boards (%s) x %zu settings x %lu runs of %d generations, seeds %lu to %lu, in %s\n",
                 boards.size(), names.c_str(), plan.Settings.size(), static_cast<unsigned long>(options.Runs),
                 static_cast<int>(options.Generations), static_cast<unsigned long>(firstSeed),
                 static_cast<unsigned long>(plan.Seed(options.Runs)), options.OutDir->c_str());
    if (options.Shard) {
        std::fprintf(stderr, "shard %lu/%lu: runs %llu to %llu of %llu of each board\n",
                     static_cast<unsigned long>(options.Shard->Index), static_cast<unsigned long>(options.Shard->Count),
                     static_cast<unsigned long long>(plan.Range.First + 1),
                     static_cast<unsigned long long>(plan.Range.End), static_cast<unsigned long long>(plan.TotalRuns));
    }
    return 0;
}

int MergeBatchStudy(const BatchOptions& options)
{
    RemoveTemporaryFoldersOnSignals();
    // The first entry is the target and the rest are shards. At least two entries are needed,
    // since shards[0] is read below without a check.
    const std::vector<std::string> shards(options.MergeFolders.begin() + 1, options.MergeFolders.end());
    try {
        // The first shard alone decides which merge is used for all of them.
        if (IsBoardSetFolder(shards[0])) {
            MergeBoardSetFolders(options.MergeFolders[0], shards, Existing(options));
        } else {
            MergeStudyFolders(options.MergeFolders[0], shards, Existing(options));
        }
    } catch (const StudyFolderError& e) {
        Refusal(e);
        return ExitFailure;
    }
    std::fprintf(stderr, "%zu shards joined in %s\n", shards.size(), options.MergeFolders[0].c_str());
    return 0;
}

}  // namespace flarvik
