/*
 * Turns a command line into a BatchOptions and that into what a study runs on. ParseBatchArguments
 * reads the arguments one by one, finds each option in the table here or in the settings
 * catalogue, and lets Apply store its value; checks that need several options together wait until
 * the last argument is read. A bad command line is thrown as UsageError. ReadAssignedExits then
 * needs the loaded board, and StudyRequestOf comes after it so that the request carries the
 * assignments. The help text is built from the same catalogue rows that the parser uses.
 */
#include "study/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "files/ExitAssignments.h"
#include "platform/RealText.h"
#include "study/AssignedExits.h"
#include "study/BoardList.h"
#include "study/BoardSet.h"
#include "study/EchoedText.h"
#include "study/SettingsCatalogue.h"

namespace flarvik {

namespace {

constexpr std::uint64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t UInt32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t MaxJobs = 1024;

// Decimal digits only, nothing before or after them, within [low, high].
std::optional<std::uint64_t> StrictNumber(std::string_view text, std::uint64_t low, std::uint64_t high)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // With high 1024, the text 10240 goes through 1, 10, 102 and 1024 and is refused at 10240.
        // Since value is at most high before each step, the product stays within 64 bits for any
        // 32-bit bound. Leading zeros pass: 007 is 7.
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

// The catalogue's rows that `option` sets, in the order of its value's list.
std::vector<const SettingRow*> RowsOfOption(std::string_view option)
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : SettingRows()) {
        // Rows with an empty Option cannot be set from the command line. The option is compared
        // with its dashes, so callers pass --fire and not fire.
        if (*row.Option != '\0' && option == row.Option) {
            rows.push_back(&row);
        }
    }
    // SettingOrThrow gives the first number of a list to rows[0], the second to rows[1] and so on,
    // so this order decides which setting each number reaches.
    std::sort(rows.begin(), rows.end(),
              [](const SettingRow* a, const SettingRow* b) { return a->OptionPart < b->OptionPart; });
    return rows;
}

// A length or a time: decimal digits with at most one point among them,
// above the row's low end and at most its high one.
double ScaleOrThrow(const SettingRow& row, std::string_view option, std::string_view text)
{
    // Signs, exponents and spaces are refused here, so 1e3 and -1 fail while 5. and .5 go on to
    // ParseReal. The point alone is refused separately because it has no digit.
    const bool digits =
        !text.empty() && std::count(text.begin(), text.end(), '.') <= 1 &&
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) && text != ".";
    double value = 0;
    if (digits) {
        ParseReal(text, value);
    }
    // The low end itself is refused, unlike in DecimalOrThrow, so a row whose Low is 0 can take
    // 0.001 but not 0.
    if (!digits || !(value > row.Low) || value > row.High) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) + ": expected " +
                         SettingRangeText(row) + ", as 0.4");
    }
    return value;
}

// A decimal setting within its range.
double DecimalOrThrow(const SettingRow& row, std::string_view option, std::string_view text)
{
    double value = 0.0;
    if (!ReadDecimal(text, value) || value < row.Low || value > row.High) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) + ": expected " +
                         SettingRangeText(row) + (*row.Unit == '\0' ? "" : " (" + std::string(row.Unit) + ")"));
    }
    return value;
}

const char* CountWord(std::size_t count)
{
    static const char* const words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
    return count < std::size(words) ? words[count] : "several";
}

// A settings option of the catalogue: a switch, one value, or a list of
// whole numbers (--fire L,C,BMIN,BMAX), each in its setting's range.
void SettingOrThrow(BatchOptions& options, const std::vector<const SettingRow*>& rows, std::string_view shown,
                    std::string_view text)
{
    // rows is never empty: Apply comes here only for the entries FindLong returns after
    // RowsOfOption found a row for the same name. One row means a single value, handled by its
    // type; several mean a list, handled below the switch.
    const SettingRow& row = *rows[0];
    if (rows.size() == 1) {
        switch (row.Type) {
        case SettingType::Switch: row.Set(options.Setting, 1); return;
        case SettingType::Whole:
            row.Set(options.Setting, static_cast<double>(NumberOrThrow(shown, text, static_cast<std::uint64_t>(row.Low),
                                                                       static_cast<std::uint64_t>(row.High))));
            return;
        case SettingType::Model:
            // The model goes to Movement, not to Setting, and the later checks in
            // ParseBatchArguments read it there. Parameters given before --model are therefore not
            // judged yet.
            if (const MovementModel* model = FindMovementModel(text)) {
                options.Movement.Model = model;
                return;
            }
            throw UsageError("bad value '" + std::string(text) + "' for " + std::string(shown) + ": expected " +
                             MovementModelNames(" or "));
        case SettingType::File:
            if (text.empty()) {
                throw UsageError("option " + std::string(shown) + " needs a file name");
            }
            // Only the name is kept. ReadAssignedExits opens the file once the board is loaded,
            // because the cells have to be checked against it.
            options.AssignFile = std::string(text);
            return;
        case SettingType::Decimal:
            if (row.Scope == SettingScope::Study) {
                options.StepTime = ScaleOrThrow(row, shown, text);
                return;
            }
            row.Set(options.Setting, DecimalOrThrow(row, shown, text));
            // The cell size is also the scale a study of any model records.
            if (&row == &CellSizeRow()) {
                // Read back through the row, so that the scale equals the value the setting now
                // holds. The test above compares addresses, so CellSizeRow has to return the
                // catalogue's own row and not a copy.
                options.CellSize = row.Get(options.Setting);
            }
            return;
        }
    }
    std::string_view rest = text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t comma = rest.find(',');
        const bool last = k + 1 == rows.size();
        // A comma must follow each number but the last. For four rows, 1,2,3 fails at the third
        // number, which has no comma after it, and 1,2,3,4,5 at the fourth, which has one. An
        // empty piece, as in 1,,3,4, gets past this test and is refused by NumberOrThrow.
        if (last != (comma == std::string_view::npos)) {
            std::string metavars;
            for (const SettingRow* part : rows) {
                metavars.append(metavars.empty() ? "" : ",").append(part->Metavar);
            }
            throw UsageError("bad value '" + std::string(text) + "' for " + std::string(shown) + ": expected " +
                             CountWord(rows.size()) + " whole numbers " + metavars);
        }
        const std::string_view piece = last ? rest : rest.substr(0, comma);
        rows[k]->Set(options.Setting,
                     static_cast<double>(NumberOrThrow(shown, piece, static_cast<std::uint64_t>(rows[k]->Low),
                                                       static_cast<std::uint64_t>(rows[k]->High))));
        if (!last) {
            rest.remove_prefix(comma + 1);
        }
    }
}

// K/N with 1 <= K <= N.
flarvik::Shard ShardOrThrow(std::string_view option, std::string_view text)
{
    // Split at the first slash: 2/4 gives 2 and 4, while 1/2/3 leaves 2/3 as the count, which
    // StrictNumber refuses. Without a slash both parts stay empty, and one message covers all
    // these cases.
    const std::size_t slash = text.find('/');
    const auto index =
        slash == std::string_view::npos ? std::nullopt : StrictNumber(text.substr(0, slash), 1, UInt32Max);
    const auto count =
        slash == std::string_view::npos ? std::nullopt : StrictNumber(text.substr(slash + 1), 1, UInt32Max);
    if (!index || !count || *index > *count) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                         ": expected K/N, whole numbers with 1 <= K <= N");
    }
    return {static_cast<std::uint32_t>(*index), static_cast<std::uint32_t>(*count)};
}

enum class Option {
    Generations,
    Seed,
    Save,
    Trajectories,
    Runs,
    Jobs,
    Out,
    Sweep,
    Shard,
    Force,
    Merge,
    BoardList,
    Label,
    Help,
    Version,
    Setting
};

// The options of the program itself; the settings options are the catalogue's.
struct OptionName {
    Option option;
    char shortName;  // '\0' when there is none
    std::string_view longName;
    bool takesValue;
};

// takesValue decides whether the parser uses up the next argument. --merge has false although
// folders follow it: they are collected like boards and copied to MergeFolders at the end, so
// --force may stand between them.
constexpr OptionName Options[] = {
    {Option::Generations, 'g', "generations", true},
    {Option::Seed, 's', "seed", true},
    {Option::Save, 'o', "save", true},
    {Option::Trajectories, '\0', "trajectories", true},
    {Option::Runs, 'r', "runs", true},
    {Option::Jobs, 'j', "jobs", true},
    {Option::Out, '\0', "out", true},
    {Option::Sweep, '\0', "sweep", true},
    {Option::Shard, '\0', "shard", true},
    {Option::Force, '\0', "force", false},
    {Option::Merge, '\0', "merge", false},
    {Option::BoardList, '\0', "board-list", true},
    {Option::Label, '\0', "label", true},
    {Option::Help, 'h', "help", false},
    {Option::Version, '\0', "version", false},
};

// Every settings option shares one entry; its rows are looked up by name.
constexpr OptionName SettingOption{Option::Setting, '\0', "", true};
// Differs from SettingOption in takesValue alone, so that a switch leaves the next argument
// untouched and refuses --name=value.
constexpr OptionName SwitchOption{Option::Setting, '\0', "", false};

const OptionName* FindLong(std::string_view name)
{
    // The table comes before the catalogue, so a catalogue row with the name of a table entry
    // could not be set from the command line.
    for (const auto& o : Options) {
        if (o.longName == name) {
            return &o;
        }
    }
    const std::vector<const SettingRow*> rows = RowsOfOption("--" + std::string(name));
    if (!rows.empty()) {
        return rows[0]->Type == SettingType::Switch ? &SwitchOption : &SettingOption;
    }
    return nullptr;
}

const OptionName* FindShort(char name)
{
    for (const auto& o : Options) {
        if (o.shortName != '\0' && o.shortName == name) {
            return &o;
        }
    }
    return nullptr;
}

// Stores one option; returns false when reading should stop (help, version).
bool Apply(BatchOptions& options, const OptionName& name, std::string_view shown, std::string_view value)
{
    // An option given twice replaces its earlier value, except --sweep, --board-list and --label,
    // which add to their lists. The casts lose nothing because the bounds passed to NumberOrThrow
    // are those of the target types or narrower.
    switch (name.option) {
    case Option::Setting: SettingOrThrow(options, RowsOfOption(shown), shown, value); break;
    case Option::Generations:
        options.Generations = static_cast<std::int32_t>(NumberOrThrow(shown, value, 0, Int32Max));
        break;
    case Option::Seed: options.Seed = static_cast<std::uint32_t>(NumberOrThrow(shown, value, 0, UInt32Max)); break;
    case Option::Save:
        if (value.empty()) {
            throw UsageError("option " + std::string(shown) + " needs a file name");
        }
        options.SaveFile = std::string(value);
        break;
    case Option::Trajectories:
        if (value.empty()) {
            throw UsageError("option " + std::string(shown) + " needs a file name");
        }
        options.TrajectoriesFile = std::string(value);
        break;
    case Option::Runs: options.Runs = static_cast<std::uint32_t>(NumberOrThrow(shown, value, 1, UInt32Max)); break;
    case Option::Jobs: options.Jobs = static_cast<unsigned>(NumberOrThrow(shown, value, 1, MaxJobs)); break;
    case Option::Out:
        if (value.empty()) {
            throw UsageError("option " + std::string(shown) + " needs a folder name");
        }
        options.OutDir = std::string(value);
        break;
    case Option::Sweep: try { options.Sweeps.push_back(ParseSweep(value));
        } catch (const SweepError& e) {
            throw UsageError(e.what());
        }
        break;
    case Option::Shard: options.Shard = ShardOrThrow(shown, value); break;
    case Option::Force: options.Force = true; break;
    // Reading goes on after --merge, since the folders may still be to come; --help and --version
    // stop it at once, and what follows them is not checked.
    case Option::Merge: options.Action = BatchOptions::Command::Merge; break;
    case Option::BoardList:
        try {
            for (std::string& board : ReadBoardList(std::string(value), shown)) {
                options.Boards.push_back(std::move(board));
            }
        } catch (const BoardListError& e) {
            throw UsageError(e.what());
        }
        break;
    case Option::Label:
        if (const std::string why = WhyNotBoardLabel(std::string(value)); !why.empty()) {
            throw UsageError("bad value for " + std::string(shown) + ": " + why);
        }
        options.Labels.emplace_back(value);
        break;
    case Option::Help: options.Action = BatchOptions::Command::Help; return false;
    case Option::Version: options.Action = BatchOptions::Command::Version; return false;
    }
    return true;
}

// The study options fit together: a sweep or a shard only into a folder, a
// shard only with a seed (every shard must run the same seeds), and sweeps
// that make a study of a size that can run.
void CheckStudyOptions(const BatchOptions& options)
{
    // Without --out the figures go to standard output, and the options that need a folder are
    // refused one by one. Those that write a file for a single run are refused in the other half.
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
        if (options.CellSize && !options.Movement.Model->HasStepTime) {
            throw UsageError(std::string(CellSizeRow().Option) + " needs --out DIR or --model " + CellSizeRow().Model);
        }
        return;
    }
    if (options.SaveFile) {
        throw UsageError("--save does not go with --out");
    }
    if (options.TrajectoriesFile) {
        throw UsageError("--trajectories does not go with --out");
    }
    if (options.Shard && !options.Seed) {
        throw UsageError("--shard needs --seed, so that every shard runs the same seeds");
    }
    try {
        // The result is dropped: the call is made for the SweepError it can throw. The default
        // setting will do here, as the swept settings are built from the real one later in
        // ParseBatchArguments.
        ExpandSweeps(StudySetting{}, options.Sweeps);
    } catch (const SweepError& e) {
        throw UsageError(e.what());
    }
}

// Several boards make a study that compares them: into a folder, each
// board once, from files, with a label each if any.
void CheckBoardSetOptions(const BatchOptions& options)
{
    if (options.Boards.size() > 1 && options.AssignFile) {
        throw UsageError(std::string(AssignRow().Option) + " goes with one BOARD: its cells are that board's");
    }
    if (options.Boards.size() == 1) {
        if (options.Labels.size() > 1) {
            throw UsageError("more than one --label for one BOARD");
        }
        return;
    }
    if (!options.OutDir) {
        throw UsageError("more than one BOARD given: '" + EchoedText(options.Boards[0]) + "', '" +
                         EchoedText(options.Boards[1]) + "'");
    }
    if (options.Boards.size() > MaxStudyBoards) {
        throw UsageError("a study of several boards compares at most " + std::to_string(MaxStudyBoards) +
                         " boards, not " + std::to_string(options.Boards.size()));
    }
    if (std::find(options.Boards.begin(), options.Boards.end(), StandardInputName) != options.Boards.end()) {
        throw UsageError("a study of several boards reads them from files, not from standard input");
    }
    if (!options.Labels.empty() && options.Labels.size() != options.Boards.size()) {
        throw UsageError(std::to_string(options.Labels.size()) + " --label for " +
                         std::to_string(options.Boards.size()) + " boards: give one for each board, in order");
    }
    // Sorted in a copy, since the order of options.Labels pairs each label with its board.
    // adjacent_find sees equal labels only when they stand side by side: B, A, B sorts to A, B, B
    // and reports B.
    std::vector<std::string> labels = options.Labels;
    std::sort(labels.begin(), labels.end());
    if (const auto twice = std::adjacent_find(labels.begin(), labels.end()); twice != labels.end()) {
        throw UsageError("the label '" + *twice + "' is given to two boards");
    }
}

}  // namespace

namespace {

// "  -g, --generations N       text": an option and its value in the first
// 28 columns, then what it does; the lines after the first start deeper.
std::string HelpEntry(const std::string& names, const std::vector<std::string>& lines)
{
    std::string entry = names;
    // At least one space follows the names: 21 characters are padded to 28, while 30 become 31 and
    // push the text to the right.
    entry.resize(std::max<std::size_t>(entry.size() + 1, 28), ' ');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        entry += (k == 0 ? "" : std::string(30, ' ')) + lines[k] + "\n";
    }
    return entry;
}

std::string Shown(const SettingRow& row, double value)
{
    return SettingValueText(row, value);
}

// "0..100", "1 or more", "0.1..2 m/s".
std::string ShortRange(const SettingRow& row)
{
    std::string range =
        Shown(row, row.Low) +
        (row.High >= std::numeric_limits<std::int32_t>::max() ? " or more" : ".." + Shown(row, row.High));
    return *row.Unit == '\0' || *row.Unit == '%' ? range : range + " " + row.Unit;
}

// The help of the option every row of `rows` is set by.
std::string SettingHelp(const std::vector<const SettingRow*>& rows)
{
    // The first row speaks for a whole list: its model and its range are printed for every part,
    // so rows that share an option have to agree in both for the help to be right. Metavars, codes
    // and defaults are gathered row by row.
    const SettingRow& row = *rows[0];
    std::string names = std::string("      ") + row.Option;
    std::string metavar;
    std::string codes;
    std::string defaults;
    for (const SettingRow* part : rows) {
        metavar.append(metavar.empty() ? "" : ",").append(part->Metavar);
        codes.append(codes.empty() ? "" : ", ").append(part->Code);
        defaults.append(defaults.empty() ? "" : ",").append(Shown(*part, part->Default));
    }
    if (!metavar.empty()) {
        names += " " + metavar;
    }
    std::string text = row.Model != nullptr ? std::string(row.Model) + ": " : "";
    // The order of the tests matters: a list is recognised by its number of rows before any type
    // is looked at, and switches, models, files and study scales are caught before the last
    // branch, which prints a range and a default.
    if (rows.size() > 1) {
        text += codes + ", each " + ShortRange(row) + " (default " + defaults + ")";
    } else if (row.Type == SettingType::Switch) {
        text += std::string(row.Description) + " (default off)";
    } else if (row.Type == SettingType::Model) {
        text += std::string(row.Description) + ": " + MovementModelNames(" or ") + " (default " +
                DefaultMovementModel().Name + ")";
    } else if (row.Scope == SettingScope::Study || row.Type == SettingType::File) {
        text += row.Description;
    } else {
        text += std::string(row.Description) + ", " + ShortRange(row) + " (default " + defaults + ")";
    }
    std::vector<std::string> lines{text};
    if (*row.Note != '\0') {
        lines.emplace_back(row.Note);
    }
    return HelpEntry(names, lines);
}

// The settings options of the catalogue, in its order, each once: those of
// a run, or those of a study alone; none of `leftOut`.
std::string SettingsHelp(bool ofStudy, std::span<const SettingRow* const> leftOut = {})
{
    std::string help;
    std::vector<std::string_view> done;
    for (const SettingRow& row : SettingRows()) {
        // A list option has several rows, so done keeps it from being printed once per row. It is
        // left out only when each of its rows is in leftOut, because any other row brings back the
        // whole entry.
        if (*row.Option == '\0' || std::find(done.begin(), done.end(), row.Option) != done.end() ||
            (row.Scope == SettingScope::Study) != ofStudy ||
            std::find(leftOut.begin(), leftOut.end(), &row) != leftOut.end()) {
            continue;
        }
        done.emplace_back(row.Option);
        help += SettingHelp(RowsOfOption(row.Option));
    }
    return help;
}

// The --sweep names of the models' own parameters: "cell-size, friction, ...".
std::string ModelSweepNames()
{
    std::string names;
    for (const SettingRow& row : SettingRows()) {
        if (*row.Sweep != '\0' && row.Model != nullptr) {
            names.append(names.empty() ? "" : ", ").append(row.Sweep);
        }
    }
    return names;
}

}  // namespace

// Wraps StrictNumber, turning its empty result into a message that quotes the text as given. The
// value returned lies within low and high, which is what lets callers narrow it with a plain cast.
std::uint64_t NumberOrThrow(std::string_view option, std::string_view text, std::uint64_t low, std::uint64_t high)
{
    const auto value = StrictNumber(text, low, high);
    if (!value) {
        throw UsageError("bad value '" + std::string(text) + "' for " + std::string(option) +
                         ": expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return *value;
}

std::string RunOptionsHelp(std::span<const SettingRow* const> leftOut)
{
    return HelpEntry("  -g, --generations N",
                     {"generations per run (default 50)", "window: \"ilość pokoleń\" under the board"}) +
           HelpEntry("  -s, --seed S", {"seed of the random source, 0..4294967295 (default: the current time in "
                                        "seconds, written to stderr)"}) +
           SettingsHelp(false, leftOut);
}

std::string StudyOptionsHelp()
{
    return SettingsHelp(true);
}

// A new catalogue row with an option appears in this text by itself, through RunOptionsHelp or
// StudyOptionsHelp. An option added to the Options table needs its own HelpEntry here.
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
        "\n" +
        RunOptionsHelp() +
        HelpEntry("  -o, --save FILE", {"after the last generation, save the board as a board file (single run only)",
                                        "Plik > Zapisz planszę after the run"}) +
        HelpEntry("      --trajectories FILE",
                  {"extended, single run: every person's position in every generation, in",
                   "metres, as pedestrian-analysis tools read it (docs/trajectories.md)"}) +
        HelpEntry("  -r, --runs R", {"R independent runs of the same board, seeds S, S+1, ..., S+R-1 (default 1)"}) +
        HelpEntry("  -j, --jobs J", {"threads for --runs, 1..1024 (default: the number of cores)"}) +
        HelpEntry("      --out DIR", {"write a study into the folder DIR instead of CSV on stdout: runs.csv,",
                                      "generations.csv, maps.csv, flows.csv, board.txt, study.json",
                                      "(the format: /usr/share/doc/flarvik/docs/study-folder.md)"}) +
        HelpEntry("      --sweep NAME=LIST", {"with --out: run every combination of the listed values, -r runs each;",
                                              "NAME is " + SweepNameList(" or ") + ",",
                                              "or with a model one of its parameters:", ModelSweepNames() + ",",
                                              "LIST is A,B,C or FROM:TO:STEP; repeatable, the first varies slowest"}) +
        HelpEntry("      --shard K/N", {"with --out and --seed: run only the K-th of N equal parts of the study"}) +
        StudyOptionsHelp() +
        HelpEntry("      --board-list FILE",
                  {"with --out: also the boards named in FILE, one a line (relative to its folder)"}) +
        HelpEntry("      --label NAME", {"with several boards: the board's name in the files and the report,",
                                         "once per board in order (default: its file name without .txt)"}) +
        HelpEntry("      --merge OUT DIR...",
                  {"join the shard folders DIR... into the folder OUT, as the whole study"}) +
        HelpEntry("      --force", {"with --out or --merge: replace a folder that is not empty (it stays as",
                                    "it was until the new study is complete)"}) +
        HelpEntry("  -h, --help", {"usage"}) + HelpEntry("      --version", {"version"}) +
        "\n"
        "A value follows its option as -g 5, -g5, -g=5, --generations 5 or --generations=5.\n"
        "The other settings are the window's defaults; the board's size comes from the file.\n";
    return usage;
}

// Throws UsageError for the first problem found, and otherwise returns options that have passed
// the checks below. Two returns come early: help and version leave the loop with those checks
// undone, and merge fills MergeFolders and skips the checks on boards and studies.
BatchOptions ParseBatchArguments(const std::vector<std::string_view>& args, unsigned defaultJobs)
{
    BatchOptions options;
    // A core count of 0 would leave no thread to run on; -j cannot bring 0 back, as its range
    // starts at 1.
    options.Jobs = defaultJobs == 0 ? 1 : defaultJobs;
    std::vector<std::string_view> boards;
    bool optionsEnded = false;
    // The last setting given that belongs to one model only (the cell size
    // is also the scale of a study of any model).
    const SettingRow* modelsOwn = nullptr;
    std::optional<std::string> otherThanMerge;  // the first option that --merge does not take

    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        // A lone - is shorter than two characters and so counts as a board, which is how standard
        // input is named; so does an empty argument. After -- everything is a board, even a name
        // that starts with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            boards.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionName* found = nullptr;
        std::string shown;
        std::optional<std::string_view> attached;  // --name=value or -xVALUE
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            // For --runs=5, name becomes runs and attached 5. --out= gives an empty attached
            // value, which is not the same as none: the next argument is left alone and Apply
            // refuses the empty name.
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                attached = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            found = FindLong(name);
            shown = "--" + std::string(name);
            // Checked against the model only after the loop, since --model may come later on the
            // line.
            if (const SettingRow* row = FindSettingByOption(shown);
                row != nullptr && row->Model != nullptr && row != &CellSizeRow()) {
                modelsOwn = row;
            }
        } else {
            found = FindShort(arg[1]);
            shown = std::string(arg.substr(0, 2));
            if (arg.size() > 2) {
                // -g5 and -g=5 both give 5. Everything after the letter is a value, so short
                // options cannot be bundled: -hr fails because -h takes no value.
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
            if (attached) {
                value = *attached;
            } else if (k + 1 < args.size()) {
                // The next argument is taken even when it starts with a dash, so -s -5 reads -5 as
                // the seed and NumberOrThrow refuses it.
                value = args[++k];
            } else {
                throw UsageError("option " + shown + " needs a value");
            }
        } else if (attached) {
            throw UsageError("option " + shown + " takes no value");
        }
        if (found->option != Option::Merge && found->option != Option::Force && found->option != Option::Help &&
            found->option != Option::Version && !otherThanMerge) {
            // Only remembered here, because --merge may still follow; the first one is kept for
            // the message.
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
        options.MergeFolders.assign(boards.begin(), boards.end());
        return options;
    }
    // Boards from --board-list are in the list already, and those on the line go before them
    // wherever they stood. With A and B on the line and a file naming C, the order is A, B, C, and
    // labels follow it.
    options.Boards.insert(options.Boards.begin(), boards.begin(), boards.end());
    if (options.Boards.empty()) {
        throw UsageError("no BOARD given");
    }
    options.Board = options.Boards[0];
    CheckBoardSetOptions(options);
    if (options.SaveFile && options.Runs > 1) {
        throw UsageError("--save works with a single run only");
    }
    if (options.TrajectoriesFile && options.Runs > 1) {
        throw UsageError("--trajectories works with a single run only");
    }
    if (options.TrajectoriesFile && !options.Movement.Model->TracksPersons) {
        throw UsageError("--trajectories needs a movement model whose people keep their identity (--model "
                         "extended): the " +
                         std::string(options.Movement.Model->Name) + " model's people have none");
    }
    CheckStudyOptions(options);
    const MovementModel& model = *options.Movement.Model;
    // Model parameters are written to Setting as the options are read, so they are copied over
    // once all are in. Without this line Movement would keep its default parameters, and
    // MovementParameterProblem below would judge those.
    options.Movement.Parameters = options.Setting.Movement;
    if (options.StepTime && !model.AcceptsStepTime) {
        throw UsageError(std::string(StepTimeRow().Option) + " does not go with --model " + model.Name +
                         ": its step time is the cell size over the fastest free speed");
    }
    if (modelsOwn != nullptr && !SettingOfModel(*modelsOwn, model)) {
        throw UsageError(std::string(modelsOwn->Option) + " needs --model " + modelsOwn->Model);
    }
    if (const std::string problem = MovementParameterProblem(options.Movement.Parameters); !problem.empty()) {
        throw UsageError(problem);
    }
    for (const SweepAxis& axis : options.Sweeps) {
        if (!SweepableWith(*axis.Row, model)) {
            throw UsageError("--sweep " + SweepAxisName(axis) + " needs --model " + std::string(axis.Row->Model));
        }
    }
    if (options.OutDir) {
        // Every combination is tested before the study starts, because a sweep can replace values
        // that passed in the base setting above. One bad combination refuses the whole command.
        for (const StudySetting& s : ExpandSweeps(options.Setting, options.Sweeps)) {
            if (const std::string problem = MovementParameterProblem(s.Movement); !problem.empty()) {
                throw UsageError("a swept setting cannot be run: " + problem);
            }
        }
    }
    return options;
}

// Call after ParseBatchArguments and once cells holds the board. Nothing is stored until the file
// has been read and found to fit, so options are unchanged when this throws, and without --assign
// it does nothing.
void ReadAssignedExits(BatchOptions& options, const CellGrid& cells, int spanCols, int spanRows)
{
    if (!options.AssignFile) {
        return;
    }
    const std::string& file = *options.AssignFile;
    const std::vector<AssignedPerson> people = ReadExitAssignments(file);
    if (const std::string why = WhyAssignmentsDoNotFit(people, cells, spanCols, spanRows); !why.empty()) {
        throw EAssignmentError(file + ": " + why);
    }
    std::vector<ExitAssignment> assigned = ToExitAssignments(people);
    options.Setting.Movement.Extended.Assigned = assigned;
    // Both copies are needed, as StudyRequestOf passes Setting on as Base and Movement beside it.
    // The move comes last because it gives up the contents of assigned.
    options.Movement.Parameters.Extended.Assigned = std::move(assigned);
}

StudyRequest StudyRequestOf(const BatchOptions& options, std::uint32_t firstSeed)
{
    StudyRequest request;
    request.Generations = options.Generations;
    request.Runs = options.Runs;
    request.FirstSeed = firstSeed;
    request.Base = options.Setting;
    request.Sweeps = options.Sweeps;
    request.Shard = options.Shard;
    request.CellSize = options.CellSize;
    request.StepTime = options.StepTime;
    request.Movement = options.Movement;
    // No file becomes an empty name, which cannot be mistaken for a given one, as an empty file
    // name is refused when the option is read.
    request.AssignFile = options.AssignFile.value_or("");
    return request;
}

Settings BatchSettings(const BatchOptions& options)
{
    Settings settings;
    // ToSettings is handed settings together with the options, so the defaults have to be in place
    // before that call.
    SetDefaultSettings(settings);
    return ToSettings(options.Setting, settings);
}

}  // namespace flarvik
