#pragma once
// Boards whose best change is known, and a search on them, for tests.

#include <memory>

#include "designsearch/Search.h"
#include "designsearch/SearchRanking.h"
#include "designsearch/SearchRun.h"
#include "study/StudyBoards.h"

namespace flarvik::search::test {

using flarvik::test::MakeStudyBoard;
using flarvik::test::Picture;

// A long room with its one exit beside a fire that spreads a cell a
// generation (--fire 1,8,1,8) and its people at the far end: they die on
// the way unless an exit opens near them.
inline const Picture LongRoom = {
    "##.#########################", "#FF........................#", "#FF......................PP#",
    "#........................PP#", "#........................PP#", "############################",
};

// A room the same on both sides of its middle: the fire in the middle of
// the bottom, the exit in the middle of the top, people on both sides.
inline const Picture MirrorRoom = {
    "######..######", "#............#", "#.PP......PP.#", "#.PP......PP.#",
    "#............#", "#.....FF.....#", "##############",
};

// No fire: nobody dies whatever changes.
inline const Picture SafeRoom = {
    "###..####", "#.......#", "#.PP.PP.#", "#.......#", "#########",
};

inline StudySetting SpreadingFire()
{
    StudySetting setting;
    setting.Lonely = 1;
    setting.Crowd = 8;
    setting.BirthMin = 1;
    setting.BirthMax = 8;
    return setting;
}

inline SearchRequest AddedExits(std::int32_t generations, std::uint32_t seed, std::uint64_t maxRuns)
{
    SearchRequest request;
    request.Run.Generations = generations;
    request.Run.FirstSeed = seed;
    request.Run.Runs = MinFirstRuns;
    request.Kinds = KindSet();
    request.Kinds.Add(ChangeKind::AddExit);
    request.MaxRuns = maxRuns;
    return request;
}

// A mask of the picture's size allowing the cells `allowed` says.
template <typename Allowed>
CellMask MaskOf(const Picture& picture, Allowed allowed)
{
    CellMask mask;
    mask.Cols = static_cast<int>(picture[0].size());
    mask.Rows = static_cast<int>(picture.size());
    mask.Allowed.resize(static_cast<std::size_t>(mask.Cols * mask.Rows));
    for (int c = 0; c < mask.Cols; ++c) {
        for (int r = 0; r < mask.Rows; ++r) {
            mask.Allowed[static_cast<std::size_t>(c * mask.Rows + r)] = allowed(c, r) ? 1 : 0;
        }
    }
    return mask;
}

struct Searched {
    std::unique_ptr<StudyBoard> Board;
    std::unique_ptr<DesignSearch> Search;
    std::vector<RankedCandidate> Ranking;

    const Candidate& Best() const { return Search->CandidateOf(Ranking.front().Candidate); }
};

inline Searched SearchOf(const Picture& picture, const SearchRequest& request, unsigned threads = 4)
{
    Searched s;
    s.Board = MakeStudyBoard(picture);
    s.Search = std::make_unique<DesignSearch>(*s.Board, request);
    SearchControl control;
    control.Threads = threads;
    RunSearch(*s.Search, control);
    s.Ranking = RankSearch(*s.Search, threads);
    return s;
}

}  // namespace flarvik::search::test
