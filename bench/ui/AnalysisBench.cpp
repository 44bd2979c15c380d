// The analysis menu's cost to the window. Run: bench/ui/analysis_bench
// (offscreen by default).
//  - BM_RunPeriod: the period of a generation of a run behind START with the
//    window's own pause (nine passes of events and 10 ms sleeps), with the
//    chart window closed (chart_open:0) and open (chart_open:1).
//  - BM_StudyWindowAgainstBatch: a study of 1,000 runs of 100 generations on
//    the 100 x 100 open floor with every core, in the window's study dialog
//    (from the start to the result in the window) and by flarvik-batch --out
//    on the same board, settings and seeds, in turns.
//  - BM_ClickDuringStudy: how long a click on a button of the main window
//    waits for its handler while such a study runs (counters: mean and
//    worst in milliseconds).

#include <chrono>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "core/BoardsForBench.h"
#include "engine/RunController.h"
#include "files/BoardFile.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/StudyDialog.h"

namespace {

using flarvik::analysis::AnalysisMenu;

// The open floor of the core benchmarks as the window's board.
void LoadOpenFloor()
{
    const auto sim = flarvik::bench::OpenFloor(7);
    Form1->SetBoardSize(100, 100);
    Cells = sim->Cells;
    NextCells = sim->NextCells;
    Form1->StringGrid1->Refresh();
}

AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

void BM_RunPeriod(benchmark::State& state)
{
    constexpr int Generations = 20;
    LoadOpenFloor();
    static flarvik::CellGrid start;
    start = Cells;
    if (state.range(0) != 0)
        Menu().ChartAction()->trigger();
    Form1->Edit4->setText(QString::number(Generations));
    for (auto _ : state) {
        Cells = start;
        Form1->Button1->click();
        const auto begin = std::chrono::steady_clock::now();
        Form1->Button2->click();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count() / Generations);
    }
    Menu().Chart().close();
    QApplication::processEvents();
}
BENCHMARK(BM_RunPeriod)->ArgName("chart_open")->Arg(0)->Arg(1)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

constexpr int StudyRuns = 1000;
constexpr int StudyGenerations = 100;

flarvik::analysis::StudyDialog& PreparedStudy()
{
    LoadOpenFloor();
    Menu().StudyAction()->trigger();
    auto& dialog = Menu().Study();
    dialog.RunsBox()->setValue(StudyRuns);
    dialog.GenerationsBox()->setValue(StudyGenerations);
    dialog.SeedField()->setText("1");
    return dialog;
}

// The event loop as the program runs it, sleeping until an event comes, for
// up to `ms` milliseconds.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void WaitWhileRunning(flarvik::analysis::StudyDialog& dialog)
{
    while (dialog.Running())
        RunEventLoop(5);
}

// The window's study and flarvik-batch's in turns, so that a change in the
// machine's load meets both: the time of the pair, and counters for each
// side (window_ms, batch_ms, their ratio) and for drawing the charts after
// the result (charts_ms).
void BM_StudyWindowAgainstBatch(benchmark::State& state)
{
    auto& dialog = PreparedStudy();
    QTemporaryDir dir;
    const QString board = dir.filePath("board.txt");
    flarvik::SaveBoardFile(board.toStdString(), Cells, Form1->SpanCols, Form1->SpanRows);
    // The window's study ends when its result reaches the window (the table
    // is filled then); the charts are drawn after it.
    auto shownResult = dialog.OnResult;
    std::chrono::steady_clock::time_point resultAt;
    dialog.OnResult = [&](std::shared_ptr<const flarvik::Study> study) {
        resultAt = std::chrono::steady_clock::now();
        shownResult(std::move(study));
    };
    using Ms = std::chrono::duration<double, std::milli>;
    double window = 0;
    double batch = 0;
    double drawing = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        dialog.Start();
        WaitWhileRunning(dialog);
        window += Ms(resultAt - begin).count();
        while (dialog.PictureCount() == 0)
            RunEventLoop(5);
        drawing += Ms(std::chrono::steady_clock::now() - resultAt).count();

        const auto batchBegin = std::chrono::steady_clock::now();
        QProcess process;
        QStringList args = dialog.Command().mid(1);
        args[0] = board;
        args << "--force" << "--out" << dir.filePath("out");  // the same folder every iteration
        process.start(FLARVIK_BATCH_PATH, args);
        process.waitForFinished(-1);
        if (process.exitCode() != 0)
            state.SkipWithError("flarvik-batch failed");
        batch += Ms(std::chrono::steady_clock::now() - batchBegin).count();
        state.SetIterationTime(Ms(std::chrono::steady_clock::now() - begin).count() / 1000);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["window_ms"] = window / n;
    state.counters["batch_ms"] = batch / n;
    state.counters["window_over_batch"] = window / batch;
    state.counters["charts_ms"] = drawing / n;
    dialog.OnResult = shownResult;
    dialog.close();
}
BENCHMARK(BM_StudyWindowAgainstBatch)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ClickDuringStudy(benchmark::State& state)
{
    auto& dialog = PreparedStudy();
    dialog.RunsBox()->setValue(StudyRuns * 100);
    double total = 0;
    double worst = 0;
    int clicks = 0;
    QElapsedTimer sent;
    bool handled = false;
    const auto connection = QObject::connect(Form1->Button1, &QPushButton::clicked, [&] { handled = true; });
    dialog.Start();
    for (auto _ : state) {
        // A click as the window system delivers it, then the event loop as
        // the program runs it.
        const QPoint at = Form1->Button1->rect().center();
        handled = false;
        sent.start();
        QApplication::postEvent(Form1->Button1, new QMouseEvent(QEvent::MouseButtonPress, at, Form1->Button1->mapToGlobal(at),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(Form1->Button1, new QMouseEvent(QEvent::MouseButtonRelease, at, Form1->Button1->mapToGlobal(at),
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        while (!handled)
            QApplication::processEvents(QEventLoop::AllEvents);
        const double ms = static_cast<double>(sent.nsecsElapsed()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
        ++clicks;
        state.SetIterationTime(ms / 1000);
        // The loop idles between clicks as the window does.
        RunEventLoop(50);
    }
    if (!dialog.Running())
        state.SkipWithError("the study ended before the clicks did");
    dialog.Cancel();
    WaitWhileRunning(dialog);
    QObject::disconnect(connection);
    state.counters["mean_ms"] = total / clicks;
    state.counters["worst_ms"] = worst;
    dialog.close();
}
BENCHMARK(BM_ClickDuringStudy)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
