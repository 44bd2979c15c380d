// Timings of one generation and its phases on the two benchmark boards, and
// of the exit-distance field by breadth-first search and by the plain
// layered relaxation.
//
// Every timed iteration restores a saved state first. The iterations cycle
// through several boards of the same kind, placed from different seeds, so
// that the branch predictor cannot learn one board by heart; BM_Restore
// times the restoring alone, to be subtracted from the others.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoardsForBench.h"
#include "board/ExitDistance.h"
#include "engine/CasualtyCount.h"
#include "engine/CellFigures.h"
#include "engine/HeadlessHost.h"
#include "engine/RunController.h"
#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "support/LayeredRelaxation.h"
#include "support/PlainGeneration.h"

namespace flarvik::bench {
namespace {

constexpr int kVariants = 8;

// Argument 0: open floor (a); 1: serpentine (b); 2 and 3: the same with
// the group effect off.
SimulationPtr MakeBoard(const benchmark::State& state, std::uint32_t seed)
{
    return state.range(0) % 2 == 0 ? OpenFloor(seed) : Serpentine(seed);
}

std::string BoardName(const benchmark::State& state)
{
    std::string name = state.range(0) % 2 == 0 ? "open floor" : "serpentine";
    return state.range(0) < 2 ? name : name + ", no group effect";
}

// The boards to cycle through, each after `prepare` has run on it.
template <typename Prepare>
std::vector<std::unique_ptr<SavedState>> SavedBoards(const benchmark::State& state,
                                                     Simulation& sim, Prepare prepare)
{
    std::vector<std::unique_ptr<SavedState>> saved;
    for (int v = 0; v < kVariants; ++v) {
        auto board = MakeBoard(state, 1000u + static_cast<std::uint32_t>(v));
        prepare(*board);
        saved.push_back(std::make_unique<SavedState>(*board));
    }
    // The field and snapshot of every variant are those of the first board's
    // kind; the walls are the same for all variants of a kind.
    auto first = MakeBoard(state, 1000u);
    sim.ExitDistance = first->ExitDistance;
    sim.Settings = first->Settings;
    RunSnapshot snapshot = first->Snapshot;
    if (state.range(0) >= 2)
        snapshot.GroupEffect = false;
    StartRun(sim, snapshot, 1u);
    return saved;
}

void NoPreparation(Simulation&) {}

void BM_Restore(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, NoPreparation);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        benchmark::DoNotOptimize(sim->Cells[50][50]);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_AdvanceFire(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, NoPreparation);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        AdvanceFire(sim->Cells, sim->NextCells, GenerationInputOf(*sim));
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_MoveEvacuees(benchmark::State& state)
{
    auto sim = NewSimulation();
    // Movement starts where the fire phase leaves the board.
    const auto saved = SavedBoards(state, *sim, [](Simulation& board) {
        AdvanceFire(board.Cells, board.NextCells, GenerationInputOf(board));
    });
    const GenerationInput in = GenerationInputOf(*sim);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        std::int32_t crushed = 0;
        MoveEvacuees(sim->Cells, sim->NextCells, sim->ExitDistance, sim->Move, sim->Random,
                     in, crushed);
        benchmark::DoNotOptimize(crushed);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_CountCasualties(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, [](Simulation& board) {
        std::int32_t crushed = 0;
        AdvanceFire(board.Cells, board.NextCells, GenerationInputOf(board));
        MoveEvacuees(board.Cells, board.NextCells, board.ExitDistance, board.Move, board.Random,
                     GenerationInputOf(board), crushed);
    });
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        std::int32_t people = 0;
        std::int32_t dead = 0;
        std::int32_t rescued = 0;
        CountCasualties(sim->Cells, GenerationInputOf(*sim), people, dead, rescued);
        benchmark::DoNotOptimize(people);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

// A sink that keeps nothing and asks for a study's cell figures.
class GatheringSink final : public CasualtySink {
public:
    GatheringSink()
        : occupancy_(static_cast<std::size_t>(GridCapacity) * FigureColumnBytes),
          ever_(2 * static_cast<std::size_t>(GridCapacity)),
          fresh_(static_cast<std::size_t>(GridCapacity) * FigureColumnBytes + 1)
    {
        figures_.Cols = kSpan - 2;
        figures_.Rows = kSpan - 2;
        figures_.Occupancy = occupancy_.data();
        figures_.Ever = ever_.data();
        figures_.Fresh = fresh_.data();
    }
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}
    CellFigures* FiguresToGather() override
    {
        // Every generation the first of a run, as a restored board is.
        std::fill(ever_.begin(), ever_.end(), 0);
        figures_.FreshCount = 0;
        return &figures_;
    }

private:
    std::vector<std::uint8_t> occupancy_;
    std::vector<std::uint64_t> ever_;
    std::vector<FreshFire> fresh_;
    CellFigures figures_;
};

// The accounting with a study's cell figures gathered on the way.
void BM_CountGatheringFigures(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, [](Simulation& board) {
        std::int32_t crushed = 0;
        AdvanceFire(board.Cells, board.NextCells, GenerationInputOf(board));
        MoveEvacuees(board.Cells, board.NextCells, board.ExitDistance, board.Move, board.Random,
                     GenerationInputOf(board), crushed);
    });
    GatheringSink sink;
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        std::int32_t people = 0;
        std::int32_t dead = 0;
        std::int32_t rescued = 0;
        CountCasualties(sim->Cells, GenerationInputOf(*sim, &sink), people, dead, rescued);
        benchmark::DoNotOptimize(people);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

void BM_Generation(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, NoPreparation);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        Totals totals;
        RunGeneration(*sim, totals);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

// The plain cell-by-cell phases of tests/support on the same boards: the
// yardstick the library's phases are checked against.
void BM_PlainGeneration(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, NoPreparation);
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        const GenerationInput in = GenerationInputOf(*sim);
        Totals totals;
        test::PlainAdvanceFire(sim->Cells, sim->NextCells, in);
        test::PlainMoveEvacuees(sim->Cells, sim->NextCells, sim->ExitDistance, sim->Move, sim->Random, in,
                                totals.Crushed);
        test::PlainCountCasualties(sim->Cells, in, totals.People, totals.Dead, totals.Rescued);
        benchmark::DoNotOptimize(totals);
        benchmark::ClobberMemory();
    }
    state.SetLabel(BoardName(state));
}

// The same generation as a batch run takes it: through the run controller
// with a host that keeps the statistics in memory and does not pause. The
// difference to BM_Generation is what the controller costs per generation.
void BM_GenerationThroughController(benchmark::State& state)
{
    auto sim = NewSimulation();
    const auto saved = SavedBoards(state, *sim, NoPreparation);
    // A press with no generations takes the same snapshot and seed as the
    // other benchmarks' start.
    sim->Settings.BurnsToDeath = sim->Snapshot.BurnsToDeath;
    sim->Settings.ExitSeekPercent = sim->Snapshot.ExitSeekPercent;
    sim->Settings.GroupEffect = sim->Snapshot.GroupEffect;
    HeadlessHost host(0, 1u);
    RunController run(sim->State(), host);
    run.SetPause(NoPause);
    run.Press();
    int v = 0;
    for (auto _ : state) {
        saved[v++ % kVariants]->RestoreInto(*sim);
        run.ContinueRun(0, 1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(host.Figures());
    state.SetLabel(BoardName(state));
}

void BM_ExitDistanceSearch(benchmark::State& state)
{
    auto sim = Serpentine(1000u);
    for (auto _ : state) {
        ComputeExitDistance(sim->Cells, kSpan, kSpan, sim->ExitDistance);
        benchmark::ClobberMemory();
    }
    state.SetLabel("serpentine");
}

void BM_ExitDistanceLayeredRelaxation(benchmark::State& state)
{
    auto sim = Serpentine(1000u);
    for (auto _ : state) {
        test::LayeredRelaxation(sim->Cells, kSpan, kSpan, sim->ExitDistance);
        benchmark::ClobberMemory();
    }
    state.SetLabel("serpentine");
}

BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceFire)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveEvacuees)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountCasualties)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountGatheringFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generation)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGeneration)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerationThroughController)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDistanceSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExitDistanceLayeredRelaxation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flarvik::bench
