// Window benchmarks. Run: bench/ui/window_bench (offscreen by default).

#include <chrono>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "board/Cell.h"
#include "engine/RunController.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

namespace {

const char* ProbePath = FLARVIK_STARTUP_PROBE;

// A 100 x 100 board: walls, fire and people scattered by a fixed rule, a
// few exits on the frame.
void BuildBusyBoard()
{
    Form1->SpanCols = 102;
    Form1->SpanRows = 102;
    Form1->StringGrid1->SetColCount(100);
    Form1->StringGrid1->SetRowCount(100);
    Form1->Nowaplansza1Click();
    for (int i = 2; i <= 99; ++i)
        for (int j = 2; j <= 99; ++j) {
            const int k = (i * 31 + j * 17) % 23;
            Cells[i][j].Wall = k == 0 ? flarvik::WallSolid : flarvik::WallNone;
            Cells[i][j].Fire = k == 1 || k == 2 ? 1 : 0;
            Cells[i][j].Person = k >= 5 && k <= 8 ? 1 : 0;
        }
    for (int j = 10; j <= 90; j += 20)
        Cells[1][j].Wall = flarvik::WallNone;
}

// Either the window of the design size (part of the board shown) or one
// large enough to show all of it.
void SizeWindow(bool wholeBoard)
{
    if (wholeBoard)
        Form1->resize(100 * 9 + 30, 100 * 9 + 30 + 222 + 30);
    else
        Form1->resize(454, 693);
    QApplication::processEvents();
}

void BM_RefreshBoard100(benchmark::State& state)
{
    SizeWindow(state.range(0) != 0);
    BuildBusyBoard();
    for (auto _ : state)
        Form1->StringGrid1->Refresh();
    state.counters["cells_shown"] =
        double(std::min(100, Form1->StringGrid1->viewport()->width() / 9 + 1)) *
        std::min(100, Form1->StringGrid1->viewport()->height() / 9 + 1);
}
BENCHMARK(BM_RefreshBoard100)->ArgName("whole_board_shown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GenerationInWindow100(benchmark::State& state)
{
    SizeWindow(state.range(0) != 0);
    BuildBusyBoard();
    static flarvik::CellGrid start;
    start = Cells;
    // A run of no generations computes the field and seeds the source; then
    // generation after generation of it, each counted, shown and drawn, with
    // no pause.
    Form1->Edit4->setText("0");
    Form1->Button2->click();
    flarvik::RunController& run = Form1->RunControl();
    const flarvik::PausePlan windowPause = run.Pause();
    run.SetPause({0, 0, 1});
    int generations = 0;
    for (auto _ : state) {
        if (++generations == 20) {
            state.PauseTiming();
            Cells = start;
            generations = 0;
            state.ResumeTiming();
        }
        run.ContinueRun(0, 1);
    }
    run.SetPause(windowPause);
}
BENCHMARK(BM_GenerationInWindow100)->ArgName("whole_board_shown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Start-up to the first painted window, process start included: the probe
// program is started afresh for every iteration and ends right after its
// first paint. The program's windows against an empty main window.
void RunProbe(benchmark::State& state, const char* mode)
{
    const std::string probe = ProbePath;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execl(probe.c_str(), probe.c_str(), mode, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up probe failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}

void BM_StartupToFirstPaint(benchmark::State& state) { RunProbe(state, "window"); }
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_EmptyMainWindowToFirstPaint(benchmark::State& state) { RunProbe(state, "empty"); }
BENCHMARK(BM_EmptyMainWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OneLabelMainWindowToFirstPaint(benchmark::State& state) { RunProbe(state, "label"); }
BENCHMARK(BM_OneLabelMainWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
