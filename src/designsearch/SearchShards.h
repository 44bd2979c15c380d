#pragma once
// A search in parts on several machines. A race adapts round by round, so
// a round is the unit a shard runs: shard K of N runs the K-th of N equal
// parts of the next round's runs, and the merge joins the parts of a round
// to the rounds before. The state of a search is a function of its runs'
// outcomes alone, so a shard or a merge rebuilds it from the runs.csv of
// the rounds before, and the merged folder of the last round is byte for
// byte the folder of the search run on one machine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designsearch/SearchFolder.h"
#include "study/StudyRunner.h"

namespace flarvik::search {

// One row of runs.csv.
struct SearchRunRow {
    int Round = 0;
    int Candidate = 0;
    std::uint32_t Run = 0;
    std::uint32_t Seed = 0;
    RunOutcome Outcome;

    bool operator==(const SearchRunRow&) const = default;
};

const char* SearchRunsHeader();
void AppendRunRow(std::string& out, const SearchRunRow& row);
// The rows of every round the search has finished, in order, without the header.
std::string FinishedRunRows(const DesignSearch& search);
// The rows of runs [first, first + outcomes.size()) of the search's next round.
std::vector<SearchRunRow> RoundRows(const DesignSearch& search, std::uint64_t first,
                                    const std::vector<RunOutcome>& outcomes);

// Reads a runs.csv (header first); `file` names it in messages. Throws
// StudyFolderError naming the line.
std::vector<SearchRunRow> ParseSearchRuns(std::string_view text, const std::string& file);

// Hands `rows` to the search round by round as the outcomes of its rounds;
// each round's rows must be exactly its runs, in order. A last round whose
// rows are not all there is refused. Throws StudyFolderError naming `file`.
void ReplaySearch(DesignSearch& search, const std::vector<SearchRunRow>& rows, const std::string& file);

// The runs of the next round that shard K/N runs.
RunRange RoundShard(const RoundPlan& round, const Shard& shard);

// Runs shard `shard` of the search's next round and writes its folder into
// `dir` (put in place when complete): board.txt, the runs of the rounds
// before and of its part in runs.csv, study.json with a "shard" key. True
// when complete, false when cancelled. Throws StudyFolderError.
bool WriteSearchShard(const std::string& dir, const DesignSearch& search, const Shard& shard,
                      const SearchIdentity& identity, const SearchControl& control = {});

// What a shard or search folder says of the search it belongs to, for
// rebuilding it: the command, the plan and the mask of --allowed.
struct SearchSource {
    std::vector<std::string> Command;
    std::string Program;
    std::string Version;
    BoardText Plan;
    std::optional<BoardText> Allowed;
    std::optional<Shard> Part;  // a shard's index and count
    int Round = 0;              // the round a shard ran a part of
    bool Finished = false;      // a search folder whose search is over
};
SearchSource ReadSearchSource(const std::string& dir);

// Checks that `shards` are the parts 1..N of one round of `search` (made
// from their command and plan, before any round) and writes the search
// with that round joined into `out`: the whole search's folder when it is
// over, else a search folder to --continue from. Returns whether it is
// over. Throws StudyFolderError naming the folder at fault, leaving `out`
// as it was.
bool MergeSearchShards(const std::string& out, const std::vector<std::string>& shards, DesignSearch& search,
                       const SearchIdentity& identity, ExistingFolder existing = ExistingFolder::Refuse,
                       unsigned threads = 1);

// Rebuilds the search of a folder written by a search or a merge: the
// runs of its rounds replayed on `search`. Throws StudyFolderError.
void ReplaySearchFolder(const std::string& dir, DesignSearch& search);

}  // namespace flarvik::search
