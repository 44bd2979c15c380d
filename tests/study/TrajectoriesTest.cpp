// Trajectories of a run: every person the movement keeps track of, frame by
// frame from the start board, and the text pedestrian-analysis tools read.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/movement/MovementModel.h"
#include "study/HeadlessRun.h"
#include "study/StudyBoards.h"
#include "study/Trajectories.h"

namespace flarvik {
namespace {

const test::Picture Room = {
    "#######",  //
    "#P....#",  //
    "#..P...",  //
    "#P....#",  //
    "#######",  //
};

MovementSetting Extended()
{
    return {FindMovementModel("extended"), {}};
}

TEST(Trajectories, FollowEveryPersonFromTheStartBoardUntilItIsRescued)
{
    auto board = test::MakeStudyBoard(Room);
    board->Movement = Extended();
    Simulation sim;
    TrajectoryObserver observer(sim.Movement);
    const Totals totals = RunHeadless(sim, *board, board->Settings, 3u, 40, &observer);
    ASSERT_EQ(totals.Rescued, 3);
    const std::vector<TrajectoryPoint>& points = observer.Points();
    // Frame 0 is the start board, in the board file's cells, row after row.
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[0], (TrajectoryPoint{1, 0, 1, 1}));
    EXPECT_EQ(points[1], (TrajectoryPoint{2, 0, 3, 2}));
    EXPECT_EQ(points[2], (TrajectoryPoint{3, 0, 1, 3}));
    // Every person has a line in every frame from 0 until it leaves, and none after.
    std::map<std::int32_t, std::int32_t> lastFrame;
    for (const TrajectoryPoint& p : points) {
        const auto last = lastFrame.find(p.Id);
        EXPECT_EQ(p.Frame, last == lastFrame.end() ? 0 : last->second + 1) << p.Id;
        lastFrame[p.Id] = p.Frame;
        EXPECT_TRUE(p.Col >= 1 && p.Col <= 5 && p.Row >= 1 && p.Row <= 3) << "on the frame: " << p.Id;
    }
    EXPECT_EQ(lastFrame.size(), 3u);
    for (const auto& [id, frame] : lastFrame)
        EXPECT_LT(frame, 40) << id;
}

TEST(Trajectories, TheClassicModelLeavesNone)
{
    auto board = test::MakeStudyBoard(Room);
    Simulation sim;
    TrajectoryObserver observer(sim.Movement);
    RunHeadless(sim, *board, board->Settings, 3u, 10, &observer);
    EXPECT_TRUE(observer.Points().empty());
}

TEST(Trajectories, TextForAnalysisTools)
{
    const std::string text =
        TrajectoryText({{1, 0, 1, 1}, {2, 0, 3, 2}, {1, 1, 2, 1}}, 0.4, 0.4 / 1.33, "board room.txt, seed 3");
    EXPECT_EQ(text,
              "# description: board room.txt, seed 3\n"
              "# framerate: 3.325\n"
              "# X = (column + 0.5) x cell size, Y = (row + 0.5) x cell size, in metres from the board's top-left "
              "corner (frame included), Y growing downwards; cell size 0.4 m; Z = 0\n"
              "# frame 0: the board at the start; frame g: after generation g (0.300752 s each); a person rescued "
              "or dead has no further lines\n"
              "# PersID\tFrame\tX\tY\tZ\n"
              "1\t0\t0.6\t0.6\t0\n"
              "2\t0\t1.4\t1\t0\n"
              "1\t1\t1\t0.6\t0\n");
}

}  // namespace
}  // namespace flarvik
