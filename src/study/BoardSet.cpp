/*
 * Runs one study plan over several labelled boards and keeps the result in one folder: a text copy
 * of each board, a full study per board, and combined files in which each line is led by its
 * board's label. WriteBoardSetFolder builds such a folder and MergeBoardSetFolders builds one out
 * of shards; both write into a NewStudyFolder, finish the boards' studies first, derive the
 * combined files from them, and commit last. The reading functions start from the description in
 * StudyFile, whose labels lead to the boards' texts and studies. Labels serve as file names and as
 * CSV fields, so the label rules here guard both uses.
 */
#include "study/BoardSet.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "files/BoardFile.h"
#include "study/CsvReader.h"
#include "study/EchoedText.h"
#include "study/Exits.h"
#include "study/OutputFile.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyCommand.h"
#include "study/StudyFileLimits.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyJsonDocument.h"
#include "study/StudyMerge.h"

namespace flarvik {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The files of all boards together, each line led by the board's label.
constexpr const char* CombinedFiles[] = {RunsFile, GenerationsFile, MapsFile, FlowsFile};

// Lets the JSON library judge: dump in its default strict mode throws type_error on a string that
// is not UTF-8.
bool ValidUtf8(const std::string& text)
{
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Takes an unsigned value so that the bytes of multi-byte UTF-8 letters, 0x80 and up, count as
// above the space and pass; as plain char they could be negative and fail. The comma and the quote
// would break a CSV line, the slashes a path.
bool PlainLabelByte(unsigned char c)
{
    return c > ' ' && c != ',' && c != '"' && c != '/' && c != '\\' && c != 0x7f;
}

// File names may hold bytes that are not UTF-8; the replace handler puts a replacement character
// there, where the strict mode would throw.
std::string Dump(const Json& json)
{
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Relative to the study's folder, with forward slashes, because the same string is both stored in
// the description and joined to a folder to open the file.
std::string BoardPath(const std::string& label)
{
    return std::string(BoardsFolder) + "/" + label + ".txt";
}

std::string StudyPath(const std::string& label)
{
    return std::string(BoardStudiesFolder) + "/" + label;
}

Json ExitsJson(const std::vector<Exit>& exits)
{
    Json list = Json::array();
    for (std::size_t k = 0; k < exits.size(); ++k) {
        // Exits are numbered from 1 in the order FindExits gives them.
        list.push_back({{"exit", k + 1},
                        {"name", exits[k].Name()},
                        {"column", exits[k].Column()},
                        {"side", SideName(exits[k].Side)},
                        {"first", exits[k].First},
                        {"last", exits[k].Last}});
    }
    return list;
}

// Builds the description of the whole set. MergeBoardSetFolders compares these documents between
// shards with only the "shard" member taken out, so any other member that differed from shard to
// shard would make the merge refuse them.
Json StudyJsonOf(const StudyIdentity& identity, const StudyPlan& plan, const std::vector<LabelledBoard>& boards)
{
    const StudyRequest& request = plan.Request;
    Json json;
    json["format"] = StudyFormat;
    json["program"] = identity.Program;
    json["version"] = identity.Version;
    json["command"] = identity.Command;
    Json list = Json::array();
    for (std::size_t k = 0; k < boards.size(); ++k) {
        const StudyBoard& board = *boards[k].Board;
        const int spanCols = board.Settings.SpanCols;
        const int spanRows = board.Settings.SpanRows;
        // The same formatting call makes the board's text file in WriteBoardSetFolder, so the
        // checksum is that of the text written there.
        const std::string text = FormatBoardText(board.Cells, spanCols, spanRows);
        list.push_back({{BoardColumn, boards[k].Label},
                        {"file", BoardPath(boards[k].Label)},
                        {"source", boards[k].File},
                        {"cols", spanCols - 2},
                        {"rows", spanRows - 2},
                        {"checksum", BoardChecksum(text)},
                        {"study", StudyPath(boards[k].Label)},
                        {"exits", ExitsJson(FindExits(board.Cells, spanCols, spanRows))}});
    }
    json["boards"] = list;
    AddStudyMembers(json, plan, "board and setting");
    // Present only for a shard: ReadBoardSetEntries refuses a folder with this member, and the
    // merge requires it.
    if (request.Shard) {
        json["shard"] = {{"index", request.Shard->Index}, {"count", request.Shard->Count}};
    }
    return json;
}

Json ReadJson(const std::string& dir)
{
    return ParseOrderedJsonText(ReadStudyFile(dir, StudyFile), FolderFile(dir, StudyFile));
}

// The runs.csv columns of a board's exits, which other boards may lack.
std::set<std::string> ExitColumnsOf(const std::string& study)
{
    std::optional<ShardInfo> shard;
    const StudyInfo info = ParseStudyJson(ReadStudyFile(study, StudyFile), &shard);
    std::set<std::string> columns;
    for (const Exit& exit : info.Exits) {
        // Each exit has up to three columns to leave out: its plain name, and the same name behind
        // each of the two prefixes.
        for (const std::string prefix : {"", PeakFlowPrefix, FireReachedPrefix}) {
            columns.insert(prefix + exit.Column());
        }
    }
    return columns;
}

// One board's lines of `name`, each led by its label; runs.csv without the
// exits' columns. The header first when `withHeader`.
void AppendBoardLines(std::string& out, const std::string& study, const std::string& label, const char* name,
                      bool withHeader)
{
    const std::string text = ReadStudyFile(study, name);
    CsvReader csv(FolderFile(study, name), text);
    // The columns kept: every one but, in runs.csv, the exits' own, which the
    // boards do not share.
    std::vector<std::size_t> kept;
    const std::set<std::string> exitColumns =
        std::string_view(name) == RunsFile ? ExitColumnsOf(study) : std::set<std::string>{};
    // Columns are picked by name from this board's own header, so each board drops its own exits
    // wherever they stand.
    for (std::size_t k = 0; k < csv.Header().size(); ++k) {
        if (!exitColumns.contains(std::string(csv.Header()[k]))) {
            kept.push_back(k);
        }
    }
    const auto shown = [&](const std::vector<std::string_view>& fields) {
        std::string line;
        for (const std::size_t k : kept) {
            line.append(line.empty() ? "" : ",").append(fields[k]);
        }
        return line;
    };
    // The combined file gets one header, taken from the first board; the columns kept must
    // therefore be the same, in the same order, for every board.
    if (withHeader) {
        out.append(BoardColumn).append(",").append(shown(csv.Header())).append("\n");
    }
    while (csv.Next()) {
        out.append(label).append(",").append(shown(csv.Fields())).append("\n");
    }
}

// The files of all boards from the boards' own studies.
void WriteCombinedFiles(const std::string& dir, const std::vector<std::string>& labels)
{
    // Reads the boards' studies back from the folder, so they must be finished before this is
    // called. The outer loop goes over the files and the inner one over the boards, which keeps
    // one output open at a time and a board's lines together.
    for (const char* name : CombinedFiles) {
        OutputFile file(FolderFile(dir, name), FileSync::WithTheFolder);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            AppendBoardLines(file.Buffer(), FolderFile(dir, StudyPath(labels[k]).c_str()), labels[k], name, k == 0);
            // Called after each board so that the buffer need not collect the lines of all boards
            // before writing.
            file.FlushIfLarge();
        }
        file.Close();
    }
}

// The labels come from a file and become parts of paths, so each one passes WhyNotBoardLabel
// again: a slash or a leading dot could lead out of the study's folder. A bad entry throws instead
// of being skipped, which keeps the labels in step with the "boards" list by index.
std::vector<std::string> LabelsOf(const Json& json)
{
    std::vector<std::string> labels;
    const auto boards = json.find("boards");
    if (boards == json.end() || !boards->is_array()) {
        throw StudyFolderError(std::string(StudyFile) + ": no \"boards\" list");
    }
    for (const Json& board : *boards) {
        if (!board.is_object() || !board.contains(BoardColumn) || !board[BoardColumn].is_string() ||
            !WhyNotBoardLabel(board[BoardColumn].get<std::string>()).empty()) {
            throw StudyFolderError(std::string(StudyFile) + ": a board without a usable label");
        }
        labels.push_back(board[BoardColumn].get<std::string>());
    }
    return labels;
}

}  // namespace

// Makes a usable, unique label for each file, in order. The files a/hall.txt, b/hall.txt and
// c/hall.txt give hall, hall-2 and hall-3: the first takes the bare name, and the later ones find
// it taken and count up from 2.
std::vector<std::string> DefaultBoardLabels(const std::vector<std::string>& files)
{
    // `label` and `suffix` within the longest label, cut on a whole letter.
    const auto fitted = [](const std::string& label, const std::string& suffix) {
        std::size_t keep = std::min(label.size(), MaxBoardLabelBytes - suffix.size());
        // A byte of the form 10xxxxxx continues a letter, so a cut in front of one would split it;
        // stepping back to the letter's first byte drops the letter whole. A label that fits
        // entirely has keep equal to its size and is left alone.
        while (keep > 0 && keep < label.size() && (static_cast<unsigned char>(label[keep]) & 0xC0) == 0x80) {
            --keep;
        }
        return label.substr(0, keep) + suffix;
    };
    std::vector<std::string> labels;
    std::set<std::string> taken;
    // The suffix to try next for each label: the ones before it are taken,
    // so many boards of one name cost no more than one each.
    std::map<std::string, int> nextSuffix;
    for (const std::string& file : files) {
        std::string label = fs::path(file).filename().string();
        // A file named just ".txt" keeps its name here and becomes "board.txt" below.
        if (label.size() > 4 && label.ends_with(".txt")) {
            label.resize(label.size() - 4);
        }
        // Judged before any byte is replaced. In a name that is not UTF-8 every byte from 0x80 up
        // turns into '_', since keeping some of them could leave broken text.
        const bool utf8 = ValidUtf8(label);
        for (char& c : label) {
            const auto byte = static_cast<unsigned char>(c);
            if (!PlainLabelByte(byte) || (!utf8 && byte >= 0x80)) {
                c = '_';
            }
        }
        // An empty name becomes "board", ".plan" becomes "board.plan" and "-" becomes "board-".
        if (label.empty() || label[0] == '.' || label == "-") {
            label = "board" + label;
        }
        std::string unique = fitted(label, "");
        // The reference points into the map, so the n++ below is remembered for the next file of
        // this name. The key is the label before cutting: two long names that are cut alike count
        // separately, and the test against `taken` still keeps their results apart.
        int& n = nextSuffix.try_emplace(label, 2).first->second;
        while (taken.contains(unique)) {
            unique = fitted(label, "-" + std::to_string(n++));
        }
        taken.insert(unique);
        labels.push_back(unique);
    }
    return labels;
}

// Gives the reason a label can't be used, or an empty string when it can. The empty label is dealt
// with first because a later test looks at label[0].
std::string WhyNotBoardLabel(const std::string& label)
{
    if (label.empty()) {
        return "a board's label is empty";
    }
    if (label.size() > MaxBoardLabelBytes) {
        return "a board's label is longer than " + std::to_string(MaxBoardLabelBytes) + " bytes: '" +
               EchoedText(label) + "'";
    }
    // This also rules out "." and "..", which would name folders.
    if (label[0] == '.') {
        return "a board's label may not start with '.': '" + EchoedText(label) + "'";
    }
    if (!ValidUtf8(label)) {
        return "a board's label is not UTF-8 text";
    }
    if (!std::all_of(label.begin(), label.end(),
                     [](char c) { return PlainLabelByte(static_cast<unsigned char>(c)); })) {
        return "a board's label holds a space, a comma, a quote, a slash or a control character: '" +
               EchoedText(label) + "'";
    }
    return "";
}

std::vector<std::string> BoardSetCommandLine(const StudyRequest& request, const std::vector<std::string>& files,
                                             const std::vector<std::string>& labels)
{
    // The single-board command without its board, then the boards where
    // that command has its one.
    std::vector<std::string> command = StudyCommandLine(request, files.at(0));
    // StudyCommandLine puts a board either right after the program's name or last behind "--"; in
    // the second form both words are erased, in the first only the board.
    const bool firstLast = command.size() >= 2 && command[command.size() - 2] == "--";
    command.erase(firstLast ? command.end() - 2 : command.begin() + 1, firstLast ? command.end() : command.begin() + 2);
    for (const std::string& label : labels) {
        command.insert(command.end(), {"--label", label});
    }
    // One name starting with '-' is enough to move all boards behind "--", where they can't be
    // read as options. A lone "-" does not count, being the name of standard input.
    const bool dashed = std::any_of(files.begin(), files.end(),
                                    [](const std::string& file) { return file.size() > 1 && file[0] == '-'; });
    if (dashed) {
        command.emplace_back("--");
        command.insert(command.end(), files.begin(), files.end());
    } else {
        command.insert(command.begin() + 1, files.begin(), files.end());
    }
    return command;
}

// Writes the whole set, or returns false when RunStudy stops early. All writing goes to
// folder.Dir(), and `dir` gets the result only through the Commit at the end, which neither a
// false return nor an exception reaches.
bool WriteBoardSetFolder(const std::string& dir, const std::vector<LabelledBoard>& boards, const StudyPlan& plan,
                         const StudyIdentity& identity, const StudyControl& control)
{
    // A description no reader would take is refused before anything runs
    // (thousands of boards with long names and many exits).
    const std::string description = Dump(StudyJsonOf(identity, plan, boards));
    if (description.size() > MaxStudyJsonBytes) {
        throw StudyFolderError("the study's " + std::string(StudyFile) + " would take " +
                               std::to_string(description.size()) + " bytes, more than a reader takes (" +
                               std::to_string(MaxStudyJsonBytes) + "): compare fewer boards");
    }
    NewStudyFolder folder(dir, control.Replace ? ExistingFolder::Replace : ExistingFolder::Refuse);
    const std::string& fresh = folder.Dir();
    {
        std::error_code error;
        fs::create_directories(fs::path(fresh) / BoardsFolder, error);
        fs::create_directories(fs::path(fresh) / BoardStudiesFolder, error);
        // The error codes above are not looked at; what counts is that both folders are there
        // afterwards.
        if (!fs::is_directory(fs::path(fresh) / BoardsFolder) ||
            !fs::is_directory(fs::path(fresh) / BoardStudiesFolder)) {
            throw StudyFolderError("cannot create the folder " + dir);
        }
        // Every file goes on the disk with the folder, once, before it is
        // put in place; each board's study is written straight into the new
        // folder, which nobody else writes: the cost of a board does not
        // grow with the boards before it.
        std::vector<std::string> labels;
        for (const LabelledBoard& board : boards) {
            labels.push_back(board.Label);
            OutputFile text(FolderFile(fresh, BoardPath(board.Label).c_str()), FileSync::WithTheFolder);
            text.Write(
                FormatBoardText(board.Board->Cells, board.Board->Settings.SpanCols, board.Board->Settings.SpanRows));
            text.Close();
        }
        // Progress is reported over all boards as one count. With 3 boards and a range of 200 the
        // total is 600, and 50 done on the second board is reported as 200 + 50 = 250.
        const std::uint64_t total = plan.Range.Size() * boards.size();
        for (std::size_t k = 0; k < boards.size(); ++k) {
            StudyControl own = control;
            // Leave to replace concerns the outer folder, which NewStudyFolder has dealt with
            // already; a board's own run gets none.
            own.Replace = false;
            if (control.Progress) {
                const std::uint64_t before = plan.Range.Size() * k;
                // `control` is held by reference, which is fine as `own` does not outlive this
                // pass of the loop; `before` and `total` are copied. The board's own total is
                // ignored in favour of the whole one.
                own.Progress = [&control, before, total](std::uint64_t done, std::uint64_t) {
                    control.Progress(before + done, total);
                };
            }
            // The board's own command, not a copy of the whole study's.
            const StudyIdentity single{identity.Program, identity.Version,
                                       StudyCommandLine(plan.Request, boards[k].File)};
            StudyFolderWriter writer(FolderFile(fresh, StudyPath(boards[k].Label).c_str()), *boards[k].Board, plan,
                                     single, FileSync::WithTheFolder);
            if (!RunStudy(*boards[k].Board, plan, writer, own)) {
                return false;
            }
            // Must come before WriteCombinedFiles, which reads this study back.
            writer.Finish();
        }
        WriteCombinedFiles(fresh, labels);
        OutputFile json(FolderFile(fresh, StudyFile), FileSync::WithTheFolder);
        // The text whose size was checked before the runs, not a new one, so the check holds for
        // what is written.
        json.Write(description);
        json.Close();
        // The files were opened with FileSync::WithTheFolder, so this one call stands for a sync
        // of each; it has to come before the Commit.
        SyncFileSystem(fresh);
    }
    folder.Commit();
    return true;
}

// Tells a set of boards from other folders by the "boards" member alone. A description that can't
// be read, with a StudyFolderError, counts as no set; the contents are left to
// CheckBoardSetFolder.
bool IsBoardSetFolder(const std::string& dir)
{
    try {
        const Json json = ReadJson(dir);
        return json.is_object() && json.contains("boards");
    } catch (const StudyFolderError&) {
        return false;
    }
}

std::vector<BoardSetEntry> ReadBoardSetEntries(const std::string& dir)
{
    const Json json = ReadJson(dir);
    if (json.contains("shard")) {
        throw StudyFolderError(
            std::string(StudyFile) +
            ": the folder holds one shard of a study; join the shards with flarvik-batch --merge first");
    }
    std::vector<BoardSetEntry> entries;
    const std::vector<std::string> labels = LabelsOf(json);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        // Safe to index: LabelsOf has made sure that "boards" is a list of objects and gave
        // exactly one label for each.
        const Json& board = json["boards"][k];
        // Without a recorded source the board is shown by the path of its copy in the study.
        const std::string source = board.contains("source") && board["source"].is_string()
                                       ? board["source"].get<std::string>()
                                       : BoardPath(labels[k]);
        // A board's study is a folder of the study's own, never a link to
        // one elsewhere.
        const std::string folder = FolderFile(dir, StudyPath(labels[k]).c_str());
        std::error_code error;
        // symlink_status looks at the entry itself; fs::status would follow a link and take its
        // target for a folder.
        if (!fs::is_directory(fs::symlink_status(folder, error))) {
            throw StudyFolderError(StudyPath(labels[k]) + ": not a folder of the study's own" +
                                   (fs::is_symlink(fs::symlink_status(folder, error)) ? " but a link" : ""));
        }
        entries.push_back({labels[k], source, folder});
    }
    return entries;
}

// Reads every board's study in full, then checks the board texts and the combined files against
// size limits worked out from those studies. Returns quietly when all is well and throws
// StudyFolderError otherwise.
void CheckBoardSetFolder(const std::string& dir)
{
    const std::vector<BoardSetEntry> entries = ReadBoardSetEntries(dir);
    // The files of all boards hold each board's lines led by its label.
    std::vector<std::uint64_t> limits(std::size(CombinedFiles), 0);
    for (const BoardSetEntry& entry : entries) {
        StudyInfo info;
        try {
            info = ReadStudyFolder(entry.Folder).Info;
        } catch (const StudyFolderError& e) {
            // The inner message names a file within the board's study, so the study's path is put
            // in front to tell which board it is.
            throw StudyFolderError(StudyPath(entry.Label) + "/" + e.what());
        }
        CheckRegularFile(FolderFile(dir, BoardPath(entry.Label).c_str()), BoardPath(entry.Label),
                         StudyFileLimit(info, BoardFile));
        for (std::size_t k = 0; k < std::size(CombinedFiles); ++k) {
            const std::uint64_t lines = StudyFileLines(info, CombinedFiles[k]);
            // A combined file may be as long as the boards' files together plus a label and a
            // comma on each line: 1000 lines of a board labelled "hall" add 1000 * 5 = 5000 bytes
            // to the limit.
            limits[k] = SumWithin(limits[k], SumWithin(StudyFileLimit(info, CombinedFiles[k]),
                                                       ProductWithin(lines, entry.Label.size() + 1)));
        }
    }
    for (std::size_t k = 0; k < std::size(CombinedFiles); ++k) {
        CheckRegularFile(FolderFile(dir, CombinedFiles[k]), CombinedFiles[k], limits[k]);
    }
}

// Gives the recorded command word by word. Words that are not strings are passed over, and a
// description without a command list gives an empty result.
std::vector<std::string> BoardSetCommand(const std::string& dir)
{
    const Json json = ReadJson(dir);
    std::vector<std::string> command;
    if (json.contains("command") && json["command"].is_array()) {
        for (const Json& word : json["command"]) {
            if (word.is_string()) {
                command.push_back(word.get<std::string>());
            }
        }
    }
    return command;
}

// Joins shards of one set into a new folder. All shards are compared with the first before
// anything is created, then each board's studies are merged by themselves.
void MergeBoardSetFolders(const std::string& out, const std::vector<std::string>& shards, ExistingFolder existing)
{
    if (shards.empty()) {
        throw StudyFolderError("no shard folders to join");
    }
    Json whole;
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < shards.size(); ++k) {
        Json json = ReadJson(shards[k]);
        if (!json.is_object() || !json.contains("shard")) {
            throw StudyFolderError(FolderFile(shards[k], StudyFile) + ": not a shard of a study");
        }
        // The shard's index is the one member meant to differ, so with it gone the rest must be
        // equal. It also keeps "shard" out of the joined description, which ReadBoardSetEntries
        // would otherwise refuse.
        json.erase("shard");
        if (k == 0) {
            whole = json;
            labels = LabelsOf(json);
        } else if (json != whole) {
            throw StudyFolderError(shards[k] + ": a shard of another study than " + shards[0]);
        }
        for (const std::string& label : labels) {
            // Equal descriptions do not prove equal files, so the texts themselves are compared
            // before the first shard's copy is used for all.
            if (ReadStudyFile(shards[k], BoardPath(label).c_str()) !=
                ReadStudyFile(shards[0], BoardPath(label).c_str())) {
                throw StudyFolderError(FolderFile(shards[k], BoardPath(label).c_str()) + " differs from " +
                                       FolderFile(shards[0], BoardPath(label).c_str()));
            }
        }
    }

    NewStudyFolder folder(out, existing);
    const std::string& fresh = folder.Dir();
    std::error_code error;
    fs::create_directories(fs::path(fresh) / BoardsFolder, error);
    fs::create_directories(fs::path(fresh) / BoardStudiesFolder, error);
    for (const std::string& label : labels) {
        std::vector<std::string> parts;
        for (const std::string& shard : shards) {
            parts.push_back(FolderFile(shard, StudyPath(label).c_str()));
        }
        MergeStudyFoldersInto(FolderFile(fresh, StudyPath(label).c_str()), parts);
        OutputFile text(FolderFile(fresh, BoardPath(label).c_str()), FileSync::WithTheFolder);
        text.Write(ReadStudyFile(shards[0], BoardPath(label).c_str()));
        text.Close();
    }
    // Made anew from the merged studies, because the combined files hold one board after another:
    // putting the shards' files end to end would scatter a board's lines.
    WriteCombinedFiles(fresh, labels);
    OutputFile json(FolderFile(fresh, StudyFile), FileSync::WithTheFolder);
    json.Write(Dump(whole));
    json.Close();
    SyncFileSystem(fresh);
    folder.Commit();
}

}  // namespace flarvik
