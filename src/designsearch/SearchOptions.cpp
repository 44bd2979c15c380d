/*
 * Turns the command line of a search into SearchOptions, these into a SearchRequest for a given
 * board, and a request back into the command that repeats it. ParseSearchArguments keeps the
 * search's own options and hands the other words to flarvik-batch's parser, then checks what the
 * two sets mean together. RequestOf needs the board's size and the loaded mask, so it comes after
 * parsing. ContinuedOptions joins both directions: it parses a stored command with and without the
 * new words and accepts them only if SearchCommandLine writes the same command for both.
 */
#include "designsearch/SearchOptions.h"

#include <algorithm>

#include "study/SettingsCatalogue.h"
#include "study/StudyCommand.h"

namespace flarvik::search {

namespace {

// The bounds for --budget and --beam also make the casts to int in the parser lossless. The limit
// for --max-runs is beyond a signed 32-bit number, which is why the value stays 64-bit throughout.
constexpr std::uint64_t MaxBudget = 10;
constexpr std::uint64_t MaxBeam = 100;
constexpr std::uint64_t MaxRunsLimit = 4'000'000'000ULL;

// Cuts the list at its commas and looks up each piece. For "add-exit,open-wall" the first comma is
// at 8, so the first name is characters 0 to 7 and the next search starts at 9; no further comma
// is found there, and the rest is the last name.
KindSet KindsOrThrow(std::string_view option, std::string_view text)
{
    KindSet kinds;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        const auto kind = FindChangeKind(name);
        if (!kind) {
            // The message quotes the whole list, not just the piece that failed.
            throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                             ": expected add-exit, widen-exit, open-wall or close-exit, comma-separated");
        }
        kinds.Add(*kind);
        if (comma == std::string_view::npos) {
            return kinds;
        }
        // After a trailing comma this equals the length of the text, which substr still accepts:
        // the next piece is then empty and is looked up like any other.
        start = comma + 1;
    }
}

// The options of the search itself; the others go to flarvik-batch's parser.
struct OwnOption {
    std::string_view Name;
    bool TakesValue;
};
// A name listed here never reaches flarvik-batch's parser. Each entry therefore needs its own
// branch in ParseSearchArguments; without one the option would be accepted and silently dropped.
constexpr OwnOption OwnOptions[] = {{"--changes", true},  {"--exit-width", true}, {"--allowed", true},
                                    {"--budget", true},   {"--beam", true},       {"--objective", true},
                                    {"--max-runs", true}, {"--continue", true},   {"--help", false},
                                    {"-h", false},        {"--version", false}};

// The settings a search refuses: --assign names cells of the board that
// the search changes.
std::span<const SettingRow* const> RefusedSettings()
{
    // Static because the returned span only points at the array. The usage text leaves these
    // settings out, and ParseSearchArguments refuses the same one through AssignFile, so both
    // places change together.
    static const SettingRow* const refused[] = {&AssignRow()};
    return refused;
}

}  // namespace

const std::string& SearchUsage()
{
    // Built once, on the first call, since parts of it come from functions. The defaults and
    // limits are typed out here and have to be kept in step with SearchOptions, the constants
    // above and the widths RequestOf falls back on.
    static const std::string usage =
        "Usage: flarvik-search BOARD [run options] [search options] --out DIR\n"
        "       flarvik-search BOARD [run options] [search options] --shard K/N --out PART\n"
        "       flarvik-search --continue DIR [--shard K/N] --out OUT\n"
        "       flarvik-search --merge OUT PART...\n"
        "Finds which change to the board file BOARD saves the most lives: every candidate\n"
        "change runs on the same seeds as the plan, in a race of rounds that drops the clear\n"
        "losers early, and is compared with the plan with Holm-adjusted 95 % intervals.\n"
        "The folder DIR gets ranking.csv, the runs, the rounds and every candidate's board\n"
        "(the format: /usr/share/doc/flarvik/docs/search.md); flarvik-report DIR shows it.\n"
        "\n"
        "Run, model and scale options, as in flarvik-batch:\n" +
        RunOptionsHelp(RefusedSettings()) +
        "  -r, --runs R              the runs of every candidate and the plan in the first round (at least 20)\n"
        "  -j, --jobs J              threads, 1..1024 (default: the number of cores); the results do not depend on "
        "it\n" +
        StudyOptionsHelp() +
        "\n"
        "Search options:\n"
        "      --changes LIST        the kinds of change tried, comma-separated: add-exit, widen-exit,\n"
        "                              open-wall, close-exit (default: all)\n"
        "      --exit-width W        an added exit's and an opened wall's width: metres with a scale\n"
        "                              (the extended model's cell size, or --cell-size; default 1),\n"
        "                              whole cells without one (default 2); rounded up to whole cells\n"
        "      --allowed FILE        a board file of the board's size whose cells that are not walls\n"
        "                              mark the cells a change may touch\n"
        "      --budget K            up to K changes together (default 1): the best single change,\n"
        "                              then extended change by change\n"
        "      --beam W              with --budget: extend the W best of each stage (default 1: greedy)\n"
        "      --objective O         deaths (default: the mean dead and crushed per run), rescued, or\n"
        "                              time (the restricted mean time until every survivor was out)\n"
        "      --max-runs M          the runs the whole search may spend, the plan's too (default 100000)\n"
        "      --out DIR             the search folder (written beside DIR, put in place when complete)\n"
        "      --force               replace a folder DIR that is not empty\n"
        "\n"
        "A search in parts, a round at a time (a race decides after each round):\n"
        "      --shard K/N           with --seed: run the K-th of N equal parts of the next round\n"
        "      --merge OUT PART...   join the parts of a round into OUT: the whole search's folder when\n"
        "                              it is over, else a folder to go on from\n"
        "      --continue DIR        go on with the search of DIR (made by --merge), its board and options\n"
        "  -h, --help                usage\n"
        "      --version             version\n";
    return usage;
}

// Makes one pass over the words, in which a repeated option of the search overrides the earlier
// one, then parses the forwarded words. Checks that involve more than one option wait until both
// are done, so the order on the command line does not matter to them.
SearchOptions ParseSearchArguments(const std::vector<std::string_view>& args, unsigned defaultJobs)
{
    SearchOptions options;
    std::vector<std::string_view> forwarded;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string_view arg = args[k];
        std::string_view value;
        bool inline_ = false;
        // Splits at the first '=', so a value may contain another one. Words without leading
        // dashes are left whole: a board named "a=b.txt" stays a board.
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            inline_ = true;
        }
        const auto own = std::find_if(std::begin(OwnOptions), std::end(OwnOptions),
                                      [&](const OwnOption& o) { return o.Name == arg; });
        if (own == std::end(OwnOptions)) {
            // Forwards the word as it was given, because `arg` may have lost its "=value" by now.
            // A separate value of a batch option is looked up on its own turn, as this loop does
            // not know which of those options take one.
            forwarded.push_back(args[k]);
            continue;
        }
        if (own->TakesValue && !inline_) {
            if (k + 1 >= args.size()) {
                throw UsageError("option " + std::string(arg) + " needs a value");
            }
            // Takes the next word whatever it looks like, even with a leading dash, and moves `k`
            // on so that the loop does not read it again.
            value = args[++k];
        } else if (!own->TakesValue && inline_) {
            throw UsageError("option " + std::string(arg) + " takes no value");
        }
        // Help and version end the parsing at once: words after them are not checked, and Batch
        // keeps its defaults. A mistake before them is still reported.
        if (arg == "--help" || arg == "-h") {
            options.Action = SearchOptions::Command::Help;
            return options;
        }
        if (arg == "--version") {
            options.Action = SearchOptions::Command::Version;
            return options;
        }
        if (arg == "--changes") {
            options.Kinds = KindsOrThrow(arg, value);
        } else if (arg == "--exit-width") {
            double width = 0;
            // Written as !(width > 0) so that a NaN would be refused too. The upper limit is the
            // same for metres and cells, because which of the two applies is known only once the
            // batch options are read.
            if (!ReadDecimal(value, width) || !(width > 0) || width > 100) {
                throw UsageError("bad value '" + std::string(value) +
                                 "' for --exit-width: expected a number above 0 and at most 100");
            }
            options.ExitWidth = width;
        } else if (arg == "--allowed") {
            if (value.empty()) {
                throw UsageError("option --allowed needs a file name");
            }
            options.AllowedFile = std::string(value);
        } else if (arg == "--budget") {
            options.Budget = static_cast<int>(NumberOrThrow(arg, value, 1, MaxBudget));
        } else if (arg == "--beam") {
            options.BeamWidth = static_cast<int>(NumberOrThrow(arg, value, 1, MaxBeam));
        } else if (arg == "--objective") {
            const auto goal = FindObjective(value);
            if (!goal) {
                throw UsageError("bad value '" + std::string(value) +
                                 "' for --objective: expected deaths, rescued or time");
            }
            options.Goal = *goal;
        } else if (arg == "--max-runs") {
            options.MaxRuns = NumberOrThrow(arg, value, 1, MaxRunsLimit);
        } else if (arg == "--continue") {
            if (value.empty()) {
                throw UsageError("option --continue needs a folder name");
            }
            // Only noted here, not opened. ContinuedOptions refuses options that have it set, so a
            // caller removes it first with TakeContinue.
            options.ContinueFrom = std::string(value);
        }
    }
    options.Batch = ParseBatchArguments(forwarded, defaultJobs);
    const BatchOptions& b = options.Batch;
    // Help and version return before the checks below; a merge goes through them just as a run
    // does.
    switch (b.Action) {
    case BatchOptions::Command::Help: options.Action = SearchOptions::Command::Help; return options;
    case BatchOptions::Command::Version: options.Action = SearchOptions::Command::Version; return options;
    case BatchOptions::Command::Merge: options.Action = SearchOptions::Command::Merge; break;
    case BatchOptions::Command::Run: break;
    }
    if (b.Boards.size() > 1) {
        throw UsageError("a search takes one BOARD, not '" + b.Boards[0] + "', '" + b.Boards[1] + "', ...");
    }
    // The batch parser accepts these without knowing that it serves a search, so they have to be
    // refused here.
    if (b.SaveFile || b.TrajectoriesFile || !b.Sweeps.empty() || !b.Labels.empty()) {
        throw UsageError("--save, --trajectories, --sweep, --label and --board-list do not go with a search");
    }
    if (b.AssignFile) {
        throw UsageError(std::string(AssignRow().Option) +
                         " does not go with a search: the search changes the board its cells name");
    }
    // With a budget of 1 there is no later stage for a beam to extend. "--beam 3" alone is
    // refused, "--beam 3 --budget 2" passes in either order, and "--beam 1" passes anywhere.
    if (options.BeamWidth > 1 && options.Budget == 1) {
        throw UsageError("--beam needs --budget of 2 or more");
    }
    return options;
}

// Does not throw. The last --continue wins, and `rest` is added to, not cleared; its views point
// into the caller's text.
std::optional<std::string> TakeContinue(const std::vector<std::string_view>& args, std::vector<std::string_view>& rest)
{
    std::optional<std::string> folder;
    for (std::size_t k = 0; k < args.size(); ++k) {
        // A --continue that is the last word has no folder to take. It goes to `rest`, where
        // ParseSearchArguments reports the missing value.
        if (args[k] == "--continue" && k + 1 < args.size()) {
            folder = std::string(args[++k]);
        } else if (args[k].starts_with("--continue=")) {
            // 11 is the length of "--continue=". With nothing after it the result is an empty
            // name, not an absent one.
            folder = std::string(args[k].substr(11));
        } else {
            rest.push_back(args[k]);
        }
    }
    return folder;
}

SearchOptions ContinuedOptions(const std::vector<std::string>& command, const std::vector<std::string_view>& given,
                               unsigned defaultJobs)
{
    // The size check also covers the step past the program name below.
    if (command.size() < 2 || command[0] != "flarvik-search") {
        throw UsageError("the folder's study.json holds no flarvik-search command");
    }
    std::vector<std::string_view> words(command.begin() + 1, command.end());
    // What the folder's search is without the new words: the reference for the comparison below.
    const SearchOptions alone = ParseSearchArguments(words, defaultJobs);
    // The given arguments go before a board named after "--".
    const auto dashes = std::find(words.begin(), words.end(), std::string_view("--"));
    // Without a "--" the new words go to the end; either way they follow the stored options and
    // override them. With "-- -plan.txt" stored, "-j 4" has to land before the "--", or it would
    // be read as board names.
    words.insert(dashes, given.begin(), given.end());
    SearchOptions options = ParseSearchArguments(words, defaultJobs);
    // Compares by meaning, not by wording: repeating a stored "--budget 2" passes, "--budget 3"
    // does not. The command line holds neither board size nor mask contents, and without a mask
    // RequestOf ignores the size, so 1 x 1 will do.
    const auto canonical = [](const SearchOptions& o) {
        SearchRequest request = RequestOf(o, o.Batch.Seed.value_or(0), 1, 1, std::nullopt);
        return SearchCommandLine(request, o);
    };
    // ContinueFrom is tested separately because SearchCommandLine does not write it.
    if (options.ContinueFrom || canonical(options) != canonical(alone) || options.Batch.Board != alone.Batch.Board) {
        throw UsageError("--continue takes the board and options of its folder's search: give only --shard, --out, "
                         "--force and -j with it");
    }
    return options;
}

std::optional<double> ScaleOf(const BatchOptions& options)
{
    // A model with a step time of its own also brings its cell size, and --cell-size is then not
    // consulted. Otherwise an empty result means that the board has no scale.
    const MovementModel& model = *options.Movement.Model;
    if (model.HasStepTime) {
        return model.CellSize(options.Setting.Movement);
    }
    return options.CellSize;
}

SearchRequest RequestOf(const SearchOptions& options, std::uint32_t firstSeed, int cols, int rows,
                        const std::optional<CellMask>& allowed)
{
    const BatchOptions& b = options.Batch;
    SearchRequest request;
    request.Run.Generations = b.Generations;
    request.Run.FirstSeed = firstSeed;
    request.Run.Base = b.Setting;
    request.Run.Movement = b.Movement;
    request.Run.CellSize = b.CellSize;
    request.Run.StepTime = b.StepTime;
    // A smaller number of runs is raised to the minimum, not refused.
    request.Run.Runs = std::max(b.Runs, MinFirstRuns);
    request.Kinds = options.Kinds;
    if (const std::optional<double> scale = ScaleOf(b)) {
        // With a scale the width is in metres: 1 metre on cells of 0.4 metres is 2.5 cells, so 3
        // after rounding up.
        request.WidthCells = WidthInCells(options.ExitWidth.value_or(1.0), *scale);
    } else {
        const double cells = options.ExitWidth.value_or(2.0);
        // The cast drops the fraction, so 2.5 becomes 2 and is refused, and so is 0.5, which would
        // give no width at all. The parser's limit of 100 keeps the cast within int.
        if (cells != static_cast<double>(static_cast<int>(cells))) {
            throw UsageError("--exit-width " + DecimalText(cells) +
                             ": without a scale (--cell-size or the extended model) the width is whole cells");
        }
        request.WidthCells = static_cast<int>(cells);
    }
    // The mask is read cell by cell against the board, so the sizes have to agree exactly.
    if (allowed && (allowed->Cols != cols || allowed->Rows != rows)) {
        throw UsageError("the mask of --allowed is " + std::to_string(allowed->Cols) + " x " +
                         std::to_string(allowed->Rows) + " cells, the board " + std::to_string(cols) + " x " +
                         std::to_string(rows));
    }
    request.Allowed = allowed;
    request.Budget = options.Budget;
    request.BeamWidth = options.BeamWidth;
    request.Goal = options.Goal;
    request.MaxRuns = options.MaxRuns;
    return request;
}

// Options at their defaults are left out, so different spellings of one search give one command,
// which ContinuedOptions relies on. The width and the mask's file name come from `options`, as the
// request has only the cells made from them.
std::vector<std::string> SearchCommandLine(const SearchRequest& request, const SearchOptions& options)
{
    std::vector<std::string> command = StudyCommandLine(request.Run, options.Batch.Board);
    command[0] = "flarvik-search";
    // A board named with a leading '-' stays last, after "--".
    std::vector<std::string> tail;
    // For a board "-plan.txt" the command ends in "--", "-plan.txt". Both are set aside and put
    // back last, since options added after "--" would be read as boards.
    if (command.size() >= 2 && command[command.size() - 2] == "--") {
        tail.assign(command.end() - 2, command.end());
        command.resize(command.size() - 2);
    }
    if (!(request.Kinds == KindSet::All())) {
        std::string kinds;
        // Goes through the kinds in their fixed order, so "open-wall,add-exit" and
        // "add-exit,open-wall" are written alike.
        for (const ChangeKind kind : ChangeKinds) {
            if (request.Kinds.Has(kind)) {
                kinds.append(kinds.empty() ? "" : ",").append(ChangeKindName(kind));
            }
        }
        command.insert(command.end(), {"--changes", kinds});
    }
    // Written whenever it was given, even at the default value, and in the unit it was given in,
    // which is how the parser will read it again.
    if (options.ExitWidth) {
        command.insert(command.end(), {"--exit-width", DecimalText(*options.ExitWidth)});
    }
    if (options.AllowedFile) {
        command.insert(command.end(), {"--allowed", *options.AllowedFile});
    }
    if (request.Budget != 1) {
        command.insert(command.end(), {"--budget", std::to_string(request.Budget)});
    }
    if (request.BeamWidth != 1) {
        command.insert(command.end(), {"--beam", std::to_string(request.BeamWidth)});
    }
    if (request.Goal != Objective::Deaths) {
        command.insert(command.end(), {"--objective", ObjectiveName(request.Goal)});
    }
    // Has to equal the default of SearchOptions::MaxRuns. If only one of them changed, a search
    // could be written without its limit and repeated with another.
    if (request.MaxRuns != 100000) {
        command.insert(command.end(), {"--max-runs", std::to_string(request.MaxRuns)});
    }
    command.insert(command.end(), tail.begin(), tail.end());
    return command;
}

}  // namespace flarvik::search
