// The figures of runs on small boards whose outcome is known by hand: every
// run of a study goes through the run controller with the figure observer.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

#include "engine/Simulation.h"
#include "study/Exits.h"
#include "study/StudyRunner.h"
#include "study/StudyBoards.h"

namespace flarvik {
namespace {

using test::KeepingSink;
using test::MakeStudyBoard;

// Runs `runs` runs of `generations` generations of the board.
KeepingSink RunBoard(const test::Picture& picture, StudySetting setting, std::int32_t generations,
                     std::uint32_t runs = 3, unsigned threads = 2)
{
    const auto board = MakeStudyBoard(picture);
    StudyRequest request;
    request.Generations = generations;
    request.Runs = runs;
    request.FirstSeed = 11;
    request.Base = setting;
    KeepingSink sink;
    StudyControl control;
    control.Threads = threads;
    EXPECT_TRUE(RunStudy(*board, PlanStudy(request), sink, control));
    return sink;
}

StudySetting ExitSeekingAlways()
{
    StudySetting s;
    s.ExitSeek = 100;
    return s;
}

std::vector<std::int32_t> Means(const SettingFigures& figures, GenerationFigure figure)
{
    std::vector<std::int32_t> values;
    for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
        const ValueSummary s = figures.At(g, figure).Summary();
        EXPECT_EQ(s.Min, s.Max) << "generation " << g << " differs between runs";
        values.push_back(s.Min);
    }
    return values;
}

std::uint64_t MapAt(const std::vector<std::uint64_t>& map, const CellMaps& maps, int col, int row)
{
    return map[maps.Index(col, row)];
}

TEST(StudyFigures, CorridorWithOneExit)
{
    // Three steps to the exit on the right, whatever the seed.
    const KeepingSink sink = RunBoard({"#####", "#P...", "#####"}, ExitSeekingAlways(), 4);
    ASSERT_EQ(sink.Rows.size(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const RunRow& row = sink.Rows[k];
        EXPECT_EQ(row.Setting, 1);
        EXPECT_EQ(row.Run, k + 1);
        EXPECT_EQ(row.Seed, 11 + k);
        EXPECT_EQ(row.PeopleStart, 1);
        EXPECT_EQ(row.Rescued, 1);
        EXPECT_EQ(row.Dead + row.Crushed + row.Left, 0);
        EXPECT_EQ(row.EvacuationTime, 3);
        EXPECT_EQ(row.Rescued50, 3);
        EXPECT_EQ(row.Rescued90, 3);
        EXPECT_EQ(row.Cleared, 3);
        EXPECT_EQ(row.ExitRescues, std::vector<std::int32_t>{1});
    }
    ASSERT_EQ(sink.Order, std::vector<int>{1});
    const SettingFigures& figures = sink.Figures.at(1);
    EXPECT_EQ(figures.Runs(), 3u);
    EXPECT_EQ(Means(figures, GenerationFigure::People), (std::vector<std::int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(Means(figures, GenerationFigure::Rescued), (std::vector<std::int32_t>{0, 0, 1, 1}));
    const CellMaps& maps = figures.Maps();
    EXPECT_EQ(MapAt(maps.Occupancy, maps, 1, 1), 0u);  // left at the first step
    EXPECT_EQ(MapAt(maps.Occupancy, maps, 2, 1), 3u);
    EXPECT_EQ(MapAt(maps.Occupancy, maps, 3, 1), 3u);
    EXPECT_EQ(MapAt(maps.Occupancy, maps, 4, 1), 0u);  // rescued on the exit
    EXPECT_EQ(std::accumulate(maps.Deaths.begin(), maps.Deaths.end(), 0ull), 0u);
}

TEST(StudyFigures, TwoExitsAtDifferentDistances)
{
    // The left person is beside the left exit, the right one two steps from
    // the right exit: each takes the nearer.
    const KeepingSink sink = RunBoard({"########", ".P...P..", "########"}, ExitSeekingAlways(), 3);
    const auto board = MakeStudyBoard({"########", ".P...P..", "########"});
    const std::vector<Exit> exits = FindExits(board->Cells, board->Settings.SpanCols, board->Settings.SpanRows);
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0].Name(), "right 2");
    EXPECT_EQ(exits[1].Name(), "left 2");
    for (const RunRow& row : sink.Rows) {
        EXPECT_EQ(row.PeopleStart, 2);
        EXPECT_EQ(row.Rescued, 2);
        EXPECT_EQ(row.EvacuationTime, 2);
        EXPECT_EQ(row.Rescued50, 1);
        EXPECT_EQ(row.Rescued90, 2);
        EXPECT_EQ(row.Cleared, 2);
        EXPECT_EQ(row.ExitRescues, (std::vector<std::int32_t>{1, 1}));
    }
}

TEST(StudyFigures, PersonBoxedInIsCrushedWhereItStands)
{
    const KeepingSink sink = RunBoard({"###", "#P#", "###"}, StudySetting{}, 2);
    for (const RunRow& row : sink.Rows) {
        EXPECT_EQ(row.PeopleStart, 1);
        EXPECT_EQ(row.Crushed, 1);
        EXPECT_EQ(row.Rescued + row.Dead + row.Left, 0);
        EXPECT_EQ(row.EvacuationTime, 0);
        EXPECT_EQ(row.Rescued50, 0);
        EXPECT_EQ(row.Rescued90, 0);
        EXPECT_EQ(row.Cleared, 1);
        EXPECT_TRUE(row.ExitRescues.empty());
    }
    const CellMaps& maps = sink.Figures.at(1).Maps();
    EXPECT_EQ(MapAt(maps.Crushings, maps, 1, 1), 3u);
    EXPECT_EQ(std::accumulate(maps.Crushings.begin(), maps.Crushings.end(), 0ull), 3u);
    EXPECT_EQ(Means(sink.Figures.at(1), GenerationFigure::Crushed), (std::vector<std::int32_t>{1, 1}));
}

TEST(StudyFigures, PersonBurnsToDeathOnTheCellItSteppedTo)
{
    // Burned once while standing in fire, it steps to the only free cell and
    // dies there of its first burn.
    StudySetting oneBurn;
    oneBurn.Burns = 1;
    const KeepingSink sink = RunBoard({"####", "#@.#", "####"}, oneBurn, 2);
    for (const RunRow& row : sink.Rows) {
        EXPECT_EQ(row.Dead, 1);
        EXPECT_EQ(row.Crushed + row.Rescued + row.Left, 0);
        EXPECT_EQ(row.Cleared, 1);
    }
    const CellMaps& maps = sink.Figures.at(1).Maps();
    EXPECT_EQ(MapAt(maps.Deaths, maps, 2, 1), 3u);
    EXPECT_EQ(std::accumulate(maps.Deaths.begin(), maps.Deaths.end(), 0ull), 3u);
}

TEST(StudyFigures, BurningCellsAndPeopleInFire)
{
    // A 2 x 2 fire that lasts, closed in, with a person who never dies in it.
    StudySetting tough;
    tough.Burns = 100;
    const KeepingSink sink = RunBoard({"####", "#@F#", "#FF#", "####"}, tough, 10);
    const SettingFigures& figures = sink.Figures.at(1);
    EXPECT_EQ(Means(figures, GenerationFigure::Burning), std::vector<std::int32_t>(10, 4));
    EXPECT_EQ(Means(figures, GenerationFigure::InFire), std::vector<std::int32_t>(10, 1));
    EXPECT_EQ(Means(figures, GenerationFigure::People), std::vector<std::int32_t>(10, 1));
    const CellMaps& maps = figures.Maps();
    EXPECT_EQ(std::accumulate(maps.Occupancy.begin(), maps.Occupancy.end(), 0ull), 30u);
    for (const RunRow& row : sink.Rows) {
        EXPECT_EQ(row.Left, 1);
        EXPECT_EQ(row.Cleared, 0);
    }
}

TEST(StudyFigures, BurningCellsAreThoseOfTheWholeVisibleArea)
{
    // Fire drawn on the frame too: the burning cells after each generation
    // are those a count over the whole visible area finds.
    const test::Picture board = {"#FF##", "F...#", "#.FF#", "#.FF#", "#####"};
    const KeepingSink sink = RunBoard(board, StudySetting{}, 4);
    const auto sim = test::MakeSimulation(board);
    StartRun(*sim, TakeSnapshot(sim->Settings), 11);
    Totals totals;
    std::vector<std::int32_t> counted;
    for (int g = 0; g < 4; ++g) {
        RunGeneration(*sim, totals);
        std::int32_t burning = 0;
        for (const std::string& row : test::FireLayer(*sim)) {
            burning += static_cast<std::int32_t>(std::count(row.begin(), row.end(), 'F') +
                                                 std::count(row.begin(), row.end(), 'X'));
        }
        counted.push_back(burning);
    }
    EXPECT_EQ(Means(sink.Figures.at(1), GenerationFigure::Burning), counted);
    EXPECT_NE(counted[0], 0);
}

TEST(StudyFigures, NoGenerationsLeaveTheRowAtZero)
{
    const KeepingSink sink = RunBoard({"#####", "#P...", "#####"}, ExitSeekingAlways(), 0, 2);
    ASSERT_EQ(sink.Rows.size(), 2u);
    EXPECT_EQ(sink.Rows[0].PeopleStart, 1);
    EXPECT_EQ(sink.Rows[0].Left, 0);
    EXPECT_EQ(sink.Rows[0].Cleared, 0);
    EXPECT_EQ(sink.Figures.at(1).Generations(), 0);
}

}  // namespace
}  // namespace flarvik

namespace flarvik {
namespace {

TEST(StudyFigures, OnlyPeopleOnTheFloorTakePart)
{
    // One person on the floor; one on the frame and one on a wall, whom the
    // first generation removes uncounted.
    const KeepingSink sink = RunBoard({"#P####", "#P...#", "#w#..#", "######"}, ExitSeekingAlways(), 8);
    for (const RunRow& row : sink.Rows) {
        EXPECT_EQ(row.PeopleStart, 1);
        EXPECT_EQ(row.PeopleOffFloor, 2);
        EXPECT_EQ(row.Rescued + row.Dead + row.Crushed + row.Left, row.PeopleStart);
        EXPECT_EQ(row.Rescued, 1);
        EXPECT_EQ(row.Rescued50, row.EvacuationTime);
        EXPECT_FALSE(row.Censored());
        EXPECT_EQ(row.ExitPeakFlow, row.ExitRescues);
    }
    // The rescues through the exits, generation by generation, add up to the runs' own.
    const SettingFigures& figures = sink.Figures.at(1);
    std::uint64_t flows = 0;
    for (std::int32_t g = 1; g <= 8; ++g) {
        flows += figures.ExitFlow(g, 0);
    }
    EXPECT_EQ(flows, 3u);
    EXPECT_EQ(figures.ExitFlow(sink.Rows[0].EvacuationTime, 0), 3u);
}

TEST(StudyFigures, ExitsTellWhenTheFireReachedThem)
{
    // A block of four burning cells that stays, two of them on the top exit;
    // the person cannot get out in time, so the run is cut off.
    const KeepingSink sink = RunBoard({"#FF####", "#FF...#", "#....P#", "#######", "#######", "#######", "#####.#"},
                                      StudySetting{}, 1);
    for (const RunRow& row : sink.Rows) {
        ASSERT_EQ(row.ExitFireReached.size(), 2u);
        EXPECT_EQ(row.ExitFireReached[0], 1);  // top 2-3
        EXPECT_EQ(row.ExitFireReached[1], 0);  // bottom 6: never
        EXPECT_TRUE(row.Censored());
    }
    // The fire's arrival on the cells of the interior: the block's from the
    // first generation in all three runs; the cells it never reached none.
    const CellMaps& maps = sink.Figures.at(1).Maps();
    for (const auto& [col, row, runs] : {std::tuple{1, 1, 3u}, std::tuple{2, 1, 3u}, std::tuple{5, 2, 0u}}) {
        const ValueCounts& arrival = maps.FireArrival[maps.Index(col, row)];
        EXPECT_EQ(arrival.Total(), runs) << col << "," << row;
        if (runs > 0) {
            EXPECT_EQ(arrival.AtRank(1), 1);
        }
    }
}

}  // namespace
}  // namespace flarvik
