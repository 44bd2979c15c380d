/*
 * Splits a search round into shard folders and joins such folders again. A shard's runs.csv holds
 * the rows of the finished rounds, then those of its own slice of the next round. Rows are written
 * through AppendRunRow and read back through ParseSearchRuns, which checks each row by itself;
 * ReplaySearch then checks their order against the plans the search makes and hands it the
 * outcomes. MergeSearchShards compares the folders, replays the rounds they share, then the joined
 * round, and writes the result. Rounds have to be replayed from the first on, because the search
 * plans each one itself.
 */
#include "designsearch/SearchShards.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "study/CsvReader.h"
#include "study/OutputFile.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"

namespace flarvik::search {

namespace {

using Json = nlohmann::ordered_json;

// A generation, or empty for never (0).
std::string Never(std::int32_t generation)
{
    return generation == 0 ? std::string() : std::to_string(generation);
}

void WriteText(const std::string& path, const std::string& text)
{
    OutputFile file(path);
    file.Write(text);
    file.Close();
}

// Looks for the file first, so that a wrong path is reported as not being a search folder.
Json ReadJson(const std::string& dir)
{
    if (!std::filesystem::exists(FolderFile(dir, StudyFile))) {
        throw StudyFolderError(FolderFile(dir, StudyFile) + ": cannot be read (not a search folder)");
    }
    return ReadSearchJson(dir);
}

// A missing file reads as empty text. The merge compares masks this way, so two shards that both
// have no mask file agree.
std::string Quiet(const std::string& dir, const char* name)
{
    return std::filesystem::exists(FolderFile(dir, name)) ? ReadSearchFile(dir, name) : std::string();
}

}  // namespace

// The column order is shared by three places: this header, AppendRunRow, which writes the values
// in this order, and ParseSearchRuns, which reads them by index. A change to one needs the same
// change in the others.
const char* SearchRunsHeader()
{
    return "round,candidate,run,seed,people_start,people_off_floor,dead,crushed,rescued,left,evacuation_time,"
           "rescued_50,rescued_90,cleared,evacuation_censored\n";
}

void AppendRunRow(std::string& out, const SearchRunRow& row)
{
    const RunOutcome& o = row.Outcome;
    for (const std::int64_t value :
         {std::int64_t{row.Round}, std::int64_t{row.Candidate}, std::int64_t{row.Run}, std::int64_t{row.Seed},
          std::int64_t{o.PeopleStart}, std::int64_t{o.PeopleOffFloor}, std::int64_t{o.Dead}, std::int64_t{o.Crushed},
          std::int64_t{o.Rescued}, std::int64_t{o.Left}}) {
        out.append(std::to_string(value)).append(",");
    }
    for (const std::int32_t generation : {o.EvacuationTime, o.Rescued50, o.Rescued90, o.Cleared}) {
        out.append(Never(generation)).append(",");
    }
    // The last column is derived, not stored: 1 when people were left at the end of the run.
    // ParseSearchRuns recomputes it and refuses a row where it disagrees.
    out.append(o.Left > 0 ? "1\n" : "0\n");
}

// Walks the past rounds' jobs in their order, the same order in which ReplaySearch expects the
// rows back.
std::string FinishedRunRows(const DesignSearch& search)
{
    std::string out;
    const std::uint32_t firstSeed = search.Request().Run.FirstSeed;
    for (const RoundPlan& round : search.PastRounds()) {
        for (const RoundJob& job : round.Jobs) {
            // Candidate 0 is the plan itself, whose runs the search keeps apart from those of the
            // other candidates.
            const std::vector<RunOutcome>& outcomes =
                job.Candidate == 0 ? search.PlanRuns() : search.CandidateOf(job.Candidate).Runs;
            for (std::uint32_t r = job.FirstRun; r <= job.LastRun; ++r) {
                // Runs count from 1 and the outcomes from 0, so run 5 is found at index 4 and has
                // the seed FirstSeed + 4.
                AppendRunRow(out, {round.Round, job.Candidate, r, static_cast<std::uint32_t>(firstSeed + (r - 1)),
                                   outcomes[r - 1]});
            }
        }
    }
    return out;
}

// The search must still have a next round, since its plan is dereferenced here; WriteSearchShard
// checks that before it calls.
std::vector<SearchRunRow> RoundRows(const DesignSearch& search, std::uint64_t first,
                                    const std::vector<RunOutcome>& outcomes)
{
    const RoundPlan& round = *search.NextRound();
    std::vector<SearchRunRow> rows;
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        // `first` shifts from the part to the round: with `first` 10, outcome 0 belongs to the
        // round's run at index 10.
        const auto [candidate, run] = round.RunAt(first + k);
        rows.push_back({round.Round, candidate, run,
                        static_cast<std::uint32_t>(search.Request().Run.FirstSeed + (run - 1)), outcomes[k]});
    }
    return rows;
}

std::vector<SearchRunRow> ParseSearchRuns(std::string_view text, const std::string& file)
{
    CsvReader csv(file, text);
    std::vector<std::string> header;
    {
        std::string_view h = SearchRunsHeader();
        // Drops the newline that ends the header, which would otherwise stick to the last column's
        // name.
        h.remove_suffix(1);
        // Cuts the header at its commas. The last name has no comma after it, so it is taken up to
        // the end before the loop stops.
        for (std::size_t start = 0;;) {
            const std::size_t comma = h.find(',', start);
            header.emplace_back(h.substr(start, comma == h.npos ? h.npos : comma - start));
            if (comma == h.npos) {
                break;
            }
            start = comma + 1;
        }
    }
    csv.ExpectHeader(header);
    std::vector<SearchRunRow> rows;
    while (csv.Next()) {
        const auto whole = [&](std::size_t k) { return csv.Integer(k); };
        // An empty field means never and becomes 0, the reverse of what Never writes.
        const auto never = [&](std::size_t k) { return static_cast<std::int32_t>(csv.OptionalInteger(k).value_or(0)); };
        SearchRunRow row;
        row.Round = static_cast<int>(whole(0));
        row.Candidate = static_cast<int>(whole(1));
        row.Run = static_cast<std::uint32_t>(whole(2));
        row.Seed = static_cast<std::uint32_t>(whole(3));
        RunOutcome& o = row.Outcome;
        o.PeopleStart = static_cast<std::int32_t>(whole(4));
        o.PeopleOffFloor = static_cast<std::int32_t>(whole(5));
        o.Dead = static_cast<std::int32_t>(whole(6));
        o.Crushed = static_cast<std::int32_t>(whole(7));
        o.Rescued = static_cast<std::int32_t>(whole(8));
        o.Left = static_cast<std::int32_t>(whole(9));
        o.EvacuationTime = never(10);
        o.Rescued50 = never(11);
        o.Rescued90 = never(12);
        o.Cleared = never(13);
        const std::int64_t values[] = {o.PeopleStart, o.PeopleOffFloor, o.Dead,      o.Crushed,   o.Rescued,
                                       o.Left,        o.EvacuationTime, o.Rescued50, o.Rescued90, o.Cleared};
        // Everybody at the start must be accounted for exactly once. With 10 people, 2 dead, 1
        // crushed, 6 rescued and 1 left add up to 10, and the last column must then be 1. The sum
        // starts as a 64-bit number, so large values from a file cannot overflow it.
        if (std::any_of(std::begin(values), std::end(values), [](std::int64_t v) { return v < 0; }) ||
            std::int64_t{o.Dead} + o.Crushed + o.Rescued + o.Left != o.PeopleStart ||
            whole(14) != (o.Left > 0 ? 1 : 0)) {
            csv.Fail("figures no run can have");
        }
        rows.push_back(row);
    }
    return rows;
}

// Works in place: when a later round is refused, the rounds before it have already been handed to
// the search. Without rows it leaves the search untouched.
void ReplaySearch(DesignSearch& search, const std::vector<SearchRunRow>& rows, const std::string& file)
{
    std::size_t k = 0;
    std::vector<RunOutcome> outcomes;
    while (k < rows.size()) {
        // Asked anew for each round, because the plan depends on the outcomes that FinishRound
        // took in before.
        const RoundPlan* round = search.NextRound();
        if (round == nullptr) {
            throw StudyFolderError(file + ": runs after the search was over (round " + std::to_string(rows[k].Round) +
                                   ")");
        }
        const std::uint64_t total = round->TotalRuns();
        outcomes.clear();
        for (std::uint64_t j = 0; j < total; ++j, ++k) {
            const auto [candidate, run] = round->RunAt(j);
            const SearchRunRow expected{round->Round,
                                        candidate,
                                        run,
                                        static_cast<std::uint32_t>(search.Request().Run.FirstSeed + (run - 1)),
                                        {}};
            // Tested before rows[k] is read. It also catches a last round that is cut short: with
            // 7 rows for a round of 10 runs, j is 7 here and the message says it stops after 7 of
            // 10.
            if (k >= rows.size()) {
                throw StudyFolderError(file + ": round " + std::to_string(round->Round) + " stops after " +
                                       std::to_string(j) + " of its " + std::to_string(total) + " runs");
            }
            const SearchRunRow& row = rows[k];
            // The seed is compared too, so rows made with another first seed are refused even when
            // their round, candidate and run fit.
            if (row.Round != expected.Round || row.Candidate != expected.Candidate || row.Run != expected.Run ||
                row.Seed != expected.Seed) {
                throw StudyFolderError(
                    file + " line " + std::to_string(k + 2) + ": expected run " + std::to_string(expected.Run) +
                    " of candidate " + std::to_string(expected.Candidate) + " in round " +
                    std::to_string(expected.Round) + ", not run " + std::to_string(row.Run) + " of candidate " +
                    std::to_string(row.Candidate) + " in round " + std::to_string(row.Round));
            }
            outcomes.push_back(row.Outcome);
        }
        search.FinishRound(outcomes);
    }
}

RunRange RoundShard(const RoundPlan& round, const Shard& shard)
{
    return ShardRange(round.TotalRuns(), shard);
}

// Needs a search that already stands before the round to run, with the earlier rounds finished or
// replayed. The search is only read, so that round is still its next one afterwards.
bool WriteSearchShard(const std::string& dir, const DesignSearch& search, const Shard& shard,
                      const SearchIdentity& identity, const SearchControl& control)
{
    const RoundPlan* round = search.NextRound();
    if (round == nullptr) {
        throw StudyFolderError("the search is over: there is no round left to run");
    }
    NewStudyFolder folder(dir, control.Replace ? ExistingFolder::Replace : ExistingFolder::Refuse);
    const RunRange range = RoundShard(*round, shard);
    std::vector<RunOutcome> outcomes;
    // On cancelling, the function leaves before anything is written into the folder and without a
    // Commit.
    if (!RunRoundPart(search, *round, range.First, range.End, outcomes, control)) {
        return false;
    }
    WriteSearchBoards(folder.Dir(), search, identity);
    // The finished rounds come first and this shard's rows after them; the merge relies on that
    // order to split the file in two.
    std::string runs = std::string(SearchRunsHeader()) + FinishedRunRows(search);
    for (const SearchRunRow& row : RoundRows(search, range.First, outcomes)) {
        AppendRunRow(runs, row);
    }
    WriteText(FolderFile(folder.Dir(), SearchRunsFile), runs);
    // The key names the runs counted from 1 with both ends included, while the range counts from 0
    // and leaves its end out: [10, 20) becomes 11 to 20.
    WriteText(FolderFile(folder.Dir(), StudyFile),
              SearchStudyJson(search, identity, {}, ShardKey{shard, round->Round, range.First + 1, range.End}));
    // Comes last, once every file of the shard has been written.
    folder.Commit();
    return true;
}

// Serves shard folders and whole search folders alike: Part and Round are filled only when
// study.json has a "shard" key.
SearchSource ReadSearchSource(const std::string& dir)
{
    const Json json = ReadJson(dir);
    const std::string file = FolderFile(dir, StudyFile);
    if (!json.is_object() || !json.contains("search") || !json.contains("command")) {
        throw StudyFolderError(file + ": not the study.json of a search");
    }
    SearchSource source;
    try {
        source.Command = json["command"].get<std::vector<std::string>>();
        source.Program = json.value("program", "");
        source.Version = json.value("version", "");
        // A study.json that does not say whether its search is finished counts as finished.
        source.Finished = json["search"].value("finished", true);
        if (json.contains("shard")) {
            const Json& shard = json["shard"];
            source.Part = Shard{shard.at("index").get<std::uint32_t>(), shard.at("count").get<std::uint32_t>()};
            source.Round = shard.at("round").get<int>();
        }
    } catch (const Json::exception&) {
        // A value of the wrong type or a missing shard field ends up here, so the caller gets a
        // message with the file's name instead of a JSON error.
        throw StudyFolderError(file + ": not the study.json of a search");
    }
    try {
        ParseBoardText(ReadSearchFile(dir, BoardFile), FolderFile(dir, BoardFile), source.Plan);
        // The mask is optional. Without its file Allowed stays empty, which differs from a mask
        // that is present.
        if (std::filesystem::exists(FolderFile(dir, AllowedFile))) {
            source.Allowed.emplace();
            ParseBoardText(ReadSearchFile(dir, AllowedFile), FolderFile(dir, AllowedFile), *source.Allowed);
        }
    } catch (const StudyFolderError&) {
        // Passed on as it is; the handler below turns other standard exceptions into this same
        // type.
        throw;
    } catch (const std::exception& e) {
        throw StudyFolderError(e.what());
    }
    return source;
}

// The rows start at the first round, so `search` must not have finished any round yet.
void ReplaySearchFolder(const std::string& dir, DesignSearch& search)
{
    const std::string runs = ReadSearchFile(dir, SearchRunsFile);
    const std::string file = FolderFile(dir, SearchRunsFile);
    ReplaySearch(search, ParseSearchRuns(runs, file), file);
}

// Checks go from cheap to costly: first the keys and shared files of all folders, then the rows,
// then the replay. Nothing is written into the folder until every shard has passed, and Commit
// comes last.
bool MergeSearchShards(const std::string& out, const std::vector<std::string>& shards, DesignSearch& search,
                       const SearchIdentity& identity, ExistingFolder existing, unsigned threads)
{
    if (shards.empty()) {
        throw StudyFolderError("no shard folders to join");
    }
    // The target locked first, so that a second writer sees it busy while
    // the shards are read.
    NewStudyFolder folder(out, existing);
    // Every shard: the same study.json apart from its key, the same plan
    // and mask; each index once.
    Json whole;
    std::string plan;
    std::string mask;
    std::map<std::uint32_t, std::string> byIndex;
    std::uint32_t count = 0;
    int round = 0;
    for (const std::string& dir : shards) {
        Json json = ReadJson(dir);
        if (!json.is_object() || !json.contains("shard") || !json.contains("search")) {
            throw StudyFolderError(FolderFile(dir, StudyFile) + ": not a shard of a search");
        }
        // The key is copied before it is erased. It is the one part of study.json that may differ
        // between shards, so what remains can be compared as a whole.
        const Json key = json["shard"];
        json.erase("shard");
        std::uint32_t index = 0;
        try {
            index = key.at("index").get<std::uint32_t>();
            const auto n = key.at("count").get<std::uint32_t>();
            const int r = key.at("round").get<int>();
            // byIndex stays empty until the first shard has passed all its checks, so this marks
            // the first shard, which sets the count and round that the others must match.
            if (byIndex.empty()) {
                count = n;
                round = r;
            } else if (n != count || r != round) {
                throw StudyFolderError(dir + ": shard of round " + std::to_string(r) + " of " + std::to_string(n) +
                                       " shards, not of round " + std::to_string(round) + " of " +
                                       std::to_string(count) + " as " + shards[0]);
            }
        } catch (const Json::exception&) {
            throw StudyFolderError(FolderFile(dir, StudyFile) + ": a shard key that is not a search's");
        }
        if (byIndex.empty()) {
            whole = json;
            plan = ReadSearchFile(dir, BoardFile);
            mask = Quiet(dir, AllowedFile);
        } else if (json != whole) {
            throw StudyFolderError(dir + ": a shard of another search than " + shards[0]);
        } else if (ReadSearchFile(dir, BoardFile) != plan || Quiet(dir, AllowedFile) != mask) {
            throw StudyFolderError(dir + ": another plan or mask than " + shards[0]);
        }
        // The range is tested first, so an index outside 1 to count never enters the map. emplace
        // reports false for an index already there, which catches a shard given twice.
        if (index < 1 || index > count || !byIndex.emplace(index, dir).second) {
            throw StudyFolderError(dir + ": shard " + std::to_string(index) + " of " + std::to_string(count) +
                                   (index >= 1 && index <= count ? " given twice" : " is no shard of the search"));
        }
    }
    // The indices are distinct and lie within 1 to count, so an equal size proves that none is
    // missing. Otherwise the loop names the lowest gap: with shards 1, 2 and 4 of 4 it reports
    // shard 3.
    if (byIndex.size() != count) {
        for (std::uint32_t k = 1; k <= count; ++k) {
            if (!byIndex.contains(k)) {
                throw StudyFolderError("shard " + std::to_string(k) + " of " + std::to_string(count) + " of round " +
                                       std::to_string(round) + " is missing");
            }
        }
    }
    // The rounds before, from the first shard; every shard holds the same.
    std::vector<SearchRunRow> before;
    std::vector<std::vector<SearchRunRow>> parts;
    // The map runs by index, so `parts` ends up in shard order whatever order the folders were
    // given in.
    for (const auto& [index, dir] : byIndex) {
        const std::string file = FolderFile(dir, SearchRunsFile);
        std::vector<SearchRunRow> rows = ParseSearchRuns(ReadSearchFile(dir, SearchRunsFile), file);
        // Finds the first row of the joined round or a later one. Rows before it are shared
        // history; the rest is the shard's own part, where a row of a wrong round is caught by the
        // last replay.
        const auto own =
            std::find_if(rows.begin(), rows.end(), [&](const SearchRunRow& r) { return r.Round >= round; });
        std::vector<SearchRunRow> earlier(rows.begin(), own);
        if (index == byIndex.begin()->first) {
            before = std::move(earlier);
        } else if (earlier != before) {
            throw StudyFolderError(file + ": the rounds before round " + std::to_string(round) + " differ from " +
                                   FolderFile(byIndex.begin()->second, SearchRunsFile));
        }
        parts.emplace_back(own, rows.end());
    }
    ReplaySearch(search, before, FolderFile(byIndex.begin()->second, SearchRunsFile));
    const RoundPlan* next = search.NextRound();
    // The replayed rounds must lead exactly to the round the shards ran; a search that is over, or
    // stands at another round, cannot take their rows.
    if (next == nullptr || next->Round != round) {
        throw StudyFolderError(shards[0] + ": its round " + std::to_string(round) + " is not the search's next round");
    }
    std::vector<SearchRunRow> joined;
    std::size_t k = 0;
    for (const auto& [index, dir] : byIndex) {
        const RunRange range = RoundShard(*next, Shard{index, count});
        // Each part must be as long as the slice its index stands for. A missing row is thus
        // blamed on its own folder, before the joining hides where it came from.
        if (parts[k].size() != range.Size()) {
            throw StudyFolderError(FolderFile(dir, SearchRunsFile) + ": " + std::to_string(parts[k].size()) +
                                   " runs of round " + std::to_string(round) + ", not its part's " +
                                   std::to_string(range.Size()));
        }
        joined.insert(joined.end(), parts[k].begin(), parts[k].end());
        ++k;
    }
    // Checks every joined row against the plan and finishes the round, so the search may be over
    // after this.
    ReplaySearch(search, joined, "the shards' runs.csv");

    // Candidates are ranked only once the search is over; until then the files are written with an
    // empty ranking.
    const std::vector<RankedCandidate> ranking =
        search.Finished() ? RankSearch(search, threads) : std::vector<RankedCandidate>{};
    WriteSearchFiles(folder.Dir(), search, ranking, identity);
    folder.Commit();
    return search.Finished();
}

}  // namespace flarvik::search
