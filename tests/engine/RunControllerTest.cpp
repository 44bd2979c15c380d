// The run behind START/STOP with a scripted host: the order of what a run
// asks of its host, STOP in a pause, runs one after another on one board,
// what handlers in a pause change under the run, counts that run nothing,
// the upper bound of the count, the pause plan and the observer.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/NewBoard.h"
#include "engine/HeadlessHost.h"
#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "platform/Exceptions.h"
#include "support/BoardMakers.h"
#include "support/BoardPicture.h"
#include "support/ScriptedHost.h"

namespace flarvik {
namespace {

using test::MakeSimulation;
using test::Picture;
using test::ScriptedHost;

// A one-cell-wide corridor with its exit at the left end: with the exit
// chance at 100 % the person walks one cell left per generation and is
// rescued in generation 7.
const Picture Corridor = {"##########", ".......P.#", "##########"};

// The column of the one person in the corridor's row, -1 when there is none.
int WalkerColumn(const Simulation& sim)
{
    for (int i = 0; i < GridCapacity; ++i)
        if (sim.Cells[i][2].Person != 0)
            return i;
    return -1;
}

std::unique_ptr<Simulation> CorridorSimulation()
{
    auto sim = MakeSimulation(Corridor);
    sim->Settings.ExitSeekPercent = 100;
    return sim;
}

// Records what an observer is told, in the host's log when one is given.
class RecordingObserver final : public RunObserver {
public:
    explicit RecordingObserver(std::vector<std::string>* log = nullptr) : log_(log) {}

    std::vector<std::int32_t> Generations;
    std::vector<Totals> Figures;
    std::vector<std::uint32_t> Seeds;
    std::vector<std::int32_t> Ended;
    int Casualties = 0;

    void RunStarted(const CellGrid&, const Settings&, const MovementSetting&, std::uint32_t seed) override
    {
        Seeds.push_back(seed);
        Note("started " + std::to_string(seed));
    }
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid&,
                           const Settings&) override
    {
        Generations.push_back(generation);
        Figures.push_back(totals);
        Note("counted " + std::to_string(generation));
    }
    void RunEnded(std::int32_t generations) override
    {
        Ended.push_back(generations);
        Note("ended " + std::to_string(generations));
    }
    void PersonCrushed(int col, int row) override { Casualty("crushed", col, row); }
    void PersonDied(int col, int row) override { Casualty("died", col, row); }
    void PersonRescued(int col, int row) override { Casualty("rescued", col, row); }

private:
    void Casualty(const char* what, int col, int row)
    {
        ++Casualties;
        Note(std::string(what) + " " + std::to_string(col) + "," + std::to_string(row));
    }
    void Note(const std::string& text)
    {
        if (log_ != nullptr)
            log_->push_back(text);
    }
    std::vector<std::string>* log_;
};

// A run on the corridor ready to press: the board, a scripted host holding
// the count, the controller and an observer set on it.
struct CorridorRun {
    explicit CorridorRun(const char* count)
    {
        host.Fields[RunField::Generations] = count;
        run.SetObserver(&observer);
    }
    std::unique_ptr<Simulation> sim = CorridorSimulation();
    ScriptedHost host;
    RunController run{sim->State(), host};
    RecordingObserver observer;
};

TEST(RunController, OneGenerationAsksTheHostInTheOrderOfTheRun)
{
    auto sim = CorridorSimulation();
    sim->Cells[2][2].Person = 1;  // walks out in the first generation
    ScriptedHost host;
    host.Fields[RunField::Generations] = "1";
    RecordingObserver observer(&host.Log);
    RunController run(sim->State(), host);
    run.SetObserver(&observer);
    run.Press();

    std::vector<std::string> want = {
        "read caption", "caption := STOP", "read Edit4", "clock", "started 1000",
        "read Edit3", "read Edit2", "read Edit5", "rescued 1,2",
        "Edit5 := 1", "Edit1 := 1", "Edit2 := 0", "Edit3 := 0", "counted 1", "repaint"};
    for (int pass = 0; pass < 9; ++pass) {
        want.push_back("events");
        want.push_back("sleep 10");
    }
    want.push_back("caption := START");
    want.push_back("ended 1");
    EXPECT_EQ(host.Log, want);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(WalkerColumn(*sim), 7);
}

// STOP pressed in pass p of the pause after generation k: the run ends in
// that pass, before its sleep, with generation k counted and shown.
TEST(RunController, StopInThePauseAfterGenerationKEndsTheRunThere)
{
    const struct {
        int k;
        int pass;
    } cases[] = {{1, 0}, {1, 8}, {3, 0}, {5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "generation " << c.k << ", pass " << c.pass);
        CorridorRun r("1000");
        auto& [sim, host, run, observer] = r;
        bool runningInPause = false;
        RunSnapshot kept;
        host.OnEvents = [&](int generation, int pass) {
            runningInPause = run.Running();
            if (generation == c.k && pass == c.pass) {
                // A second press takes a snapshot of its own that nobody uses.
                sim->Settings.BurnsToDeath = 99;
                kept = run.Snapshot();
                run.Press();
            }
        };
        run.Press();

        EXPECT_TRUE(runningInPause);
        EXPECT_FALSE(run.Running());
        EXPECT_TRUE(sim->StopRequested);
        EXPECT_EQ(host.Caption, "START");
        EXPECT_EQ(host.Repaints, c.k);
        EXPECT_EQ(run.LastGeneration(), c.k);
        EXPECT_EQ(observer.Ended, (std::vector<std::int32_t>{c.k}));
        EXPECT_EQ(host.Sleeps.size(), static_cast<std::size_t>(9 * (c.k - 1) + c.pass));
        EXPECT_EQ(WalkerColumn(*sim), 8 - c.k);
        EXPECT_EQ(host.Fields[RunField::People], "1");
        EXPECT_EQ(run.Snapshot(), kept);
        EXPECT_EQ(run.Snapshot().BurnsToDeath, 5);
    }
}

// Copies the board and the settings of `from` into `to`.
void CopyBoard(const Simulation& from, Simulation& to)
{
    to.Settings = from.Settings;
    to.Cells = from.Cells;
    to.NextCells = from.NextCells;
}

// A board with walls, exits, fire and people of every burn count.
std::unique_ptr<Simulation> BusyBoard(std::uint32_t seed)
{
    auto sim = std::make_unique<Simulation>();
    SetDefaultSettings(sim->Settings);
    sim->Settings.SpanCols = 24;
    sim->Settings.SpanRows = 17;
    sim->Settings.ExitSeekPercent = 70;
    sim->Settings.GroupEffect = true;
    std::mt19937 rng(seed);
    test::RandomBoardShape shape;
    shape.personChance = 0.3;
    test::FillRandomBoard(sim->Cells, sim->NextCells, 24, 17, rng, shape);
    return sim;
}

Totals ShownTotals(const ScriptedHost& host)
{
    return {StrToInt(host.Fields.at(RunField::People)), StrToInt(host.Fields.at(RunField::Dead)),
            StrToInt(host.Fields.at(RunField::Crushed)), StrToInt(host.Fields.at(RunField::Rescued))};
}

// Presses START several times on one board with no new board in between:
// the board with its burn counters and the totals carry over, each run
// seeds afresh from the clock and starts a fresh movement state. Equal to
// the same runs taken generation by generation.
TEST(RunController, RunsOneAfterAnotherGoOnFromTheBoardAndTheTotals)
{
    auto sim = BusyBoard(5);
    auto ref = std::make_unique<Simulation>();
    CopyBoard(*sim, *ref);
    ScriptedHost host;
    RunController run(sim->State(), host);
    Totals totals;
    const struct {
        const char* count;
        std::uint32_t clock;
    } presses[] = {{"3", 1000}, {"4", 1000}, {"2", 77}};
    for (const auto& p : presses) {
        host.Fields[RunField::Generations] = p.count;
        host.Clock = p.clock;
        sim->Move.ChosenStep = {1, -1};  // left over: the run starts afresh
        sim->Move.MoveIntent[5][5] = {1, 1};
        run.Press();
        EXPECT_EQ(run.Seed(), p.clock);

        StartRun(*ref, TakeSnapshot(ref->Settings), p.clock);
        for (int g = 0; g < StrToInt(p.count); ++g)
            RunGeneration(*ref, totals);
        ASSERT_TRUE(sim->Cells == ref->Cells) << "after the run of " << p.count;
        ASSERT_EQ(ShownTotals(host), totals);
        ASSERT_EQ(sim->Random.State(), ref->Random.State());
    }
    EXPECT_GT(totals.Dead + totals.Crushed + totals.Rescued, 0) << "the board should see casualties";
}

TEST(RunController, BurnCountersCarryOverToTheNextRun)
{
    // Four burns in the first run, the fifth (deadly) in the second.
    auto sim = MakeSimulation({"####", "#@F#", "####"});
    ScriptedHost host;
    host.Fields[RunField::Generations] = "4";
    RunController run(sim->State(), host);
    run.Press();
    EXPECT_EQ(host.Statistics(), (std::vector<std::string>{"1", "0", "0", "0"}));
    host.Fields[RunField::Generations] = "1";
    run.Press();
    EXPECT_EQ(host.Statistics(), (std::vector<std::string>{"0", "1", "0", "0"}));
}

// What a handler run in the pause after generation 2 may do, and the same
// done to the board between generations 2 and 3 of a run taken generation
// by generation. The run goes on with what the handler leaves; the snapshot
// and the exit-distance field keep their values from the start.
struct PauseEdit {
    const char* name;
    std::function<void(Simulation&)> edit;
    bool resetsStatistics = false;
};

void PrintTo(const PauseEdit& e, std::ostream* os) { *os << e.name; }

class EditInAPause : public testing::TestWithParam<PauseEdit> {};

TEST_P(EditInAPause, TheRunGoesOnWithWhatItLeaves)
{
    const PauseEdit& e = GetParam();
    constexpr int EditAfter = 2;
    auto sim = BusyBoard(11);
    auto ref = std::make_unique<Simulation>();
    CopyBoard(*sim, *ref);
    const RunSnapshot atStart = TakeSnapshot(sim->Settings);

    ScriptedHost host;
    host.Fields[RunField::Generations] = "6";
    host.Fields[RunField::Dead] = "7";
    RunController run(sim->State(), host);
    auto field = std::make_unique<DistanceGrid>();
    host.OnEvents = [&](int generation, int pass) {
        if (generation == 1 && pass == 0)
            *field = sim->ExitDistance;
        if (generation == EditAfter && pass == 3) {
            e.edit(*sim);
            if (e.resetsStatistics)
                host.ResetStatistics();
        }
    };
    run.Press();

    Totals totals;
    totals.Dead = 7;
    StartRun(*ref, atStart, host.Clock);
    for (int g = 1; g <= 6; ++g) {
        RunGeneration(*ref, totals);
        if (g == EditAfter) {
            e.edit(*ref);
            if (e.resetsStatistics)
                totals = {};
        }
    }
    EXPECT_TRUE(sim->Cells == ref->Cells);
    EXPECT_EQ(ShownTotals(host), totals);
    EXPECT_TRUE(sim->ExitDistance == *field) << "the field is computed once, at the start";
    EXPECT_EQ(run.Snapshot(), atStart);
    EXPECT_EQ(host.Caption, "START");
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, EditInAPause,
    testing::Values(
        PauseEdit{"NewBoard",
                  [](Simulation& s) { NewBoard(s.Cells, s.NextCells, s.Settings.SpanCols, s.Settings.SpanRows); }},
        PauseEdit{"LoadedBoardOfAnotherSize",
                  [](Simulation& s) {
                      test::DrawBoard(s, {"#.########", "#P..F...P#", "#..FFF...#", "#.P.F..P.#",
                                          "#........#", "#P.P...PP#", "###.######"});
                  }},
        PauseEdit{"NarrowerWithoutANewBoard", [](Simulation& s) { s.Settings.SpanCols -= 3; }},
        PauseEdit{"StatisticsReset", [](Simulation&) {}, true},
        PauseEdit{"FireThresholds",
                  [](Simulation& s) {
                      s.Settings.FireLonelyBelow = 0;
                      s.Settings.FireCrowdAbove = 8;
                      s.Settings.FireBirthMin = 1;
                      s.Settings.FireBirthMax = 8;
                  }},
        PauseEdit{"PeopleSettingsWaitForTheNextRun",
                  [](Simulation& s) {
                      s.Settings.BurnsToDeath = 1;
                      s.Settings.ExitSeekPercent = 0;
                      s.Settings.GroupEffect = false;
                  }},
        PauseEdit{"WallsDrawn",
                  [](Simulation& s) {
                      for (int j = 1; j < s.Settings.SpanRows - 1; ++j)
                          s.Cells[5][j].Wall = WallSolid;
                  }}),
    [](const testing::TestParamInfo<PauseEdit>& info) { return info.param.name; });

// A count that does not convert: the conversion error leaves the press, the
// caption is START again, no generation runs, and neither the field nor the
// random source nor the statistics are touched.
TEST(RunController, CountThatDoesNotConvert)
{
    for (const char* count : {"abc", "", " 12x", "2147483648", "5.0"}) {
        SCOPED_TRACE(std::string("count '") + count + "'");
        CorridorRun r(count);
        auto& [sim, host, run, observer] = r;
        sim->ExitDistance[3][2] = 12345;
        sim->Random.Seed(99u);
        host.Fields[RunField::People] = "5";
        try {
            run.Press();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + count + "' is not a valid integer value");
        }
        EXPECT_EQ(host.Caption, "START");
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(sim->StopRequested);
        EXPECT_EQ(sim->ExitDistance[3][2], 12345);
        EXPECT_EQ(sim->Random.State(), 99u);
        EXPECT_EQ(host.Statistics(), (std::vector<std::string>{"5", "0", "0", "0"}));
        EXPECT_EQ(host.Repaints, 0);
        EXPECT_TRUE(observer.Seeds.empty());
        EXPECT_TRUE(observer.Ended.empty());

        // A run can be started again.
        host.Fields[RunField::Generations] = "1";
        run.Press();
        EXPECT_EQ(WalkerColumn(*sim), 7);
    }
}

// A count of 0 or less: the field is computed and the source seeded, and the
// caption is START again at once; the statistics are not touched.
TEST(RunController, CountOfZeroOrLessRunsNoGeneration)
{
    for (const char* count : {"0", "-3", "-2147483648"}) {
        SCOPED_TRACE(count);
        CorridorRun r(count);
        auto& [sim, host, run, observer] = r;
        host.Fields[RunField::People] = "5";
        run.Press();
        EXPECT_EQ(host.Log, (std::vector<std::string>{"read caption", "caption := STOP", "read Edit4", "clock",
                                                      "caption := START"}));
        EXPECT_EQ(sim->ExitDistance[8][2], 7);
        EXPECT_EQ(sim->Random.State(), 1000u * 22695477u + 1u);
        EXPECT_EQ(host.Statistics(), (std::vector<std::string>{"5", "0", "0", "0"}));
        EXPECT_EQ(WalkerColumn(*sim), 8);
        EXPECT_EQ(observer.Seeds, (std::vector<std::uint32_t>{1000u}));
        EXPECT_EQ(observer.Ended, (std::vector<std::int32_t>{0}));
    }
}

// The loop at the top of the count's range: started two generations below
// INT32_MAX on a one-cell board, it runs the last two and ends with the
// generation numbered INT32_MAX; the largest count is accepted by a press.
TEST(RunController, CountUpToInt32MaxEnds)
{
    auto sim = MakeSimulation({"###", "#P#", "###"});
    HeadlessHost host(0, 1u);
    RunController run(sim->State(), host);
    run.SetPause(NoPause);
    RecordingObserver observer;
    run.SetObserver(&observer);
    run.Press();  // the start: field and seed
    EXPECT_EQ(run.ContinueRun(INT32_MAX - 2, INT32_MAX), INT32_MAX);
    EXPECT_EQ(observer.Generations, (std::vector<std::int32_t>{INT32_MAX - 1, INT32_MAX}));
    EXPECT_EQ(run.LastGeneration(), INT32_MAX);
    EXPECT_EQ(run.ContinueRun(INT32_MAX, INT32_MAX), INT32_MAX) << "nothing left to run";
    EXPECT_EQ(observer.Generations.size(), 2u);
    EXPECT_EQ(host.Figures().Crushed, 1) << "boxed in: crushed in the first of them";

    ScriptedHost scripted;
    scripted.Fields[RunField::Generations] = "2147483647";
    RunController stopped(sim->State(), scripted);
    scripted.OnEvents = [&](int generation, int) {
        if (generation == 3)
            stopped.Press();
    };
    stopped.Press();
    EXPECT_EQ(stopped.LastGeneration(), 3);
}

TEST(RunController, PausePlan)
{
    auto sim = CorridorSimulation();
    ScriptedHost host;
    host.Fields[RunField::Generations] = "7";
    RunController run(sim->State(), host);
    run.SetPause({2, 25, 3});
    int events = 0;
    host.OnEvents = [&](int, int) { ++events; };
    run.Press();
    EXPECT_EQ(host.Repaints, 2) << "after generations 3 and 6";
    EXPECT_EQ(events, 14);
    EXPECT_EQ(host.Sleeps, std::vector<unsigned>(14, 25u));
    EXPECT_EQ(host.Fields[RunField::Rescued], "1");

    // No passes: no events, no sleep, and nothing can stop the run.
    auto quiet = CorridorSimulation();
    ScriptedHost quietHost;
    quietHost.Fields[RunField::Generations] = "5";
    RunController quietRun(quiet->State(), quietHost);
    quietRun.SetPause(NoPause);
    quietRun.Press();
    EXPECT_EQ(quietHost.Repaints, 0);
    EXPECT_TRUE(quietHost.Sleeps.empty());
    EXPECT_EQ(quietRun.LastGeneration(), 5);
    EXPECT_EQ(WalkerColumn(*quiet), 3);
}

// The observer may be set or dropped in a pause; it is told of each
// generation it sees with the totals just written, and of every casualty.
TEST(RunController, ObserverSetDuringAPause)
{
    auto sim = CorridorSimulation();
    sim->Cells[3][2].Person = 1;  // rescued in generation 2
    ScriptedHost host;
    host.Fields[RunField::Generations] = "3";
    host.Fields[RunField::Crushed] = "10";
    RunController run(sim->State(), host);
    RecordingObserver observer(&host.Log);
    host.OnEvents = [&](int generation, int pass) {
        if (pass == 0)
            run.SetObserver(generation == 1 ? &observer : nullptr);
    };
    run.Press();
    EXPECT_EQ(observer.Generations, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(observer.Figures, (std::vector<Totals>{{1, 0, 10, 1}}));
    EXPECT_EQ(observer.Casualties, 1);
    EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "rescued 1,2"), host.Log.end());
    EXPECT_TRUE(observer.Ended.empty()) << "dropped before the end";
}

// Whatever is thrown out of a pause ends the run as a bad count does.
TEST(RunController, ErrorInAPauseEndsTheRun)
{
    CorridorRun r("10");
    auto& [sim, host, run, observer] = r;
    host.OnEvents = [&](int generation, int) {
        if (generation == 2)
            throw EFOpenError("Cannot open file x");
    };
    EXPECT_THROW(run.Press(), EFOpenError);
    EXPECT_EQ(host.Caption, "START");
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(observer.Ended, (std::vector<std::int32_t>{2}));
}

// The batch command's host: a run through it equals the same run taken
// generation by generation with the totals from 0.
TEST(HeadlessHost, ARunThroughItIsARunTakenGenerationByGeneration)
{
    auto sim = BusyBoard(21);
    auto ref = std::make_unique<Simulation>();
    CopyBoard(*sim, *ref);
    HeadlessHost host(9, 4242u);
    RunController run(sim->State(), host);
    run.SetPause(NoPause);
    run.Press();
    EXPECT_EQ(host.ButtonCaption(), "START");

    StartRun(*ref, TakeSnapshot(ref->Settings), 4242u);
    Totals totals;
    for (int g = 0; g < 9; ++g)
        RunGeneration(*ref, totals);
    EXPECT_TRUE(sim->Cells == ref->Cells);
    EXPECT_EQ(host.Figures(), totals);
    EXPECT_EQ(host.FieldText(RunField::Generations), "9");
    host.SetFieldText(RunField::Dead, "-12");
    EXPECT_EQ(host.FieldNumber(RunField::Dead), -12);
}

}  // namespace
}  // namespace flarvik
