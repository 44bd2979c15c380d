#pragma once
// The report of a search folder (flarvik-search): the ranking of the changes
// with their intervals and verdicts, the best changes on small plans, the
// frame strip of the added exits, the closed exits' table, the rounds of
// the race and what the search did, in Polish (docs/glossary.md).

#include <string>
#include <vector>

#include "designsearch/SearchFolder.h"
#include "report/ReportPlan.h"

namespace flarvik::report {

// Past this many rows the page's ranking stops; ranking.csv has them all.
inline constexpr std::size_t ShownRankingRows = 40;
// The best changes drawn on small plans.
inline constexpr std::size_t DrawnChanges = 6;

// "nowe wyjście", "nowe wyjście + przejście w ścianie": a kind of ranking.csv in words.
std::string ChangeKindWords(const std::string& kind);
// "góra 12–13", "pola 5:3–6:4", several joined by "; ".
std::string ChangeWhere(const std::vector<search::Change>& changes);
// "istotnie lepsza", "nie do odróżnienia od planu", "gorsza".
std::string VerdictWords(search::Verdict verdict);
// How the runs of a model are paired, in a sentence.
std::string PairingWords(const std::string& modelName);
// Whether the row closes exits only (the closed exits' table has those).
bool ClosesExits(const search::RankingRow& row);

// The rows whose changes the page draws: the best, at most DrawnChanges.
std::vector<const search::RankingRow*> DrawnRows(const search::SearchFolder& folder);

// The page; `pictures` are the small plans (in the order of DrawnRows) and
// the frame strip, if any (its stem "pasek-wyjsc").
std::string SearchReportPage(const search::SearchFolder& folder, const std::vector<Picture>& pictures,
                             const std::string& folderName, const std::string& version);

}  // namespace flarvik::report
