#pragma once
// The command line of flarvik-search: the search's own options, and the
// run, model and scale options of flarvik-batch, read by its parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designsearch/Search.h"
#include "study/BatchOptions.h"

namespace flarvik::search {

struct SearchOptions {
    enum class Command { Run, Merge, Help, Version };
    Command Action = Command::Run;

    BatchOptions Batch;  // the board, the runs, the model, the scale, --out, --force, -j
    KindSet Kinds = KindSet::All();
    std::optional<double> ExitWidth;  // metres with a scale, cells without
    std::optional<std::string> AllowedFile;
    int Budget = 1;
    int BeamWidth = 1;
    Objective Goal = Objective::Deaths;
    std::uint64_t MaxRuns = 100000;
    // --continue DIR: the search of DIR (a merged round of a search in
    // shards) goes on, with its board and options.
    std::optional<std::string> ContinueFrom;
};

const std::string& SearchUsage();

// Reads the arguments after the program name. Throws UsageError.
SearchOptions ParseSearchArguments(const std::vector<std::string_view>& args, unsigned defaultJobs);

// The folder of --continue DIR, if given; the other arguments go to `rest`.
std::optional<std::string> TakeContinue(const std::vector<std::string_view>& args, std::vector<std::string_view>& rest);

// The options of a search that goes on from a folder: its command's, with
// the arguments `given` after it, which may only say where and how the
// search runs (--shard, --out, --force, -j). Throws UsageError.
SearchOptions ContinuedOptions(const std::vector<std::string>& command, const std::vector<std::string_view>& given,
                               unsigned defaultJobs);

// The cell size the runs have (the model's own, or --cell-size), if any.
std::optional<double> ScaleOf(const BatchOptions& options);

// The search the options ask for on a board, with `firstSeed` and the mask
// of --allowed (loaded by the caller). Throws UsageError for an exit width
// that is not whole cells without a scale and a mask of another size.
SearchRequest RequestOf(const SearchOptions& options, std::uint32_t firstSeed, int cols, int rows,
                        const std::optional<CellMask>& allowed);

// The command that repeats the search: flarvik-batch's canonical form of
// the runs, as flarvik-search, then the search's options that differ from
// their defaults.
std::vector<std::string> SearchCommandLine(const SearchRequest& request, const SearchOptions& options);

}  // namespace flarvik::search
