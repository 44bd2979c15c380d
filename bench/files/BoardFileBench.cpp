// Loading and saving a full 100 x 100 board file.

#include <benchmark/benchmark.h>

#include <memory>

#include "board/Settings.h"
#include "files/BenchBoard.h"
#include "files/BoardFile.h"
#include "files/TempDir.h"

namespace flarvik {
namespace {

// The benchmarks below allocate this on the heap, so both grids stay off the stack.
struct Board {
    Settings settings{};
    CellGrid cells{};
    CellGrid next{};
};

void BM_LoadBoardFile(benchmark::State& state)
{
    testing::TempDir dir;
    const std::string path = dir.File("large.txt");
    // Written once before the loop, so the timing covers loading but not creating the file.
    testing::WriteBytes(path, bench::LargeBoardText());
    auto board = std::make_unique<Board>();
    SetDefaultSettings(board->settings);
    for (auto _ : state) {
        // Each iteration loads into the same board, so from the second on it overwrites cells
        // already filled from the same file.
        LoadBoardFile(path, board->cells, board->next, board->settings);
        benchmark::DoNotOptimize(board->cells[50][50]);
    }
}
BENCHMARK(BM_LoadBoardFile)->Unit(benchmark::kMicrosecond);

// The whole save: text, temporary file, flush to the disk, rename.
void BM_SaveBoardFile(benchmark::State& state)
{
    testing::TempDir dir;
    const std::string path = dir.File("large.txt");
    testing::WriteBytes(path, bench::LargeBoardText());
    auto board = std::make_unique<Board>();
    // This untimed load supplies both the cells and the spans that the save takes.
    LoadBoardFile(path, board->cells, board->next, board->settings);
    for (auto _ : state) {
        // The target is the file just loaded, so every iteration, the first included, replaces an
        // existing file.
        SaveBoardFile(path, board->cells, board->settings.SpanCols, board->settings.SpanRows);
    }
}
BENCHMARK(BM_SaveBoardFile)->Unit(benchmark::kMicrosecond);

// The text alone, without the file system.
void BM_FormatBoardText(benchmark::State& state)
{
    BoardText text;
    ParseBoardText(bench::LargeBoardText(), "large.txt", text);
    auto board = std::make_unique<Board>();
    ApplyBoardText(text, board->cells, board->next, board->settings);
    for (auto _ : state) {
        // Handing over the result keeps the formatting from being optimised away; destroying it is
        // timed too.
        benchmark::DoNotOptimize(FormatBoardText(board->cells, board->settings.SpanCols, board->settings.SpanRows));
    }
}
BENCHMARK(BM_FormatBoardText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flarvik
