/*
 * Turns the command line of flarvik-batch into a BatchOptions, or throws a UsageError with the
 * message for the user. ParseBatchArguments walks the arguments once: it looks each option up,
 * finds its value and hands both to Apply, which checks the value and stores it. Rules that join
 * several options wait until the walk is over, because options may come in any order. They then
 * run from the boards through the study options to the movement model and the sweeps.
 * BatchSettings later builds the engine's settings from the stored study setting.
 */
#include "tools/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>

#include "study/BoardSet.h"
#include "study/StudySettings.h"
#include "tools/BoardInput.h"
#include "platform/RealText.h"

namespace flarvik {

namespace {

// These limits are 64 bits wide, like the number being read, so a text just past 32 bits is
// compared as it is and not wrapped.
constexpr std::uint64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t UInt32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t MaxJobs = 1024;

// Decimal digits only, nothing before or after them, within [low, high].
std::optional<std::uint64_t> StrictNumber(std::string_view text, std::uint64_t low, std::uint64_t high)
{
    // Without this test an empty text would read as 0 and pass wherever low is 0, as in --seed=.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Leading zeros are accepted, so "007" reads as 7. With high 100 the text "1000" passes
        // through 1, 10 and 100 and is refused at 1000.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > high) {
            return std::nullopt;  // also stops before the value could overflow
        }
    }
    if (value < low) {
        return std::nullopt;
    }
    return value;
}

// The bounds are inclusive. `option` serves the message only, so callers pass the spelling that
// was typed, "-g" or "--generations".
std::uint64_t NumberOrThrow(std::string_view option, std::string_view text, std::uint64_t low,
                            std::uint64_t high)
{
    const auto value = StrictNumber(text, low, high);
    if (!value) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                         ": expected a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return *value;
}

// The study settings that `option` sets, in the order of its value's list.
std::vector<const StudySettingRow*> RowsOfOption(std::string_view option)
{
    std::vector<const StudySettingRow*> rows;
    for (const StudySettingRow& row : StudySettingRows()) {
        // row.Option has to carry its two dashes, since Apply passes the long name with "--" in
        // front.
        if (option == row.Option) {
            rows.push_back(&row);
        }
    }
    // OptionPart is a setting's place in the value's list, and SettingOrThrow hands out the pieces
    // in this order, so the order of the table itself does not matter.
    std::sort(rows.begin(), rows.end(),
              [](const StudySettingRow* a, const StudySettingRow* b) { return a->OptionPart < b->OptionPart; });
    return rows;
}

// A study setting option: a switch, one number, or a list of numbers
// (--fire L,C,BMIN,BMAX), each in its setting's range.
void SettingOrThrow(StudySetting& setting, std::string_view option, std::string_view shown, std::string_view text)
{
    const std::vector<const StudySettingRow*> rows = RowsOfOption(option);
    // A switch has no value on the command line, so `text` is not looked at.
    if (rows.size() == 1 && rows[0]->Switch) {
        rows[0]->Set(setting, 1);
        return;
    }
    if (rows.size() == 1) {
        rows[0]->Set(setting, static_cast<std::int32_t>(NumberOrThrow(shown, text, rows[0]->Low, rows[0]->High)));
        return;
    }
    std::string_view rest = text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t comma = rest.find(',');
        const bool last = k + 1 == rows.size();
        // One test covers too few and too many pieces, as a comma is due after each piece but the
        // last. With four settings "1,3,3" has no comma left at the third piece, and "1,3,3,4,5"
        // still has one at the fourth; both are refused.
        if (last != (comma == std::string_view::npos)) {
            throw UsageError("bad value '" + std::string(text) + "' for " + std::string(shown) +
                             ": expected four whole numbers L,C,BMIN,BMAX");
        }
        // An empty piece, as in "1,,3,4", gets past the comma test and is refused by
        // NumberOrThrow.
        const std::string_view piece = last ? rest : rest.substr(0, comma);
        rows[k]->Set(setting, static_cast<std::int32_t>(NumberOrThrow(shown, piece, rows[k]->Low, rows[k]->High)));
        if (!last) {
            rest.remove_prefix(comma + 1);
        }
    }
}

// A length or a time: decimal digits with at most one point among them,
// above 0 and at most a million.
double ScaleOrThrow(std::string_view option, std::string_view text)
{
    // The characters are checked before ParseReal sees them, so signs, exponents and words such as
    // "inf" are refused whatever ParseReal accepts. ".5" and "5." pass this test; "1.2.3" and "."
    // do not.
    const bool digits = !text.empty() && std::count(text.begin(), text.end(), '.') <= 1 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
                        text != ".";
    double value = 0;
    if (digits) {
        ParseReal(text, value);
    }
    // Written as !(value > 0), the test refuses a NaN too, as well as the 0 that `value` starts
    // from.
    if (!digits || !(value > 0) || value > 1e6) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                         ": expected a number above 0 and at most 1000000, as 0.4");
    }
    return value;
}

// K/N with 1 <= K <= N.
flarvik::Shard ShardOrThrow(std::string_view option, std::string_view text)
{
    const std::size_t slash = text.find('/');
    // Both numbers start at 1, so "0/4" and "1/0" fail here and only K > N is left to compare. In
    // "1/2/3" the second slash lands in the count, where it is not a digit.
    const auto index = slash == std::string_view::npos ? std::nullopt : StrictNumber(text.substr(0, slash), 1, UInt32Max);
    const auto count = slash == std::string_view::npos ? std::nullopt : StrictNumber(text.substr(slash + 1), 1, UInt32Max);
    if (!index || !count || *index > *count) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                         ": expected K/N, whole numbers with 1 <= K <= N");
    }
    return {static_cast<std::uint32_t>(*index), static_cast<std::uint32_t>(*count)};
}

// The boards of a list file: a file name a line, relative to the list's
// folder; blank lines and lines starting with '#' are passed over.
std::vector<std::string> ReadBoardList(std::string_view option, std::string_view file)
{
    std::ifstream in{std::filesystem::path(file)};
    if (!in.is_open()) {
        throw UsageError("cannot read the board list '" + std::string(file) + "' of " + std::string(option));
    }
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::vector<std::string> boards;
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed only; in a list with CRLF line ends the carriage return
        // would become part of the file name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::filesystem::path board(line);
        // In the list "sets/all.txt" the line "a.txt" becomes "sets/a.txt". An absolute name stays
        // as written, and so does each line of a list given without a folder.
        boards.push_back(board.is_absolute() || folder.empty() ? line : (folder / board).string());
    }
    // The loop ends in the same way at the end of the file and on a read error; bad() tells them
    // apart, so that part of a list is not taken for the whole.
    if (in.bad()) {
        throw UsageError("cannot read the board list '" + std::string(file) + "' of " + std::string(option));
    }
    // Refused even when other boards are given as arguments, since the user expected the list to
    // add some.
    if (boards.empty()) {
        throw UsageError("the board list '" + std::string(file) + "' names no board");
    }
    return boards;
}

// Movement stands for all parameters of the movement models. It has no row in Options and is
// reached through MovementOption.
enum class Option {
    Generations, Seed, ExitSeek, Burns, Group, Fire, Save, Runs, Jobs, Out, Sweep, Shard, StepTime, Force, Merge,
    BoardList, Label, Help, Version, Model, Movement
};

// takesValue decides whether the argument after the option may be used up as its value.
struct OptionName {
    Option option;
    char shortName;  // '\0' when there is none
    std::string_view longName;
    bool takesValue;
};

// Searched by FindLong and FindShort. A new option needs a row here, a case in Apply and its lines
// in BatchUsage, and --merge refuses it unless the parser's list of exceptions names it.
constexpr OptionName Options[] = {
    {Option::Generations, 'g', "generations", true},
    {Option::Seed, 's', "seed", true},
    {Option::ExitSeek, '\0', "exit-seek", true},
    {Option::Burns, '\0', "burns", true},
    {Option::Group, '\0', "group", false},
    {Option::Fire, '\0', "fire", true},
    {Option::Save, 'o', "save", true},
    {Option::Runs, 'r', "runs", true},
    {Option::Jobs, 'j', "jobs", true},
    {Option::Out, '\0', "out", true},
    {Option::Sweep, '\0', "sweep", true},
    {Option::Shard, '\0', "shard", true},
    {Option::StepTime, '\0', "step-time", true},
    {Option::Force, '\0', "force", false},
    {Option::Merge, '\0', "merge", false},
    {Option::BoardList, '\0', "board-list", true},
    {Option::Label, '\0', "label", true},
    {Option::Help, 'h', "help", false},
    {Option::Version, '\0', "version", false},
    {Option::Model, '\0', "model", true},
};

// The extended model's parameters share one entry; which one is looked up
// by name.
constexpr OptionName MovementOption{Option::Movement, '\0', "", true};

// Names must match in full: "--gen" is not taken for --generations. A null result is not yet an
// error, as the parser then tries the movement parameters.
const OptionName* FindLong(std::string_view name)
{
    for (const auto& o : Options) {
        if (o.longName == name) {
            return &o;
        }
    }
    return nullptr;
}

const OptionName* FindShort(char name)
{
    for (const auto& o : Options) {
        // An option without a short name holds '\0', which must not count as a name that matches.
        if (o.shortName != '\0' && o.shortName == name) {
            return &o;
        }
    }
    return nullptr;
}

// Stores one option; returns false when reading should stop (help, version).
bool Apply(BatchOptions& options, const OptionName& name, std::string_view shown, std::string_view value)
{
    switch (name.option) {
    case Option::Model:
        if (const MovementModel* model = FindMovementModel(value)) {
            options.Movement.Model = model;
        } else {
            throw UsageError("bad value '" + std::string(value) + "' for " + std::string(shown) + ": expected " +
                             MovementModelNames(" or "));
        }
        break;
    case Option::Movement: {
        // Only a long option leads to this case, so `shown` is "--" and the name, and substr(2) is
        // the name alone. The parser has already found the parameter by that name, which is why
        // the result is not tested for null.
        const MovementParameter* p = FindMovementParameter(shown.substr(2));
        double number = 0.0;
        // Low and High themselves are accepted.
        if (!ReadMovementNumber(value, number) || number < p->Low || number > p->High) {
            throw UsageError("bad value '" + std::string(value) + "' for " + std::string(shown) +
                             ": expected a number from " + MovementNumber(p->Low) + " to " + MovementNumber(p->High) +
                             (p->Unit.empty() ? "" : " (" + std::string(p->Unit) + ")"));
        }
        // p->Member points to a member of the Extended parameters, so this one line stores
        // whichever parameter was named.
        options.Movement.Parameters.Extended.*p->Member = number;
        // The cell size is also the scale a study of the classic model records.
        if (p->Column == "cell_size") {
            options.CellSize = number;
        }
        break;
    }
    case Option::Generations:
        // 0 is accepted here, unlike for runs and jobs, which start at 1. The upper bound keeps
        // the cast exact.
        options.Generations = static_cast<std::int32_t>(NumberOrThrow(shown, value, 0, Int32Max));
        break;
    case Option::Seed:
        // 0 is a seed like the others, so a missing seed is told by the empty optional and not by
        // a value.
        options.Seed = static_cast<std::uint32_t>(NumberOrThrow(shown, value, 0, UInt32Max));
        break;
    case Option::ExitSeek:
    case Option::Burns:
    case Option::Group:
    case Option::Fire:
        SettingOrThrow(options.Setting, std::string("--").append(name.longName), shown, value);
        break;
    case Option::Save:
        // An empty name comes from "--save=" or from an empty argument after the option.
        if (value.empty()) {
            throw UsageError("option " + std::string(shown) + " needs a file name");
        }
        options.SaveFile = std::string(value);
        break;
    case Option::Runs:
        options.Runs = static_cast<std::uint32_t>(NumberOrThrow(shown, value, 1, UInt32Max));
        break;
    case Option::Jobs:
        options.Jobs = static_cast<unsigned>(NumberOrThrow(shown, value, 1, MaxJobs));
        break;
    case Option::Out:
        if (value.empty()) {
            throw UsageError("option " + std::string(shown) + " needs a folder name");
        }
        options.OutDir = std::string(value);
        break;
    case Option::Sweep:
        try {
            // The order on the command line is kept, because it decides which axis varies slowest.
            options.Sweeps.push_back(ParseSweep(value));
        } catch (const SweepError& e) {
            // The program's Main expects a UsageError from the parser, so a SweepError is turned
            // into one and ends with the usage status.
            throw UsageError(e.what());
        }
        break;
    case Option::Shard:
        options.Shard = ShardOrThrow(shown, value);
        break;
    case Option::StepTime:
        options.StepTime = ScaleOrThrow(shown, value);
        break;
    case Option::Force:
        options.Force = true;
        break;
    case Option::Merge:
        // Only the action changes here. The folders are plain arguments, gathered by the parser
        // and handed over after its loop, so --merge may stand before or after them.
        options.Action = BatchOptions::Command::Merge;
        break;
    case Option::BoardList:
        for (std::string& board : ReadBoardList(shown, value)) {
            // Boards from lists gather here while those given as arguments are held apart; the
            // parser puts the latter in front at the end.
            options.Boards.push_back(std::move(board));
        }
        break;
    case Option::Label:
        // The reason comes back as text, and an empty one means that the label can be used.
        if (const std::string why = WhyNotBoardLabel(std::string(value)); !why.empty()) {
            throw UsageError("bad value for " + std::string(shown) + ": " + why);
        }
        options.Labels.emplace_back(value);
        break;
    case Option::Help:
        options.Action = BatchOptions::Command::Help;
        // Ends the parsing at once: later arguments are not read and the checks after the loop are
        // passed over, so --help works without a BOARD. A mistake before it is still reported
        // first.
        return false;
    case Option::Version:
        options.Action = BatchOptions::Command::Version;
        return false;
    }
    return true;
}

// The study options fit together: a sweep or a shard only into a folder, a
// shard only with a seed (every shard must run the same seeds), and sweeps
// that make a study of a size that can run.
void CheckStudyOptions(const BatchOptions& options)
{
    // Without a folder each option that belongs to a study is refused by name, so that none is
    // dropped without a word. A merge does not come this far, as the parser returns before it.
    if (!options.OutDir) {
        if (options.Force) {
            throw UsageError("--force needs --out DIR or --merge");
        }
        if (!options.Sweeps.empty()) {
            throw UsageError("--sweep needs --out DIR");
        }
        if (options.Shard) {
            throw UsageError("--shard needs --out DIR");
        }
        if (options.StepTime) {
            throw UsageError("--step-time needs --out DIR");
        }
        // --cell-size is both a parameter of the extended model and the scale of a study, so
        // without a folder it is refused only when the chosen model has no step time.
        if (options.CellSize && !options.Movement.Model->HasStepTime) {
            throw UsageError("--cell-size needs --out DIR or --model extended");
        }
        return;
    }
    if (options.SaveFile) {
        throw UsageError("--save does not go with --out");
    }
    if (options.Shard && !options.Seed) {
        throw UsageError("--shard needs --seed, so that every shard runs the same seeds");
    }
    try {
        // Called for its checks alone, and the combinations are dropped. Two sweeps of 400 values
        // each would make 160000 settings, above the limit of 100000, and are refused here before
        // a board is read.
        ExpandSweeps(StudySetting{}, options.Sweeps);
    } catch (const SweepError& e) {
        throw UsageError(e.what());
    }
}

// Several boards make a study that compares them: into a folder, each
// board once, from files, with a label each if any.
void CheckBoardSetOptions(const BatchOptions& options)
{
    // The caller has already refused an empty list, so past this branch there are at least two
    // boards and the message below can name Boards[0] and Boards[1].
    if (options.Boards.size() == 1) {
        if (options.Labels.size() > 1) {
            throw UsageError("more than one --label for one BOARD");
        }
        return;
    }
    if (!options.OutDir) {
        throw UsageError("more than one BOARD given: '" + options.Boards[0] + "', '" + options.Boards[1] +
                         "'");
    }
    if (std::find(options.Boards.begin(), options.Boards.end(), StandardInputName) != options.Boards.end()) {
        throw UsageError("a study of several boards reads them from files, not from standard input");
    }
    // No label at all is fine. Labels belong to boards by position, so with three boards and two
    // labels it would be unclear which board goes without.
    if (!options.Labels.empty() && options.Labels.size() != options.Boards.size()) {
        throw UsageError(std::to_string(options.Labels.size()) + " --label for " +
                         std::to_string(options.Boards.size()) + " boards: give one for each board, in order");
    }
    // A copy is sorted, because the order of options.Labels ties each label to its board. Sorting
    // brings equal labels side by side, where adjacent_find sees them.
    std::vector<std::string> labels = options.Labels;
    std::sort(labels.begin(), labels.end());
    if (const auto twice = std::adjacent_find(labels.begin(), labels.end()); twice != labels.end()) {
        throw UsageError("the label '" + *twice + "' is given to two boards");
    }
}

}  // namespace

// The text is built at the first call, and the reference stays valid until the program ends. Its
// ranges are typed out, so they must be changed together with the code: the 1024 of --jobs, for
// instance, is MaxJobs.
const std::string& BatchUsage()
{
    // Under each option that the window has too, the field that sets the
    // same thing there.
    static const std::string usage =
        "Usage: flarvik-batch BOARD [options]\n"
        "       flarvik-batch BOARD BOARD... [options] --out DIR\n"
        "       flarvik-batch --merge OUT DIR...\n"
        "Runs the board file BOARD (- reads it from standard input) as START in the window\n"
        "does and prints the figures as CSV: a row per generation, or with -r a row per run.\n"
        "\n"
        "  -g, --generations N       generations per run (default 50)\n"
        "                              window: \"ilość pokoleń\" under the board\n"
        "  -s, --seed S              seed of the random source, 0..4294967295 (default: the current time in seconds, written to stderr)\n"
        "      --exit-seek P         ExitSeekPercent, 0..100 (default 50)\n"
        "                              Konfiguracja > Parametry ludzików: \"Prawdopodobieństwo z jakim człowiek dąży do wyjscia:\"\n"
        "      --burns B             BurnsToDeath, 1 or more (default 5)\n"
        "                              Konfiguracja > Parametry ludzików: \"Liczba popażeń po których następuje smierc:\"\n"
        "      --group               group effect on (default off)\n"
        "                              Konfiguracja > Parametry ludzików: \"Efekt grupowy\"\n"
        "      --fire L,C,BMIN,BMAX  FireLonelyBelow, FireCrowdAbove, FireBirthMin, FireBirthMax, each 1 or more (default 1,3,3,4)\n"
        "                              Konfiguracja > Parametry ognia: its four fields from the top\n"
        "      --model M             movement: classic (default, the window's) or extended (docs/extended-model.md)\n"
        "      --cell-size M         metres per cell, 0.1..2: extended (default 0.5), or with --out the scale\n"
        "                              a classic study records (default: none)\n"
        "      --friction F          extended: chance that nobody moves in a conflict, 0..0.95 (default 0.3)\n"
        "      --sensitivity K       extended: weight of the distance field, 0..50 (default 10)\n"
        "      --speed-mean V        extended: free walking speed in m/s (default 1.33)\n"
        "      --speed-sd S          extended: its spread in m/s; 0 (default): everybody walks at V\n"
        "      --speed-min A         extended: with S > 0, the normal distribution truncated to A..B m/s\n"
        "      --speed-max B           (default 0.5..2); the step time is cell size / fastest speed\n"
        "      --premovement-min T1  extended: pre-movement time uniform in T1..T2 seconds (default 0..0)\n"
        "      --premovement-max T2\n"
        "  -o, --save FILE           after the last generation, save the board as a board file (single run only)\n"
        "                              Plik > Zapisz planszę after the run\n"
        "  -r, --runs R              R independent runs of the same board, seeds S, S+1, ..., S+R-1 (default 1)\n"
        "  -j, --jobs J              threads for --runs, 1..1024 (default: the number of cores)\n"
        "      --out DIR             write a study into the folder DIR instead of CSV on stdout: runs.csv,\n"
        "                              generations.csv, maps.csv, flows.csv, board.txt, study.json\n"
        "                              (the format: /usr/share/doc/flarvik/docs/study-folder.md)\n"
        "      --sweep NAME=LIST     with --out: run every combination of the listed values, -r runs each;\n"
        "                              NAME is exit-seek, burns, group, lonely, crowd, birth-min or birth-max,\n"
        "                              or with --model extended one of its parameters (cell-size, friction, ...),\n"
        "                              LIST is A,B,C or FROM:TO:STEP; repeatable, the first varies slowest\n"
        "      --shard K/N           with --out and --seed: run only the K-th of N equal parts of the study\n"
        "      --step-time S         with --out: a generation lasts S seconds (default: no physical scale)\n"
        "      --board-list FILE     with --out: also the boards named in FILE, one a line (relative to its folder)\n"
        "      --label NAME          with several boards: the board's name in the files and the report,\n"
        "                              once per board in order (default: its file name without .txt)\n"
        "      --merge OUT DIR...    join the shard folders DIR... into the folder OUT, as the whole study\n"
        "      --force               with --out or --merge: replace a folder that is not empty (it stays as\n"
        "                              it was until the new study is complete)\n"
        "  -h, --help                usage\n"
        "      --version             version\n"
        "\n"
        "A value follows its option as -g 5, -g5, -g=5, --generations 5 or --generations=5.\n"
        "The other settings are the window's defaults; the board's size comes from the file.\n";
    return usage;
}

// Callers look at Action first. After help or version the options hold only what was read up to
// that point, without the later checks; after --merge the names are in MergeFolders, and Boards is
// empty.
BatchOptions ParseBatchArguments(const std::vector<std::string_view>& args, unsigned defaultJobs)
{
    BatchOptions options;
    options.Jobs = defaultJobs == 0 ? 1 : defaultJobs;
    std::vector<std::string_view> boards;
    bool optionsEnded = false;
    // The last parameter of a movement model given, and its option.
    const MovementParameter* movementGiven = nullptr;
    std::string movementOption;
    std::optional<std::string> otherThanMerge;  // the first option that --merge does not take

    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        // A lone "-" is too short to be an option and goes to the boards, where it names standard
        // input.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            boards.push_back(arg);
            continue;
        }
        // After "--" a board whose name begins with a dash can be given.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionName* found = nullptr;
        std::string shown;
        std::optional<std::string_view> attached;  // --name=value or -xVALUE
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            // Only the first '=' separates, so the value may hold more of them:
            // "--sweep=burns=1:9:2" gives the name "sweep" and the value "burns=1:9:2".
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                attached = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            found = FindLong(name);
            // The fixed table comes first; a movement parameter is looked up only when the table
            // has no such name.
            if (found == nullptr && FindMovementParameter(name) != nullptr) {
                found = &MovementOption;
                if (name != "cell-size") {  // also the scale of a classic study
                    // Whether the model has this parameter cannot be told yet, as --model may
                    // still follow. The check comes after the loop.
                    movementGiven = FindMovementParameter(name);
                    movementOption = "--" + std::string(name);
                }
            }
            shown = "--" + std::string(name);
        } else {
            found = FindShort(arg[1]);
            shown = std::string(arg.substr(0, 2));
            if (arg.size() > 2) {
                attached = arg.substr(2);
                if (attached->front() == '=') {
                    attached->remove_prefix(1);  // -g=5 as --generations=5
                }
            }
        }
        if (found == nullptr) {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }

        std::string_view value;
        if (found->takesValue) {
            // An attached value counts even when it is empty, so "--save=" does not swallow the
            // next argument but is refused by Apply.
            if (attached) {
                value = *attached;
            } else if (k + 1 < args.size()) {
                // The increment also moves the loop past the value. The argument is taken whatever
                // it looks like: "-g -5" gives "-5" to -g, which then refuses it.
                value = args[++k];
            } else {
                throw UsageError("option " + shown + " needs a value");
            }
        } else if (attached) {
            // "--group=1" ends here, and so does "-hx": letters of short options cannot be joined
            // in one argument.
            throw UsageError("option " + shown + " takes no value");
        }
        // Remembered rather than refused, because --merge may come later in the arguments.
        if (found->option != Option::Merge && found->option != Option::Force && found->option != Option::Help &&
            found->option != Option::Version && !otherThanMerge) {
            otherThanMerge = shown;
        }
        if (!Apply(options, *found, shown, value)) {
            return options;
        }
    }

    if (options.Action == BatchOptions::Command::Merge) {
        if (otherThanMerge) {
            throw UsageError("--merge takes no other option than the folders, not " + *otherThanMerge);
        }
        if (boards.size() < 2) {
            throw UsageError("--merge needs the folder to write and at least one shard folder");
        }
        // The order matters: the first name is the folder to write and the others are the shards.
        options.MergeFolders.assign(boards.begin(), boards.end());
        return options;
    }
    // Boards given as arguments go before those of the lists, even if --board-list was typed
    // first. Labels are matched to the boards in this final order.
    options.Boards.insert(options.Boards.begin(), boards.begin(), boards.end());
    if (options.Boards.empty()) {
        throw UsageError("no BOARD given");
    }
    options.Board = options.Boards[0];
    // Needs at least one board, so it has to follow the test for an empty list.
    CheckBoardSetOptions(options);
    if (options.SaveFile && options.Runs > 1) {
        throw UsageError("--save works with a single run only");
    }
    CheckStudyOptions(options);
    if (options.StepTime && !options.Movement.Model->AcceptsStepTime) {
        throw UsageError("--step-time does not go with --model " + std::string(options.Movement.Model->Name) +
                         ": its step time is the cell size over the fastest free speed");
    }
    // "--friction 0.2" without "--model extended" ends here, wherever it stood among the
    // arguments.
    if (movementGiven != nullptr && !ParameterOfModel(*movementGiven, options.Movement)) {
        throw UsageError(movementOption + " needs --model " + std::string(movementGiven->Model));
    }
    // Apply held each parameter against its own range; this check takes all of them together, so
    // it has to wait until the last one is read.
    if (const std::string problem = MovementParameterProblem(options.Movement.Parameters); !problem.empty()) {
        throw UsageError(problem);
    }
    for (const SweepAxis& axis : options.Sweeps) {
        // An axis whose Movement is null sweeps no model parameter and goes with either model.
        if (axis.Movement != nullptr && !ParameterOfModel(*axis.Movement, options.Movement)) {
            throw UsageError("--sweep " + SweepAxisName(axis) + " needs --model " + std::string(axis.Movement->Model));
        }
    }
    if (options.OutDir) {
        StudySetting base;
        base.Movement = options.Movement.Parameters;
        // The parameters as given may fit together while a swept combination does not, so each
        // combination is tested. Nothing catches a SweepError here: CheckStudyOptions must run
        // first, as it refuses the sweeps that would throw.
        for (const StudySetting& s : ExpandSweeps(base, options.Sweeps)) {
            if (const std::string problem = MovementParameterProblem(s.Movement); !problem.empty()) {
                throw UsageError("a swept setting cannot be run: " + problem);
            }
        }
    }
    return options;
}

// The options' study setting is applied on top of the defaults. The movement choice is not passed
// on here; it stays in options.Movement.
Settings BatchSettings(const BatchOptions& options)
{
    Settings settings;
    SetDefaultSettings(settings);
    return ToSettings(options.Setting, settings);
}

}  // namespace flarvik
