#pragma once
// The search folder (docs/search.md): the plan (board.txt), every candidate
// as a board (candidates/N.txt) and its changes (candidates.csv), every run's
// figures (runs.csv), the rounds of the race (rounds.csv), the ranking
// (ranking.csv) and study.json, written last. It follows the study folder's
// rules: written beside its target and put in place when complete, refused
// when it would replace files unless asked to.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "designsearch/SearchRanking.h"
#include "designsearch/SearchRun.h"
#include "files/BoardFile.h"
#include "study/StudyFolderPlacement.h"

namespace flarvik::search {

inline constexpr const char* CandidatesFolder = "candidates";
inline constexpr const char* CandidatesFile = "candidates.csv";
inline constexpr const char* SearchRunsFile = "runs.csv";
inline constexpr const char* RoundsFile = "rounds.csv";
inline constexpr const char* RankingFile = "ranking.csv";
inline constexpr const char* AllowedFile = "allowed.txt";

// What made a search and the command that repeats it.
struct SearchIdentity {
    std::string Program = "flarvik-search";
    std::string Version;
    std::vector<std::string> Command;  // without --out, --force, --jobs
    // The mask of --allowed as loaded (copied into the folder), if any.
    std::optional<BoardText> Allowed;
};

// The texts the output names its methods by.
std::string MethodText(const SearchRequest& request);  // "greedy", "beam of 3"
std::string ObjectiveText(Objective objective, std::int32_t generations);
std::string PairingText(const SearchRequest& request);
extern const char* const RacingText;
extern const char* const IntervalText;
extern const char* const AdjustmentText;

// The ranking.csv columns, in order.
const std::vector<std::string>& RankingColumns();

// A shard's place: its part of which round, and the runs of that round it ran.
struct ShardKey {
    Shard Part;
    int Round = 0;
    std::uint64_t FirstRun = 0;  // of the round, from 1
    std::uint64_t LastRun = 0;
};

// study.json of the search as it stands (with the ranking when it is over;
// a shard's with its key last).
std::string SearchStudyJson(const DesignSearch& search, const SearchIdentity& identity,
                            const std::vector<RankedCandidate>& ranking, const std::optional<ShardKey>& shard = {});

// Writes the search with its ranking into the folder `dir` (a fresh one, as
// NewStudyFolder gives); a search not yet over has no ranking.csv and says
// so in study.json. Throws StudyFolderError.
void WriteSearchFiles(const std::string& dir, const DesignSearch& search, const std::vector<RankedCandidate>& ranking,
                      const SearchIdentity& identity);
// The files every search folder holds besides the ranking: the plan, the
// mask, the candidates' boards and changes and the rounds.
void WriteSearchBoards(const std::string& dir, const DesignSearch& search, const SearchIdentity& identity);

// Runs the search (the target is locked and checked first) and puts its
// folder in place of `dir`: true when complete, false when cancelled (then
// `dir` is as it was). `ranking` gets the ranking when given. Throws
// StudyFolderError, leaving `dir` as it was.
bool RunSearchIntoFolder(const std::string& dir, DesignSearch& search, const SearchIdentity& identity,
                         const SearchControl& control = {}, std::vector<RankedCandidate>* ranking = nullptr);

// A search folder read back.
struct SearchInfo {
    std::string Program;
    std::string Version;
    std::vector<std::string> Command;
    int Cols = 0;
    int Rows = 0;
    std::int32_t Generations = 0;
    std::uint32_t FirstRuns = 0;
    std::uint32_t FirstSeed = 0;
    std::string Model = "classic";
    std::optional<double> CellSize;
    std::optional<double> StepTime;
    Objective Goal = Objective::Deaths;
    std::string Method;
    std::string Pairing;
    std::string End;       // "separated", "budget spent", "no candidates"
    bool Finished = true;  // false: a merged round of a search in shards, to --continue from
    std::uint64_t MaxRuns = 0;
    std::uint64_t RunsSpent = 0;
    std::uint64_t RacingFreeRuns = 0;
    int WidthCells = 0;
};

struct RankingRow {
    int Rank = 0;
    std::string Kind;
    std::vector<CellPos> Cells;
    std::array<Difference, 3> Against{};  // by objective; Level is not in the file
    std::uint32_t Runs = 0;
    search::Verdict Verdict = search::Verdict::Indistinguishable;
    int Candidate = 0;
};

struct SearchFolder {
    SearchInfo Info;
    BoardText Plan;
    std::vector<RankingRow> Ranking;  // best first
    std::vector<RoundRecord> Rounds;
    std::map<int, std::vector<Change>> Changes;  // by candidate
};

// The bytes of a file of a search folder, read within bounds (a regular
// file, no larger than a search writes); study.json as JSON nested no
// deeper than a search's own. Throw StudyFolderError naming the file.
std::string ReadSearchFile(const std::string& dir, const std::string& name);
nlohmann::ordered_json ReadSearchJson(const std::string& dir);

// Whether `dir` holds a search folder (its study.json has "search").
bool IsSearchFolder(const std::string& dir);
// Throws StudyFolderError naming the file and line of what is wrong.
SearchFolder ReadSearchFolder(const std::string& dir);
// Candidate `id`'s board, candidates/ID.txt. Throws StudyFolderError.
BoardText ReadCandidateBoard(const std::string& dir, int id);

}  // namespace flarvik::search
