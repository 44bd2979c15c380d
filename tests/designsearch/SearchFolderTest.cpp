// The search folder written and read back, under the study folder's rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "designsearch/SearchBoards.h"
#include "designsearch/SearchFolder.h"
#include "files/TempDir.h"

namespace flarvik::search {
namespace {

using namespace test;

// Runs real searches on a small board, has their results written to temporary folders and checks
// what lands on disk. The helpers supply the request that the tests share and read files or whole
// directories back as raw bytes, so folders can be compared exactly. The tests cover the round
// trip through the reader, equal output whatever the thread count, when existing files may be
// replaced, and how damaged input is reported.
std::string Bytes(const std::filesystem::path& path)
{
    // Binary mode keeps line ends untranslated, so equal strings mean equal bytes on disk.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `dir`, by its path inside it.
std::map<std::string, std::string> Tree(const std::filesystem::path& dir)
{
    // The map sorts by path, because the directory iterator promises no order. Directories
    // themselves are not recorded, so an extra empty one would go unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), dir).string()] = Bytes(entry.path());
        }
    }
    return files;
}

SearchRequest LongRoomSearch()
{
    SearchRequest request = AddedExits(40, 4, 3000);
    request.Run.Base = SpreadingFire();
    request.Kinds.Add(ChangeKind::CloseExit);
    return request;
}

TEST(SearchFolder, WrittenAndReadBack)
{
    const ::flarvik::testing::TempDir dir;
    const auto board = MakeStudyBoard(LongRoom);
    DesignSearch search(*board, LongRoomSearch());
    std::vector<RankedCandidate> ranking;
    ASSERT_TRUE(RunSearchIntoFolder(dir.File("s"), search, {"flarvik-search", "1.0.0", {"flarvik-search", "x"}, {}}, {},
                                    &ranking));
    ASSERT_TRUE(IsSearchFolder(dir.File("s")));
    const SearchFolder folder = ReadSearchFolder(dir.File("s"));
    EXPECT_EQ(folder.Info.Program, "flarvik-search");
    EXPECT_EQ(folder.Info.Generations, 40);
    EXPECT_EQ(folder.Info.RunsSpent, search.RunsSpent());
    // LongRoom is 28 characters wide.
    EXPECT_EQ(folder.Plan.cols, 28);
    ASSERT_EQ(folder.Ranking.size(), ranking.size());
    for (std::size_t k = 0; k < ranking.size(); ++k) {
        // Rows come in ranking order, not candidate order, so each row's cells and changes are
        // looked up through its candidate id.
        const RankingRow& row = folder.Ranking[k];
        EXPECT_EQ(row.Rank, static_cast<int>(k) + 1);
        EXPECT_EQ(row.Candidate, ranking[k].Candidate);
        EXPECT_EQ(row.Cells, search.CandidateOf(row.Candidate).Cells);
        EXPECT_EQ(row.Verdict, ranking[k].Verdict);
        // The tolerance grows with the value: a mean of 0 may be off by 1e-5, a mean of 4 by 5e-5.
        EXPECT_NEAR(row.Against[0].Mean, ranking[k].Against[0].Mean, 1e-5 * (1 + std::abs(row.Against[0].Mean)));
        EXPECT_EQ(folder.Changes.at(row.Candidate), search.CandidateOf(row.Candidate).Changes);
    }
    EXPECT_EQ(folder.Rounds, search.Rounds());
    // Every candidate's board is its changes made on the plan.
    const Candidate& first = *search.Candidates().front();
    const BoardText text = ReadCandidateBoard(dir.File("s"), first.Id);
    for (const CellPos& p : first.Cells) {
        EXPECT_EQ(text.cell[p.Col][p.Row], '0');
    }
    // A run for every job of every round.
    const std::string runs = Bytes(dir.File("s/runs.csv"));
    // The extra line is the header: 3000 runs spent would give 3001 newlines.
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(runs.begin(), runs.end(), '\n')), search.RunsSpent() + 1);
}

TEST(SearchFolder, TheSameSearchOnOneThreadOrManyWritesTheSameBytes)
{
    const ::flarvik::testing::TempDir dir;
    const auto board = MakeStudyBoard(LongRoom);
    for (const unsigned threads : {1u, 6u}) {
        // Each thread count needs a fresh search, since a search keeps the runs it has made. Only
        // the board is shared.
        DesignSearch search(*board, LongRoomSearch());
        SearchControl control;
        control.Threads = threads;
        RunSearchIntoFolder(dir.File(std::to_string(threads)), search, {"flarvik-search", "1.0.0", {}, {}}, control);
    }
    // Paths are relative to each folder, so the differing folder names do not count. Anything
    // written that depends on the thread count or the clock would break this.
    EXPECT_EQ(Tree(dir.File("1")), Tree(dir.File("6")));
}

TEST(SearchFolder, AFolderThatHoldsFilesIsRefusedAndKeptUnlessReplaced)
{
    const ::flarvik::testing::TempDir dir;
    std::filesystem::create_directories(dir.File("s"));
    std::ofstream(dir.File("s/keep.txt")) << "results";
    const auto board = MakeStudyBoard(LongRoom);
    DesignSearch search(*board, LongRoomSearch());
    EXPECT_THROW(RunSearchIntoFolder(dir.File("s"), search, {}), StudyFolderNotEmpty);
    EXPECT_EQ(search.RunsSpent(), 0u);  // refused before it ran
    EXPECT_EQ(Bytes(dir.File("s/keep.txt")), "results");

    // Cancelled: the folder stays as it was.
    std::atomic<bool> cancel{true};
    SearchControl control;
    control.Cancel = &cancel;
    // With Replace set, the files already there are no ground for refusal, so the false result
    // below comes from the cancel flag, which is raised before the search starts.
    control.Replace = true;
    EXPECT_FALSE(RunSearchIntoFolder(dir.File("s"), search, {}, control));
    EXPECT_EQ(::flarvik::testing::TempDir::EntriesOf(dir.File("s")), std::vector<std::string>{"keep.txt"});

    control.Cancel = nullptr;
    // Replace is still set here, and a new search is used because the cancelled one has already
    // been handed to a run.
    DesignSearch again(*board, LongRoomSearch());
    EXPECT_TRUE(RunSearchIntoFolder(dir.File("s"), again, {}, control));
    EXPECT_FALSE(std::filesystem::exists(dir.File("s/keep.txt")));
    EXPECT_TRUE(IsSearchFolder(dir.File("s")));
}

TEST(SearchFolder, ADamagedFolderIsRefusedNamingTheFile)
{
    const ::flarvik::testing::TempDir dir;
    const auto board = MakeStudyBoard(LongRoom);
    DesignSearch search(*board, LongRoomSearch());
    RunSearchIntoFolder(dir.File("s"), search, {});
    std::string ranking = Bytes(dir.File("s/ranking.csv"));
    // The pattern is 8 characters long, and keeping both commas leaves the column count intact, so
    // only the verdict word is wrong. Without a "better" row, find gives npos and replace throws
    // std::out_of_range.
    ranking.replace(ranking.find(",better,"), 8, ",best,");
    std::ofstream(dir.File("s/ranking.csv"), std::ios::binary) << ranking;
    try {
        ReadSearchFolder(dir.File("s"));
        FAIL() << "read a damaged ranking";
    } catch (const StudyFolderError& e) {
        EXPECT_NE(std::string(e.what()).find("ranking.csv line 2"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(IsSearchFolder(dir.File("nothing")));
    // A number JSON cannot hold is no search, and no crash of whoever asks.
    std::filesystem::create_directories(dir.File("huge"));
    // 1e400 is beyond the largest double, about 1.8e308.
    std::ofstream(dir.File("huge/study.json")) << "{\"search\": {\"max_runs\": 1e400}}";
    EXPECT_FALSE(IsSearchFolder(dir.File("huge")));
    EXPECT_THROW(ReadSearchFolder(dir.File("huge")), StudyFolderError);
}

}  // namespace
}  // namespace flarvik::search
