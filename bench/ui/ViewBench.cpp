// The window at its fastest and with the chart through a long run. Run:
// bench/ui/analysis_bench --benchmark_filter=Fastest (offscreen by default).
//  - BM_FastestSpeedSchool: generations per second of a run behind START on
//    the school board at the fastest "Tempo przebiegu" (one pass of events,
//    no sleep, the board drawn every tenth generation), chart closed and open.
//  - BM_ChartAnswersInLongRun: a run of many generations with the chart open
//    at the fastest speed; a timer due every 50 ms records how late the
//    window answers it: the worst delay over the run and over its last
//    tenth (counters worst_ms, late_worst_ms), and the chart's points.

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLineSeries>
#include <QChartView>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "engine/RunController.h"
#include "files/BoardFile.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/RunSpeed.h"

namespace {

using flarvik::analysis::AnalysisMenu;

void LoadSchool()
{
    flarvik::BoardText text;
    flarvik::ReadRegularBoardFile(FLARVIK_EXAMPLES "/school-wing.txt", text);
    Form1->SetBoardSize(text.cols, text.rows);
    flarvik::PlaceBoardText(text, Cells);
    Form1->StringGrid1->Refresh();
}

AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

void BM_FastestSpeedSchool(benchmark::State& state)
{
    constexpr int Generations = 2000;
    LoadSchool();
    static flarvik::CellGrid start;
    start = Cells;
    if (state.range(0) != 0)
        Menu().ChartAction()->trigger();
    flarvik::RunController& run = Form1->RunControl();
    const flarvik::PausePlan before = run.Pause();
    run.SetPause(flarvik::analysis::RunSpeeds[3].Plan);
    Form1->Edit4->setText(QString::number(Generations));
    double seconds = 0;
    for (auto _ : state) {
        Cells = start;
        Form1->Button1->click();
        const auto begin = std::chrono::steady_clock::now();
        Form1->Button2->click();
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count() / Generations);
    }
    state.counters["generations_per_s"] = double(Generations) * double(state.iterations()) / seconds;
    run.SetPause(before);
    Menu().Chart().close();
    QApplication::processEvents();
}
BENCHMARK(BM_FastestSpeedSchool)->ArgName("chart_open")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_ChartAnswersInLongRun(benchmark::State& state)
{
    const int generations = static_cast<int>(state.range(0));
    LoadSchool();
    static flarvik::CellGrid start;
    start = Cells;
    Menu().ChartAction()->trigger();
    flarvik::RunController& run = Form1->RunControl();
    const flarvik::PausePlan before = run.Pause();
    run.SetPause(flarvik::analysis::RunSpeeds[3].Plan);
    double worst = 0;
    double lateWorst = 0;
    for (auto _ : state) {
        Cells = start;
        Form1->Button1->click();
        Form1->Edit4->setText(QString::number(generations));
        QElapsedTimer clock;
        qint64 due = 50;
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double late = double(clock.elapsed() - due);
            worst = std::max(worst, late);
            if (run.LastGeneration() > generations * 9 / 10)
                lateWorst = std::max(lateWorst, late);
            due = clock.elapsed() + 50;
        });
        clock.start();
        tick.start();
        Form1->Button2->click();
        tick.stop();
    }
    state.counters["worst_ms"] = worst;
    state.counters["late_worst_ms"] = lateWorst;
    Menu().Chart().Flush();
    const auto* series = static_cast<QLineSeries*>(Menu().Chart().ChartView()->chart()->series().at(0));
    state.counters["points"] = series->count();
    run.SetPause(before);
    Menu().Chart().close();
    QApplication::processEvents();
}
BENCHMARK(BM_ChartAnswersInLongRun)->ArgName("generations")->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
