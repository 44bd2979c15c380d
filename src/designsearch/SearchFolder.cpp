/*
 * Turns a design search into a folder of files and reads such a folder back. Writing puts down the
 * boards, the candidates' changes, the rounds and the run rows, then the ranking if the search is
 * over, and study.json last. Reading goes the other way round: study.json comes first, because it
 * tells whether the search is finished and gives the board size that later cell positions are
 * checked against. Both directions share RankingColumns, CandidatePath and the name functions for
 * kinds, sides and verdicts, so a change to one of these changes the format on both sides.
 * RunSearchIntoFolder ties the steps together and commits the folder only after every file is
 * written.
 */
#include "designsearch/SearchFolder.h"

#include "designsearch/SearchShards.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "study/CsvReader.h"
#include "study/OutputFile.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyFiles.h"
#include "study/StudyFileText.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyJson.h"
#include "study/StudyJsonDocument.h"

namespace flarvik::search {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One row per change, not per candidate: a candidate of two changes takes two rows with the same
// id, numbered 1 and 2 under "change". The reader finds its columns by these names, so a renamed
// column must be renamed there too.
constexpr const char* CandidatesHeader = "candidate,change,kind,cells,side,first,last\n";
// "runs" is what each candidate of the race had after the round, while "runs_spent" is the total
// the round cost, the plan's runs included.
constexpr const char* RoundsHeader = "stage,round,runs,candidates,runs_spent,candidates_left\n";

const char* EndName(RaceEnd end)
{
    switch (end) {
    case RaceEnd::Separated: return "separated";
    case RaceEnd::BudgetSpent: return "budget spent";
    case RaceEnd::NoCandidates: return "no candidates";
    }
    return "";
}

// Relative to the search folder, and used for writing and reading alike. The ".txt" ending also
// matters to LimitOf, which picks the small size limit by it.
std::string CandidatePath(int id)
{
    return std::string(CandidatesFolder) + "/" + std::to_string(id) + ".txt";
}

void WriteText(const std::string& path, const std::string& text)
{
    OutputFile file(path);
    file.Write(text);
    file.Close();
}

// Builds study.json in two layers: the top level describes the first round as an ordinary study,
// and everything particular to a search sits under "search", the member by which IsSearchFolder
// recognises the folder.
Json SearchJson(const DesignSearch& search, const SearchIdentity& identity, const std::vector<RankedCandidate>& ranking,
                const std::optional<ShardKey>& shard)
{
    const SearchRequest& request = search.Request();
    const StudyRequest& run = request.Run;
    const StudyBoard& plan = search.Plan();
    // Formatted with the same arguments as the board file in WriteSearchBoards, so the checksum
    // belongs to exactly that text. If one of the two calls changes, the other must follow.
    const std::string planText = FormatBoardText(plan.Cells, plan.Settings.SpanCols, plan.Settings.SpanRows);
    Json json;
    json["format"] = StudyFormat;
    json["program"] = identity.Program;
    json["version"] = identity.Version;
    json["command"] = identity.Command;
    // The spans count a frame of one cell on each side: a plan with SpanCols 22 is recorded with
    // 20 columns, the size the board file is compared with on reading.
    json["board"] = {{"file", BoardFile},
                     {"cols", plan.Settings.SpanCols - 2},
                     {"rows", plan.Settings.SpanRows - 2},
                     {"checksum", BoardChecksum(planText)}};
    // The runs as a study of the first round records them: the model, the
    // generations, the runs and seeds of the first round, the scale, the settings.
    StudyRequest first = run;
    // FirstRuns() lifts a small request to MinFirstRuns, so one for 5 runs is recorded as 20, the
    // number the first round really takes.
    first.Runs = request.FirstRuns();
    first.Sweeps.clear();
    first.Shard.reset();
    AddStudyMembers(json, PlanStudy(first), "candidate in the first round");

    Json changes = Json::array();
    // Going through ChangeKinds rather than the request gives the list a fixed order.
    for (const ChangeKind kind : ChangeKinds) {
        if (request.Kinds.Has(kind)) {
            changes.push_back(ChangeKindName(kind));
        }
    }
    Json s;
    s["objective"] = ObjectiveName(request.Goal);
    s["objective_text"] = ObjectiveText(request.Goal, run.Generations);
    s["changes"] = changes;
    s["exit_width_cells"] = request.WidthCells;
    // WriteSearchBoards writes the mask's file under the same condition, so the name is given just
    // when the file is there.
    s["allowed"] = identity.Allowed ? Json(AllowedFile) : Json(nullptr);
    s["budget"] = request.Budget;
    s["method"] = MethodText(request);
    s["max_runs"] = request.MaxRuns;
    s["alpha"] = SearchAlpha;
    s["racing"] = RacingText;
    s["intervals"] = IntervalText;
    s["adjustment"] = AdjustmentText;
    s["pairing"] = PairingText(request);
    // Counts the candidates of all stages, those dropped from a race included.
    s["candidates"] = search.Candidates().size();
    s["rounds"] = search.Rounds().size();
    s["runs_spent"] = search.RunsSpent();
    s["racing_free_runs"] = search.RacingFreeRuns();
    s["finished"] = search.Finished();
    // End() starts out as NoCandidates, which would read as a result while rounds are still to
    // come; null keeps the two apart.
    s["end"] = search.Finished() ? Json(EndName(search.End())) : Json(nullptr);
    s["best"] = ranking.empty() ? Json(nullptr) : Json(ranking.front().Candidate);
    json["search"] = s;
    if (shard) {
        json["shard"] = {{"index", shard->Part.Index},
                         {"count", shard->Part.Count},
                         {"round", shard->Round},
                         {"first_run", shard->FirstRun},
                         {"last_run", shard->LastRun}};
    }
    return json;
}

// The fields must come in the order of RankingColumns, because ReadSearchFolder takes them by
// position. Against therefore has to hold its differences in the order of Objectives, from which
// the header is made.
std::string RankingLines(const DesignSearch& search, const std::vector<RankedCandidate>& ranking)
{
    std::string out = JoinColumns(RankingColumns()) + "\n";
    for (const RankedCandidate& r : ranking) {
        const Candidate& c = search.CandidateOf(r.Candidate);
        out.append(std::to_string(r.Rank)).append(",").append(c.Kind()).append(",").append(CellsText(c.Cells));
        for (const Difference& d : r.Against) {
            for (const double value : {d.Mean, d.Low, d.High}) {
                out.append(",").append(FormatReal(value));
            }
        }
        out.append(",").append(std::to_string(r.Runs)).append(",").append(VerdictName(r.Verdict));
        out.append(",").append(std::to_string(r.Candidate)).append("\n");
    }
    return out;
}

Json ReadJsonFile(const std::string& dir)
{
    if (!fs::exists(FolderFile(dir, StudyFile))) {
        throw StudyFolderError(FolderFile(dir, StudyFile) + ": cannot be read (not a search folder)");
    }
    return ReadSearchJson(dir);
}

// What a search writes at most: board files of at most 100 x 100 cells,
// study.json as a study's, tables of many runs.
std::uint64_t LimitOf(const std::string& name)
{
    // 1 MiB, ample for the 10,000 cells of a 100 x 100 board. The test is on the ending, so it
    // covers the numbered files in the candidates folder as well.
    if (name.ends_with(".txt")) {
        return std::uint64_t{1} << 20;
    }
    if (name == StudyFile) {
        return MaxStudyJsonBytes;
    }
    // 16 GiB, for whatever is neither a .txt file nor study.json, such as the CSV tables.
    return std::uint64_t{16} << 30;
}

// Reads a required member and turns both a missing key and a wrong type into a StudyFolderError
// that names the file and the key. On a value that is not an object find() gives end(), so a
// "board" that is a string is reported as having no "cols".
template <typename T>
T Member(const Json& json, const char* key, const std::string& file)
{
    const auto it = json.find(key);
    if (it == json.end()) {
        throw StudyFolderError(file + ": no \"" + key + "\"");
    }
    try {
        return it->get<T>();
    } catch (const Json::exception&) {
        throw StudyFolderError(file + ": \"" + key + "\" is not what a search holds");
    }
}

// Reads "col:row" pairs separated by single spaces, counted from 0 without the frame: "3:4 5:4"
// gives the cells (3, 4) and (5, 4). An empty text gives no cells; a pair that cannot be read or
// lies off the board fails the whole table.
std::vector<CellPos> ParseCells(const CsvReader& csv, std::string_view text, int cols, int rows)
{
    std::vector<CellPos> cells;
    std::size_t start = 0;
    // With "3:4 5:4", of length 7, start goes 0, 4, 8 and the loop ends. The <= matters for a
    // trailing space: start then equals the length, the pair is empty, and it is refused instead
    // of passed over.
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view pair = text.substr(start, end - start);
        const std::size_t colon = pair.find(':');
        // A pair without a colon keeps these values and so fails the range test below, which
        // serves as the one place for the error.
        int col = -1;
        int row = -1;
        try {
            if (colon != std::string_view::npos) {
                col = std::stoi(std::string(pair.substr(0, colon)));
                row = std::stoi(std::string(pair.substr(colon + 1)));
            }
        } catch (const std::exception&) {
            // std::stoi throws both for text without a number and for a number too large for an
            // int; either way the pair ends up refused with the same message.
            col = -1;
        }
        if (col < 0 || row < 0 || col >= cols || row >= rows) {
            csv.Fail("not a cell of the board: '" + std::string(pair) + "'");
        }
        cells.push_back({col, row});
        start = end + 1;
    }
    return cells;
}

// Finds a column by name, so the tables read through it may have their columns in another order or
// carry extra ones. FailFile must not return, as there is no index to give after it.
std::size_t Column(const CsvReader& csv, std::string_view name)
{
    const auto& header = csv.Header();
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == name) {
            return k;
        }
    }
    csv.FailFile("no column " + std::string(name));
}

}  // namespace

std::string ReadSearchFile(const std::string& dir, const std::string& name)
{
    const std::string path = FolderFile(dir, name.c_str());
    return ReadRegularFile(path, path, LimitOf(name));
}

// Does not check that the document belongs to a search; IsSearchFolder and ReadSearchFolder do
// that themselves.
nlohmann::ordered_json ReadSearchJson(const std::string& dir)
{
    const std::string path = FolderFile(dir, StudyFile);
    return ParseOrderedJsonText(ReadSearchFile(dir, StudyFile), path);
}

// The sum of 1 / r^2 over all rounds is pi^2 / 6, so the levels of all rounds and comparisons
// together come to at most 0.05. With 5 candidates, round 1 tests at about 0.0076 and round 2 at a
// quarter of that, 0.0019. The 0.05 is written out here, so a change of SearchAlpha needs this
// text changed too.
const char* const RacingText =
    "sequential elimination: after each round the candidates still in the race are compared with the current best "
    "on the same seeds by a one-sided paired sign-flip test, round r of a race of k candidates at level "
    "0.05 * 6 / (pi^2 r^2) / (k - 1) (Bonferroni over rounds and comparisons), so the best candidate stays in the "
    "race with probability at least 95 %";
const char* const IntervalText =
    "sign-flip (randomisation) intervals of the mean paired difference against the plan, inverting the paired "
    "sign-flip test; no normal approximation";
// In Holm's procedure with 10 candidates the smallest p-value is tested at 0.05 / 10, the next at
// 0.05 / 9 and so on, until one fails. The intervals therefore differ in level from candidate to
// candidate.
const char* const AdjustmentText =
    "Holm's step-down procedure over all candidates, each objective apart; each interval at the level Holm tests "
    "its candidate at";

// Depends on the beam width alone, so a search with a budget of one change, which extends nothing,
// is called greedy as well.
std::string MethodText(const SearchRequest& request)
{
    return request.BeamWidth > 1 ? "beam of " + std::to_string(request.BeamWidth) : "greedy";
}

std::string ObjectiveText(Objective objective, std::int32_t generations)
{
    switch (objective) {
    case Objective::Deaths: return "the mean dead and crushed per run";
    case Objective::Rescued: return "the mean rescued per run";
    case Objective::Time:
        return "the restricted mean of the time until every survivor was out, cut at G = " +
               std::to_string(generations) + " generations for runs that ended with people on the board";
    }
    return "";
}

// The request must have its movement model set, since it is dereferenced here. The wording follows
// KeyedDraws, because the strength of the pairing depends on it.
std::string PairingText(const SearchRequest& request)
{
    const MovementModel& model = *request.Run.Movement.Model;
    const std::string name = model.Name;
    if (model.KeyedDraws) {
        return "every candidate runs the plan's seeds; the " + name +
               " model keys its random draws by seed, person, generation and purpose, so a person meets the same "
               "draws in every candidate as long as its situation is the same";
    }
    // In a single sequence, one draw more or less shifts all the draws after it, so after the
    // first difference two candidates no longer share their chance events even on the same seed.
    return "every candidate runs the plan's seeds; the " + name +
           " model draws its random numbers in one sequence per run, so runs are paired by seed only";
}

// Built once, on the first call. Three leading columns, three for each objective and three at the
// end make 15 with three objectives; the fixed positions 12 to 14 in ReadSearchFolder rest on that
// count, so a new objective or column means changing them too.
const std::vector<std::string>& RankingColumns()
{
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c{"rank", "kind", "cells"};
        for (const Objective objective : Objectives) {
            const std::string name = ObjectiveName(objective);
            c.insert(c.end(), {name, name + "_low", name + "_high"});
        }
        c.insert(c.end(), {"runs", "verdict", "candidate"});
        return c;
    }();
    return columns;
}

std::string SearchStudyJson(const DesignSearch& search, const SearchIdentity& identity,
                            const std::vector<RankedCandidate>& ranking, const std::optional<ShardKey>& shard)
{
    // The replace handler puts a replacement character where a string, such as a command argument,
    // is not valid UTF-8; by default dump() would throw there.
    return SearchJson(search, identity, ranking, shard).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Writes what does not need the outcomes of the runs or a ranking: the plan, the mask, each
// candidate's board and changes, and the rounds so far.
void WriteSearchBoards(const std::string& dir, const DesignSearch& search, const SearchIdentity& identity)
{
    const StudyBoard& plan = search.Plan();
    WriteText(FolderFile(dir, BoardFile), FormatBoardText(plan.Cells, plan.Settings.SpanCols, plan.Settings.SpanRows));
    if (identity.Allowed) {
        // The mask is held without its frame, so it is placed on a full grid first and written
        // with 2 added to each dimension, in the same form as the plan.
        CellGrid cells{};
        PlaceBoardText(*identity.Allowed, cells);
        WriteText(FolderFile(dir, AllowedFile),
                  FormatBoardText(cells, identity.Allowed->cols + 2, identity.Allowed->rows + 2));
    }
    // The error code only keeps the call from throwing; the check after it decides, so a folder
    // that already exists is fine.
    std::error_code error;
    fs::create_directories(fs::path(dir) / CandidatesFolder, error);
    if (!fs::is_directory(fs::path(dir) / CandidatesFolder)) {
        throw StudyFolderError("cannot create the folder " + FolderFile(dir, CandidatesFolder));
    }
    std::string candidates = CandidatesHeader;
    for (const auto& c : search.Candidates()) {
        const Settings& s = c->Board->Settings;
        WriteText(FolderFile(dir, CandidatePath(c->Id).c_str()),
                  FormatBoardText(c->Board->Cells, s.SpanCols, s.SpanRows));
        // Changes are numbered from 1 in the order they were made, and the rows follow that order,
        // which the reader relies on.
        for (std::size_t k = 0; k < c->Changes.size(); ++k) {
            const Change& change = c->Changes[k];
            candidates += std::to_string(c->Id) + "," + std::to_string(k + 1) + "," + ChangeKindName(change.Kind) +
                          "," + CellsText(change.Cells) + ",";
            if (change.OnFrame) {
                candidates += std::string(SideName(change.OnFrame->Side)) + "," +
                              std::to_string(change.OnFrame->First) + "," + std::to_string(change.OnFrame->Last);
            } else {
                // Together with the comma after the cells this leaves side, first and last empty,
                // keeping the row at seven fields. The reader takes an empty side to mean that the
                // change has no place on the frame.
                candidates += ",,";
            }
            candidates += "\n";
        }
    }
    WriteText(FolderFile(dir, CandidatesFile), candidates);

    std::string rounds = RoundsHeader;
    for (const RoundRecord& r : search.Rounds()) {
        rounds += std::to_string(r.Stage) + "," + std::to_string(r.Round) + "," + std::to_string(r.Runs) + "," +
                  std::to_string(r.Candidates) + "," + std::to_string(r.Spent) + "," + std::to_string(r.Left) + "\n";
    }
    WriteText(FolderFile(dir, RoundsFile), rounds);
}

void WriteSearchFiles(const std::string& dir, const DesignSearch& search, const std::vector<RankedCandidate>& ranking,
                      const SearchIdentity& identity)
{
    WriteSearchBoards(dir, search, identity);
    WriteText(FolderFile(dir, SearchRunsFile), std::string(SearchRunsHeader()) + FinishedRunRows(search));
    // An unfinished search gets no ranking file; ReadSearchFolder turns such a folder away before
    // it would look for one.
    if (search.Finished()) {
        WriteText(FolderFile(dir, RankingFile), RankingLines(search, ranking));
    }
    // Last on purpose to keep: if an earlier write into a new folder throws, there is no
    // study.json and IsSearchFolder does not take the remains for a search.
    WriteText(FolderFile(dir, StudyFile), SearchStudyJson(search, identity, ranking));
}

// Returns false, without committing the folder or touching *ranking, when RunSearch does not carry
// the search through. `ranking` may be null if the caller does not want the result.
bool RunSearchIntoFolder(const std::string& dir, DesignSearch& search, const SearchIdentity& identity,
                         const SearchControl& control, std::vector<RankedCandidate>* ranking)
{
    NewStudyFolder folder(dir, control.Replace ? ExistingFolder::Replace : ExistingFolder::Refuse);
    if (!RunSearch(search, control)) {
        return false;
    }
    std::vector<RankedCandidate> ranked = RankSearch(search, control.Threads);
    WriteSearchFiles(folder.Dir(), search, ranked, identity);
    folder.Commit();
    // Handed over only after the commit: the files are written from `ranked`, and a failure on the
    // way leaves the caller's vector as it was.
    if (ranking != nullptr) {
        *ranking = std::move(ranked);
    }
    return true;
}

// Looks only for the "search" member, so it also says yes to an unfinished search, which
// ReadSearchFolder refuses. A StudyFolderError counts as no; other exceptions pass through.
bool IsSearchFolder(const std::string& dir)
{
    try {
        const Json json = ReadJsonFile(dir);
        return json.is_object() && json.contains("search");
    } catch (const StudyFolderError&) {
        return false;
    }
}

// Reads a finished search back, throwing at the first thing that does not fit, so a caller never
// gets a half-filled result. The run rows and the candidates' boards are not loaded;
// ReadCandidateBoard fetches a board when it is wanted.
SearchFolder ReadSearchFolder(const std::string& dir)
{
    const std::string jsonFile = FolderFile(dir, StudyFile);
    const Json json = ReadJsonFile(dir);
    // The order of the tests matters: operator[] on a const document must not be asked for a key
    // that is absent.
    if (!json.is_object() || !json.contains("search") || !json["search"].is_object()) {
        throw StudyFolderError(jsonFile + ": not the study.json of a search");
    }
    SearchFolder folder;
    SearchInfo& info = folder.Info;
    info.Program = Member<std::string>(json, "program", jsonFile);
    info.Version = Member<std::string>(json, "version", jsonFile);
    info.Command = Member<std::vector<std::string>>(json, "command", jsonFile);
    const Json board = Member<Json>(json, "board", jsonFile);
    info.Cols = Member<int>(board, "cols", jsonFile);
    info.Rows = Member<int>(board, "rows", jsonFile);
    info.Generations = Member<std::int32_t>(json, "generations", jsonFile);
    // The top-level "runs" is the first round's count, not what the candidates had in the end;
    // that stands in each ranking row.
    info.FirstRuns = Member<std::uint32_t>(json, "runs", jsonFile);
    info.FirstSeed = Member<std::uint32_t>(json, "first_seed", jsonFile);
    // The model and the two scale values below are optional; where one is absent, the default in
    // SearchInfo stays.
    if (json.contains("model")) {
        info.Model = Member<std::string>(json, "model", jsonFile);
    }
    for (const auto& [key, scale] : {std::pair{"cell_size", &info.CellSize}, std::pair{"step_time", &info.StepTime}}) {
        if (json.contains(key) && json[key].is_number()) {
            *scale = json[key].get<double>();
        }
    }
    const Json& s = json["search"];
    const auto goal = FindObjective(Member<std::string>(s, "objective", jsonFile));
    if (!goal) {
        throw StudyFolderError(jsonFile + ": an objective no search has");
    }
    info.Goal = *goal;
    info.Method = Member<std::string>(s, "method", jsonFile);
    info.Pairing = Member<std::string>(s, "pairing", jsonFile);
    // A study.json without this member, or with something other than a boolean in it, counts as
    // finished.
    info.Finished = s.contains("finished") && s["finished"].is_boolean() ? s["finished"].get<bool>() : true;
    // Must come before "end" is read: that is null while the search is unfinished, and Member
    // would then give a message that does not tell the user what to do.
    if (!info.Finished) {
        throw StudyFolderError(jsonFile +
                               ": a search in shards whose last round is not yet run; run it with flarvik-search "
                               "--continue and join it with --merge");
    }
    info.End = Member<std::string>(s, "end", jsonFile);
    info.MaxRuns = Member<std::uint64_t>(s, "max_runs", jsonFile);
    info.RunsSpent = Member<std::uint64_t>(s, "runs_spent", jsonFile);
    info.RacingFreeRuns = Member<std::uint64_t>(s, "racing_free_runs", jsonFile);
    info.WidthCells = Member<int>(s, "exit_width_cells", jsonFile);

    try {
        ParseBoardText(ReadSearchFile(dir, BoardFile), FolderFile(dir, BoardFile), folder.Plan);
    } catch (const std::exception& e) {
        throw StudyFolderError(FolderFile(dir, BoardFile) + ": not a board");
    }
    // The cells in the ranking and the candidates table are checked against the size in
    // study.json, so it has to be the size of the plan itself.
    if (folder.Plan.cols != info.Cols || folder.Plan.rows != info.Rows) {
        throw StudyFolderError(FolderFile(dir, BoardFile) + ": not the size study.json gives");
    }

    {
        const std::string text = ReadSearchFile(dir, RankingFile);
        CsvReader csv(RankingFile, text);
        // The exact header is required here because the fields below are taken by position.
        csv.ExpectHeader(RankingColumns());
        while (csv.Next()) {
            const auto& f = csv.Fields();
            RankingRow row;
            row.Rank = static_cast<int>(csv.Integer(0));
            row.Kind = std::string(f[1]);
            row.Cells = ParseCells(csv, f[2], info.Cols, info.Rows);
            // Objective o has its mean, low and high at 3 + 3o and the two after it: columns 3 to
            // 5, 6 to 8 and 9 to 11. The fourth value of a Difference is not in the table and is
            // set to 0.
            for (std::size_t o = 0; o < 3; ++o) {
                row.Against[o] = {csv.Real(3 + 3 * o), csv.Real(4 + 3 * o), csv.Real(5 + 3 * o), 0};
            }
            row.Runs = static_cast<std::uint32_t>(csv.Integer(12));
            bool known = false;
            // Compares with the names the writer uses, so a renamed verdict stays readable in new
            // folders but makes older ones fail below.
            for (const Verdict v : {Verdict::Better, Verdict::Indistinguishable, Verdict::Worse}) {
                if (f[13] == VerdictName(v)) {
                    row.Verdict = v;
                    known = true;
                }
            }
            if (!known) {
                csv.Fail("a verdict no search gives: '" + std::string(f[13]) + "'");
            }
            row.Candidate = static_cast<int>(csv.Integer(14));
            folder.Ranking.push_back(std::move(row));
        }
    }
    {
        const std::string text = ReadSearchFile(dir, RoundsFile);
        CsvReader csv(RoundsFile, text);
        const std::size_t stage = Column(csv, "stage"), round = Column(csv, "round"), runs = Column(csv, "runs"),
                          candidates = Column(csv, "candidates"), spent = Column(csv, "runs_spent"),
                          left = Column(csv, "candidates_left");
        while (csv.Next()) {
            folder.Rounds.push_back(
                {static_cast<int>(csv.Integer(stage)), static_cast<int>(csv.Integer(round)),
                 static_cast<std::uint32_t>(csv.Integer(runs)), static_cast<std::size_t>(csv.Integer(candidates)),
                 static_cast<std::uint64_t>(csv.Integer(spent)), static_cast<std::size_t>(csv.Integer(left))});
        }
    }
    {
        const std::string text = ReadSearchFile(dir, CandidatesFile);
        CsvReader csv(CandidatesFile, text);
        const std::size_t candidate = Column(csv, "candidate"), kind = Column(csv, "kind"),
                          cells = Column(csv, "cells"), side = Column(csv, "side"), first = Column(csv, "first"),
                          last = Column(csv, "last");
        while (csv.Next()) {
            const auto& f = csv.Fields();
            Change change;
            const auto k = FindChangeKind(f[kind]);
            if (!k) {
                csv.Fail("a change no search makes: '" + std::string(f[kind]) + "'");
            }
            change.Kind = *k;
            change.Cells = ParseCells(csv, f[cells], info.Cols, info.Rows);
            // Only a change on the frame has a side; for the others first and last are empty too
            // and must not be parsed as numbers.
            if (!f[side].empty()) {
                Exit exit;
                bool known = false;
                for (const ExitSide sideName : {ExitSide::Top, ExitSide::Right, ExitSide::Bottom, ExitSide::Left}) {
                    if (f[side] == SideName(sideName)) {
                        exit.Side = sideName;
                        known = true;
                    }
                }
                if (!known) {
                    csv.Fail("not a side of the frame: '" + std::string(f[side]) + "'");
                }
                exit.First = static_cast<int>(csv.Integer(first));
                exit.Last = static_cast<int>(csv.Integer(last));
                change.OnFrame = exit;
            }
            // Rows with the same id add to one list in file order, which restores the order the
            // changes were made in. The "change" column itself is not read.
            folder.Changes[static_cast<int>(csv.Integer(candidate))].push_back(std::move(change));
        }
    }
    return folder;
}

// Gives the board with all the candidate's changes made. An id without a file ends in an error
// from the read, as nothing here checks it against the ranking.
BoardText ReadCandidateBoard(const std::string& dir, int id)
{
    BoardText text;
    const std::string path = FolderFile(dir, CandidatePath(id).c_str());
    try {
        ParseBoardText(ReadSearchFile(dir, CandidatePath(id)), path, text);
    } catch (const StudyFolderError&) {
        // Caught first so that an error that already names its cause keeps its message; only the
        // others are reworded as "not a board".
        throw;
    } catch (const std::exception&) {
        throw StudyFolderError(path + ": not a board");
    }
    return text;
}

}  // namespace flarvik::search
