// flarvik-search: which change to a plan saves the most lives, with
// intervals and verdicts, into a search folder.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "batch/BoardInput.h"
#include "batch/ProgressBar.h"
#include "designsearch/SearchFolder.h"
#include "designsearch/SearchOptions.h"
#include "designsearch/SearchShards.h"
#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "platform/UsableCores.h"
#include "platform/Version.h"
#include "study/TemporaryFolders.h"

namespace {

using namespace flarvik;
using namespace flarvik::search;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

std::string Number(double value)
{
    // Three significant digits: 12.345 becomes 12.3 and 1234 becomes 1.23e+03. The longest such
    // text, with sign and exponent, fits the 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// "4 add-exit, 2 close-exit".
std::string KindCounts(const DesignSearch& search)
{
    std::string text;
    for (const ChangeKind kind : ChangeKinds) {
        std::size_t count = 0;
        for (const auto& c : search.Candidates()) {
            // A candidate that combines several changes counts under no kind, so the counts can
            // add up to less than the number of candidates Summary prints before them. Kinds
            // without a candidate are left out, and an empty text makes Summary drop the brackets.
            count += c->Changes.size() == 1 && c->Changes[0].Kind == kind ? 1 : 0;
        }
        if (count > 0) {
            text.append(text.empty() ? "" : ", ")
                .append(std::to_string(count))
                .append(" ")
                .append(ChangeKindName(kind));
        }
    }
    return text;
}

void Summary(const DesignSearch& search, const std::vector<RankedCandidate>& ranking, const std::string& dir)
{
    const SearchRequest& request = search.Request();
    const std::string kinds = KindCounts(search);
    std::fprintf(stderr, "%zu candidates%s, objective %s: %s\n", search.Candidates().size(),
                 kinds.empty() ? "" : (" (" + kinds + ")").c_str(), ObjectiveName(request.Goal),
                 ObjectiveText(request.Goal, request.Run.Generations).c_str());
    std::fprintf(stderr, "pairing: %s\n", PairingText(request).c_str());
    std::fprintf(stderr,
                 "racing: sequential elimination by paired sign-flip tests, intervals: sign-flip, Holm-adjusted\n");
    // The test for 0 keeps the share from dividing by zero; 250 runs spent of 1000 give 25 %.
    const double share = search.RacingFreeRuns() == 0 ? 0
                                                      : 100.0 * static_cast<double>(search.RunsSpent()) /
                                                            static_cast<double>(search.RacingFreeRuns());
    const char* end = search.End() == RaceEnd::Separated     ? "the best separated"
                      : search.End() == RaceEnd::BudgetSpent ? "--max-runs spent before the best was separated"
                                                             : "no candidate";
    std::fprintf(stderr, "%zu rounds, %llu runs (%s %% of the %llu runs without racing), %s; method %s\n",
                 search.Rounds().size(), static_cast<unsigned long long>(search.RunsSpent()), Number(share).c_str(),
                 static_cast<unsigned long long>(search.RacingFreeRuns()), end, MethodText(request).c_str());
    // The first entry is taken as the best, so the ranking has to arrive sorted. The wording of
    // gain has to match the goal passed to On, as the mean and both bounds are printed in that
    // measure.
    if (!ranking.empty()) {
        const RankedCandidate& best = ranking.front();
        const Candidate& c = search.CandidateOf(best.Candidate);
        const Difference& d = best.On(request.Goal);
        const char* gain = request.Goal == Objective::Deaths    ? "fewer dead and crushed per run than the plan"
                           : request.Goal == Objective::Rescued ? "more rescued per run than the plan"
                                                                : "generations sooner out than the plan";
        std::fprintf(stderr, "best: %s %s: %s %s [%s, %s], %s\n", c.Kind().c_str(), CellsText(c.Cells).c_str(),
                     Number(d.Mean).c_str(), gain, Number(d.Low).c_str(), Number(d.High).c_str(),
                     VerdictName(best.Verdict));
    }
    std::fprintf(stderr, "ranking in %s/%s\n", dir.c_str(), RankingFile);
}

// What a search runs on: the plan and the mask of --allowed, from files or
// from a search folder.
struct SearchInput {
    std::unique_ptr<StudyBoard> Board = std::make_unique<StudyBoard>();
    std::optional<BoardText> Mask;
};

// Must run before the board is read: LoadInput and FolderInput then pass the same Settings to the
// board reader, and calling this afterwards would overwrite what the reader put there.
void PlaceInput(const SearchOptions& options, SearchInput& input)
{
    input.Board->Settings = BatchSettings(options.Batch);
    input.Board->Movement = options.Batch.Movement;
}

// Loads the board and the mask the options name. False (with a message)
// when either cannot be loaded.
bool LoadInput(const SearchOptions& options, SearchInput& input)
{
    PlaceInput(options, input);
    try {
        const BoardInput loaded = LoadBoardInput(options.Batch.Board, stdin, input.Board->Cells, input.Board->NextCells,
                                                 input.Board->Settings);
        if (loaded.ForeignFirstLine) {
            std::fprintf(stderr, "flarvik-search: %s\n", ForeignFirstLineWarning(loaded).c_str());
        }
        if (options.AllowedFile) {
            input.Mask.emplace();
            ReadBoardFile(*options.AllowedFile, *input.Mask);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "flarvik-search: %s\n", e.what());
        return false;
    }
    return true;
}

// The board and the mask of a search folder.
void FolderInput(const SearchOptions& options, const SearchSource& source, SearchInput& input)
{
    PlaceInput(options, input);
    ApplyBoardText(source.Plan, input.Board->Cells, input.Board->NextCells, input.Board->Settings);
    input.Mask = source.Allowed;
}

std::unique_ptr<DesignSearch> MakeSearch(const SearchOptions& options, const SearchInput& input, std::uint32_t seed)
{
    const Settings& s = input.Board->Settings;
    // The board has to be loaded by now, since the request's size comes from its spans, each less
    // 2: spans of 52 and 32 give 50 and 30. Without a mask the request gets none at all rather
    // than an empty one.
    const SearchRequest request =
        RequestOf(options, seed, s.SpanCols - 2, s.SpanRows - 2,
                  input.Mask ? std::optional<CellMask>(MaskOfBoard(*input.Mask)) : std::nullopt);
    // The search is built on the caller's board. Run and Merge both keep input alive longer than
    // the search, and that order has to stay.
    return std::make_unique<DesignSearch>(*input.Board, request);
}

int UsageFailure(const std::string& message)
{
    std::fprintf(stderr, "flarvik-search: %s\nTry 'flarvik-search --help' for more information.\n", message.c_str());
    return ExitUsage;
}

int Failure(const std::string& message)
{
    std::fprintf(stderr, "flarvik-search: %s\n", message.c_str());
    return ExitFailure;
}

// "flarvik-search --continue DIR --shard K/N --out PART": what runs the
// next round of a search in shards.
void NextRoundHint(const DesignSearch& search, const std::string& dir, std::uint32_t shards)
{
    // Needs a search with a round still to run, as the pointer is used without a test; Merge calls
    // this only after MergeSearchShards returned false. The round just joined is the one before
    // next, so a next round 4 reports round 3 as joined.
    const RoundPlan* next = search.NextRound();
    std::fprintf(stderr,
                 "round %d of the search joined in %s; round %d has %llu runs of %zu candidates:\n"
                 "  flarvik-search --continue %s --shard K/%lu --out PART, for K = 1 to %lu, then\n"
                 "  flarvik-search --merge OUT PART...\n",
                 next->Round - 1, dir.c_str(), next->Round, static_cast<unsigned long long>(next->TotalRuns()),
                 search.Rounds().empty() ? std::size_t{0} : search.Rounds().back().Left, dir.c_str(),
                 static_cast<unsigned long>(shards), static_cast<unsigned long>(shards));
}

// Builds the search, replays the earlier rounds when source is given, then writes either one shard
// or the whole folder, and returns the exit status.
int Run(const SearchOptions& options, SearchInput& input, const std::optional<SearchSource>& source)
{
    const BatchOptions& b = options.Batch;
    if (!b.OutDir) {
        return UsageFailure("a search needs --out DIR for its folder");
    }
    const std::uint32_t seed = b.Seed ? *b.Seed : static_cast<std::uint32_t>(std::time(nullptr));
    std::unique_ptr<DesignSearch> search;
    try {
        search = MakeSearch(options, input, seed);
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    // Printed only once the request has been accepted, so that a usage failure shows no seed. A
    // seed taken from the clock has to be shown, since it is needed to repeat the search.
    if (!b.Seed) {
        std::fprintf(stderr, "seed %lu\n", static_cast<unsigned long>(seed));
    }
    const SearchRequest& request = search->Request();
    SearchIdentity identity{"flarvik-search", ProgramVersion, SearchCommandLine(request, options), input.Mask};
    if (source) {
        // A continued search keeps the program and version that its folder recorded. The replay
        // has to come before any writing, because it brings the rounds already run into the search
        // that both writers below receive.
        identity.Program = source->Program;
        identity.Version = source->Version;
        try {
            ReplaySearchFolder(*options.ContinueFrom, *search);
        } catch (const StudyFolderError& e) {
            return Failure(e.what());
        }
    }

    RemoveTemporaryFoldersOnSignals();  // before the search's threads start
    SearchControl control;
    control.Threads = b.Jobs;
    control.Replace = b.Force;
    std::unique_ptr<ProgressBar> progress;
    if (::isatty(STDERR_FILENO)) {
        // The budget is the whole; a search that ends early ends the bar early.
        progress = std::make_unique<ProgressBar>(stderr, request.MaxRuns);
        // 300 runs spent and 40 done in the round show as 340 of MaxRuns. progress is captured by
        // reference, so it has to stay in place until the search call below returns.
        control.Progress = [&](const SearchProgress& p) { progress->Show(p.Spent + p.RoundDone); };
    }
    std::vector<RankedCandidate> ranking;
    try {
        if (b.Shard) {
            WriteSearchShard(*b.OutDir, *search, *b.Shard, identity, control);
        } else {
            RunSearchIntoFolder(*b.OutDir, *search, identity, control, &ranking);
        }
    } catch (const StudyFolderError& e) {
        // The bar is taken off first so that the message does not land on its line; the same is
        // done before the final summary.
        if (progress) {
            progress->Clear();
        }
        return Failure(e.what());
    }
    if (progress) {
        progress->Clear();
    }
    if (b.Shard) {
        // This relies on NextRound still naming the round whose shard was just written. First
        // counts from 0 and End is one past the last run, so 0 and 100 read as runs 1 to 100.
        const RoundPlan& round = *search->NextRound();
        const RunRange range = RoundShard(round, *b.Shard);
        std::fprintf(stderr, "shard %lu/%lu of round %d: runs %llu to %llu of %llu, in %s\n",
                     static_cast<unsigned long>(b.Shard->Index), static_cast<unsigned long>(b.Shard->Count),
                     round.Round, static_cast<unsigned long long>(range.First + 1),
                     static_cast<unsigned long long>(range.End), static_cast<unsigned long long>(round.TotalRuns()),
                     b.OutDir->c_str());
        return 0;
    }
    Summary(*search, ranking, *b.OutDir);
    return 0;
}

// Takes OUT as the first folder and the shards after it. The search is rebuilt from the first
// shard's recorded command, plan and mask; of the present command line only the folders, --force
// and the number of threads are used.
int Merge(const SearchOptions& given)
{
    const std::vector<std::string>& folders = given.Batch.MergeFolders;
    const std::vector<std::string> shards(folders.begin() + 1, folders.end());
    SearchSource source;
    SearchOptions options;
    try {
        source = ReadSearchSource(shards.at(0));
        options = ContinuedOptions(source.Command, {}, given.Batch.Jobs);
    } catch (const StudyFolderError& e) {
        return Failure(e.what());
    } catch (const UsageError& e) {
        // A usage error here comes from the recorded command, so it is reported as a failure of
        // that folder, with status 1, and not as a mistake in what the user typed.
        return Failure(shards[0] + ": " + e.what());
    }
    SearchInput input;
    FolderInput(options, source, input);
    std::unique_ptr<DesignSearch> search;
    try {
        search = MakeSearch(options, input, options.Batch.Seed.value_or(0));
    } catch (const UsageError& e) {
        return Failure(shards[0] + ": " + e.what());
    }
    const SearchIdentity identity{source.Program, source.Version, source.Command, input.Mask};
    RemoveTemporaryFoldersOnSignals();
    bool finished = false;
    try {
        // False means another round is due, and the hint then proposes the same number of shards
        // as last time. Only a finished search is ranked and summed up.
        finished =
            MergeSearchShards(folders[0], shards, *search, identity,
                              given.Batch.Force ? ExistingFolder::Replace : ExistingFolder::Refuse, given.Batch.Jobs);
    } catch (const StudyFolderError& e) {
        return Failure(e.what());
    }
    if (!finished) {
        NextRoundHint(*search, folders[0], source.Part ? source.Part->Count : 1);
        return 0;
    }
    std::fprintf(stderr, "%zu shards of round %d joined in %s: the search is over\n", shards.size(), source.Round,
                 folders[0].c_str());
    Summary(*search, RankSearch(*search, given.Batch.Jobs), folders[0]);
    return 0;
}

int Main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string_view> rest;
    SearchOptions options;
    std::optional<SearchSource> source;
    try {
        // What TakeContinue leaves in rest goes to ContinuedOptions together with the recorded
        // command. A shard and a finished search are turned away before that.
        if (const std::optional<std::string> from = TakeContinue(args, rest)) {
            try {
                source = ReadSearchSource(*from);
            } catch (const StudyFolderError& e) {
                return Failure(e.what());
            }
            if (source->Part) {
                return Failure(*from + ": a shard; --continue goes on from the folder --merge joined the shards in");
            }
            if (source->Finished) {
                return Failure(*from + ": the search is over; its ranking is in " + *from + "/" + RankingFile);
            }
            options = ContinuedOptions(source->Command, rest, UsableCores());
            options.ContinueFrom = from;
        } else {
            options = ParseSearchArguments(args, UsableCores());
        }
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    switch (options.Action) {
    case SearchOptions::Command::Help: std::fputs(SearchUsage().c_str(), stdout); return 0;
    case SearchOptions::Command::Version: std::printf("flarvik-search %s\n", ProgramVersion); return 0;
    case SearchOptions::Command::Merge: return Merge(options);
    case SearchOptions::Command::Run: break;
    }
    SearchInput input;
    // A continued search takes its plan and mask from the folder, so later edits to the original
    // board file do not reach it.
    if (source) {
        FolderInput(options, *source, input);
    } else if (!LoadInput(options, input)) {
        return ExitFailure;
    }
    return Run(options, input, source);
}

}  // namespace

int main(int argc, char** argv)
{
    // bad_alloc is caught before its base std::exception, and its message is a fixed text so that
    // reporting it needs no new string.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("flarvik-search: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flarvik-search: %s\n", e.what());
    }
    return ExitFailure;
}
