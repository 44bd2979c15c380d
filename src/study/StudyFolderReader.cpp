/*
 * Reads a study folder back into memory and refuses it when a part is missing, malformed or at
 * odds with another. ReadStudyFolder first looks for the files, then has ParseStudyJson turn
 * study.json into a StudyInfo, and uses that to limit the size of the board and table files and to
 * check the board before the tables are read. Inside ParseStudyJson small helpers fetch a field,
 * check its kind and range, and end in Refuse when it does not fit. The order matters: the later
 * steps rely on what study.json has already settled.
 */
#include "study/StudyFolderReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Exceptions.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyFileLimits.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderWriter.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyTableReaders.h"
#include "study/SweepCheck.h"

namespace flarvik {

namespace {

using Json = nlohmann::json;

// Puts the file's name in front, as in "study.json: not a JSON object". It never returns, so
// callers need no branch for what follows a refusal.
[[noreturn]] void Refuse(const std::string& what)
{
    throw StudyFolderError(std::string(StudyFile) + ": " + what);
}

// `where` goes right after the quoted name and so starts with a space: name "file" with where " of
// \"board\"" reads: no "file" of "board". The result refers into `object` and is valid only as
// long as that lives.
const Json& Field(const Json& object, const char* name, const std::string& where)
{
    const auto found = object.find(name);
    if (found == object.end()) {
        Refuse("no \"" + std::string(name) + "\"" + where);
    }
    return *found;
}

// Takes a number by its value, not its spelling: 3 and 3.0 both give 3, while 2.5 is refused. The
// bounds low and high are both allowed, and callers choose them so that the cast to their narrower
// type loses nothing.
std::int64_t Whole(const Json& object, const char* name, std::int64_t low, std::int64_t high,
                   const std::string& where = {})
{
    const Json& value = Field(object, name, where);
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;  // the group effect may be written as true/false
    }
    std::int64_t whole = 0;
    bool ok = false;
    // Asked before is_number_integer, which is true for unsigned numbers as well. A value above
    // INT64_MAX would turn negative in the cast, so it is marked as not ok first.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        ok = u <= static_cast<std::uint64_t>(INT64_MAX);
        whole = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        whole = value.get<std::int64_t>();
        ok = true;
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // The limit lies just under 2^63, about 9.22e18, so the cast below stays defined. NaN
        // fails the comparison with its own floor; an infinity passes that and fails the limit.
        ok = d == std::floor(d) && std::fabs(d) < 9.2e18;
        whole = ok ? static_cast<std::int64_t>(d) : 0;
    }
    if (!ok || whole < low || whole > high) {
        std::string what = "\"";
        what.append(name).append("\"").append(where).append(" is not a whole number from ");
        Refuse(what.append(std::to_string(low)).append(" to ").append(std::to_string(high)));
    }
    return whole;
}

std::string Text(const Json& object, const char* name, const std::string& where = {})
{
    const Json& value = Field(object, name, where);
    if (!value.is_string()) {
        Refuse("\"" + std::string(name) + "\"" + where + " is not a text");
    }
    return value.get<std::string>();
}

const Json& List(const Json& object, const char* name)
{
    const Json& value = Field(object, name, {});
    if (!value.is_array()) {
        Refuse("\"" + std::string(name) + "\" is not a list");
    }
    return value;
}

// Here `what` is the whole subject of the message, quotes included, unlike the `where` of the
// other helpers, which only follows a name.
const Json& Object(const Json& value, const std::string& what)
{
    if (!value.is_object()) {
        Refuse(what + " is not an object");
    }
    return value;
}

// Compares with what SideName gives, so both directions share one spelling. An unknown name yields
// nullopt, and the caller words the refusal.
std::optional<ExitSide> SideNamed(const std::string& name)
{
    for (const ExitSide side : {ExitSide::Top, ExitSide::Right, ExitSide::Bottom, ExitSide::Left}) {
        if (name == SideName(side)) {
            return side;
        }
    }
    return std::nullopt;
}

// The caller must have seen that "shard" is there: the [] of a const JSON object does not allow a
// missing key.
ShardInfo ReadShard(const Json& root)
{
    const Json& shard = Object(root["shard"], "\"shard\"");
    const std::string where = " of \"shard\"";
    ShardInfo info;
    info.Part.Count = static_cast<std::uint32_t>(Whole(shard, "count", 1, UINT32_MAX, where));
    // The count read just before is the upper limit, so it has to come first: with a count of 4,
    // index 4 passes and 5 is refused.
    info.Part.Index = static_cast<std::uint32_t>(Whole(shard, "index", 1, info.Part.Count, where));
    info.FirstRun = static_cast<std::uint64_t>(Whole(shard, "first_run", 1, INT64_MAX, where));
    // May be 0 although first_run starts at 1, which lets an empty range such as 1 to 0 through.
    info.LastRun = static_cast<std::uint64_t>(Whole(shard, "last_run", 0, INT64_MAX, where));
    return info;
}

}  // namespace

// A null `shard` means that the caller wants a whole study, and a shard is then refused. Otherwise
// `*shard` is filled for a shard and emptied for a whole study, so the caller can tell the two
// apart afterwards.
StudyInfo ParseStudyJson(std::string_view bytes, std::optional<ShardInfo>* shard)
{
    const Json root = ParseJsonText(bytes, StudyFile);
    if (!root.is_object()) {
        Refuse("not a JSON object");
    }
    if (root.contains("shard")) {
        if (shard == nullptr) {
            Refuse("the folder holds one shard of a study; join the shards with flarvik-batch --merge first");
        }
        *shard = ReadShard(root);
        if (root.contains("shard_files")) {
            (*shard)->Files = Text(root, "shard_files");
        }
    } else if (shard != nullptr) {
        // Clears what an earlier call may have left in the caller's variable.
        shard->reset();
    }

    StudyInfo info;
    // A file without a format counts as format 1. The check comes before the fields below, so a
    // newer folder is reported as newer and not by some field that has changed.
    info.Format = root.contains("format") ? static_cast<int>(Whole(root, "format", 1, INT32_MAX)) : 1;
    if (info.Format > StudyFormat) {
        Refuse("format " + std::to_string(info.Format) + " is newer than this program reads (" +
               std::to_string(StudyFormat) + ")");
    }
    info.Program = Text(root, "program");
    info.Version = Text(root, "version");
    for (const Json& arg : List(root, "command")) {
        if (!arg.is_string()) {
            Refuse("\"command\" holds something that is not a text");
        }
        info.Command.push_back(arg.get<std::string>());
    }
    const Json& board = Object(Field(root, "board", {}), "\"board\"");
    info.BoardFile = Text(board, "file", " of \"board\"");
    info.Cols = static_cast<int>(Whole(board, "cols", 1, MaxBoardTextSize, " of \"board\""));
    info.Rows = static_cast<int>(Whole(board, "rows", 1, MaxBoardTextSize, " of \"board\""));
    info.Checksum = Text(board, "checksum", " of \"board\"");
    info.Generations = static_cast<std::int32_t>(Whole(root, "generations", 0, INT32_MAX));
    info.Runs = static_cast<std::uint32_t>(Whole(root, "runs", 1, INT32_MAX));
    // The upper bound is the full range of 32 bits, so any seed that fits the field is accepted
    // and the cast keeps it whole.
    info.FirstSeed = static_cast<std::uint32_t>(Whole(root, "first_seed", 0, 0xFFFFFFFFLL));

    if (root.contains("sweep")) {
        for (const Json& axisValue : List(root, "sweep")) {
            const Json& axis = Object(axisValue, "a sweep");
            const std::string name = Text(axis, "name", " of a sweep");
            // The axis keeps this pointer into the settings catalogue, and the row's type decides
            // below which values are allowed.
            const SettingRow* row = FindSettingRow(name);
            if (row == nullptr) {
                Refuse("unknown swept setting \"" + name + "\"");
            }
            SweepAxis sweep;
            sweep.Row = row;
            for (const Json& v : List(axis, "values")) {
                // Decimal settings take any finite number. The others take whole numbers, where
                // 3.0 is refused, unlike in Whole, and true or false, stored as 1 or 0. They are
                // kept as doubles, which hold every 32-bit whole number exactly.
                if (row->Type == SettingType::Decimal) {
                    if (!v.is_number() || !std::isfinite(v.get<double>())) {
                        Refuse("a value of the sweep of \"" + name + "\" is not a number");
                    }
                    sweep.Values.push_back(v.get<double>());
                    continue;
                }
                if (!v.is_number_integer() && !v.is_boolean()) {
                    Refuse("a value of the sweep of \"" + name + "\" is not a whole number");
                }
                const std::int64_t value = v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.get<std::int64_t>();
                if (value < INT32_MIN || value > INT32_MAX) {
                    Refuse("a value of the sweep of \"" + name + "\" is out of range");
                }
                sweep.Values.push_back(static_cast<double>(value));
            }
            info.Sweeps.push_back(std::move(sweep));
        }
    }
    if (root.contains(ModelRow().JsonKey)) {
        info.Model = Text(root, ModelRow().JsonKey);
    }

    // A model's parameters as the study ran them: those study.json lists,
    // each setting's swept ones as the sweeps give them.
    StudySetting base;
    // Without a "movement" object `base` keeps its defaults.
    if (const auto movement = root.find("movement"); movement != root.end() && movement->is_object()) {
        for (const SettingRow& row : SettingRows()) {
            const auto value = movement->find(row.JsonKey);
            // Picks only rows that belong to a model and have setting scope. An entry that is
            // missing, not a number or not finite is passed over and leaves the default.
            if (row.Scope == SettingScope::Setting && row.Model != nullptr && value != movement->end() &&
                value->is_number() && std::isfinite(value->get<double>())) {
                row.Set(base, value->get<double>());
            }
        }
    }
    const Json& settings = List(root, "settings");
    if (settings.empty()) {
        Refuse("\"settings\" is empty");
    }
    // Stays empty when the sweeps cannot be expanded. As "settings" is not empty, the sizes then
    // differ and the loop below takes nothing from it.
    std::vector<StudySetting> swept;
    try {
        swept = ExpandSweeps(base, info.Sweeps);
    } catch (const SweepError&) {
        // Sweeps no study makes: the check against the settings names the fault.
    }
    for (std::size_t k = 0; k < settings.size(); ++k) {
        const std::string where = " of setting " + std::to_string(k + 1);
        const Json& setting = Object(settings[k], "setting " + std::to_string(k + 1));
        // The number has to match the place in the list: the first entry must say 1, the second 2.
        // The lower bound is 0 so that a 0 gets the message about the order and not the one about
        // the range.
        if (Whole(setting, "setting", 0, INT32_MAX, where) != static_cast<std::int64_t>(k + 1)) {
            Refuse("settings are not numbered 1, 2, ... in order at setting " + std::to_string(k + 1));
        }
        // Built up in layers: first the values common to the study, then the Movement that the
        // sweeps give for this place, if they expand to as many settings as are listed, and last
        // the window values that the entry itself states. With 6 of each, the entry numbered 4
        // takes swept[3].Movement.
        StudySetting values = base;
        if (swept.size() == settings.size()) {
            values.Movement = swept[k].Movement;
        }
        for (const SettingRow& row : WindowSettingRows()) {
            row.Set(values, static_cast<double>(Whole(setting, row.JsonKey, INT32_MIN, INT32_MAX, where)));
        }
        info.Settings.push_back(values);
    }
    // Needs the full lists of sweeps and settings, so it runs after the loop.
    CheckSweepsMatchSettings(info);
    // The scale; none without one (and in format 1).
    for (const auto& [key, scale] : {std::pair{"cell_size", &info.CellSize}, std::pair{"step_time", &info.StepTime}}) {
        // One loop serves both keys through a pointer to the field each fills. A key that is
        // missing or null leaves its field as it was, which stands for no scale.
        const auto found = root.find(key);
        if (found == root.end() || found->is_null()) {
            continue;
        }
        if (!found->is_number() || !(found->get<double>() > 0) || !std::isfinite(found->get<double>())) {
            Refuse("\"" + std::string(key) + "\" is not null or a number above 0");
        }
        *scale = found->get<double>();
    }
    // The exits; older folders may lack the list, and then the columns name them.
    info.ExitsListed = root.contains("exits");
    // Remembered apart from the list itself, so that an empty list can be told from a missing one.
    if (info.ExitsListed) {
        for (const Json& exitValue : List(root, "exits")) {
            const Json& exit = Object(exitValue, "an exit");
            const std::string column = Text(exit, "column", " of an exit");
            const auto side = SideNamed(Text(exit, "side", " of an exit"));
            if (!side) {
                Refuse("an exit's \"side\" is not top, right, bottom or left");
            }
            Exit read{*side, static_cast<int>(Whole(exit, "first", 1, MaxBoardTextSize, " of an exit")),
                      static_cast<int>(Whole(exit, "last", 1, MaxBoardTextSize, " of an exit"))};
            // The column name is worked out again from side, first and last cell and has to equal
            // the one written, so a name cannot stand for other cells than those listed with it.
            if (read.Column() != column) {
                Refuse("the exit \"" + column + "\" does not match its side and cells");
            }
            info.Exits.push_back(read);
        }
    }
    return info;
}

// study.json gets a fixed cap whatever limit the caller passes, because the limits of the other
// files are worked out from its contents and it has to be read before them. A smaller limit from
// the caller still holds.
std::string ReadStudyFile(const std::string& dir, const char* name, std::uint64_t limit, bool pipesRead)
{
    if (std::string_view(name) == StudyFile) {
        limit = std::min(limit, MaxStudyJsonBytes);
    }
    return ReadRegularFile((std::filesystem::path(dir) / name).string(), name, limit,
                           pipesRead ? Pipes::Read : Pipes::Refused);
}

// Checks run from cheap to costly: the presence of the files, then study.json, then the board,
// then the tables. A fault throws, so a Study is returned only when all the steps have passed.
Study ReadStudyFolder(const std::string& dir)
{
    const std::filesystem::path folder(dir);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw StudyFolderError(dir + ": not a folder");
    }
    // Every file is looked for first, so a missing one is named whatever else
    // is wrong (flows.csv, which format 1 lacks, once the format is known).
    const auto missing = [&](const char* name) {
        // Only asked about names that are no regular file, so a name that exists is something of
        // another kind and must not be reported as missing.
        if (std::filesystem::exists(folder / name, error)) {
            return StudyFolderError(std::string(name) + ": not a regular file");  // a pipe, a device, a folder
        }
        // study.json is written last: without it the study did not finish.
        const bool last = std::string_view(name) == StudyFile;
        return StudyFolderError(std::string(name) + ": missing from the study folder" +
                                (last ? " (a study that did not finish has none)" : ""));
    };
    for (const char* name : StudyFolderFiles) {
        if (std::string_view(name) == FlowsFile) {
            continue;
        }
        // Follows symbolic links, so a link to a regular file passes.
        if (!std::filesystem::is_regular_file(folder / name, error)) {
            throw missing(name);
        }
    }

    Study study;
    study.Info = ParseStudyJson(ReadStudyFile(dir, StudyFile));
    // Put off until now because the format decides whether flows.csv has to be there; format 1
    // goes on without it.
    if (study.Info.Format >= 2 && !std::filesystem::is_regular_file(folder / FlowsFile, error)) {
        throw missing(FlowsFile);
    }

    // Each file no larger than the study can hold, before it is read.
    const auto read = [&](const char* name) { return ReadStudyFile(dir, name, StudyFileLimit(study.Info, name)); };
    // The raw bytes are kept, as the checksum below is taken over them and not over the parsed
    // cells.
    const std::string boardBytes = read(BoardFile);
    // Turns the parser's own exception into a StudyFolderError that names the file, so callers
    // have one kind of error to handle.
    try {
        ParseBoardText(boardBytes, BoardFile, study.Board);
    } catch (const Exception& e) {
        throw StudyFolderError(std::string(BoardFile) + ": not a board file (" + e.Message() + ")");
    }
    // Compared before the checksum, so a board of another size is reported by its measures, which
    // say more than two differing sums.
    if (study.Board.cols != study.Info.Cols || study.Board.rows != study.Info.Rows) {
        throw StudyFolderError(std::string(BoardFile) + ": " + std::to_string(study.Board.cols) + " x " +
                               std::to_string(study.Board.rows) + " cells, study.json says " +
                               std::to_string(study.Info.Cols) + " x " + std::to_string(study.Info.Rows));
    }
    // Catches a board of the right size whose contents are not those the study ran on.
    if (const std::string sum = BoardChecksum(boardBytes); sum != study.Info.Checksum) {
        throw StudyFolderError(std::string(BoardFile) + ": checksum " + sum + " differs from " + study.Info.Checksum +
                               " in study.json");
    }

    ReadRunsTable(read(RunsFile), study);
    ReadGenerationsTable(read(GenerationsFile), study);
    ReadMapsTable(read(MapsFile), study);
    // For format 1 the flows of `study` stay as they were made, without a table behind them.
    if (study.Info.Format >= 2) {
        ReadFlowsTable(read(FlowsFile), study);
    }
    return study;
}

}  // namespace flarvik
