// Faults a user met in the analysis windows: a press on a map edited the
// board under it; the map's scale clashed with the board's colours and
// covered its first row; the chart's repeat command named another run's
// board and the generations run so far; its figures ran straight through
// the runs; its curves grew with every generation; the study dialog cut its
// table and charts at its opening size and hid what its numbers are.

#include "WindowFixture.h"

#include <cmath>

#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AnalysisBoard.h"
#include "engine/RunController.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/BoardMapOverlay.h"
#include "ui/analysis/ChartPoints.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/StudyDialog.h"

using flarvik::analysis::AnalysisMenu;
using flarvik::analysis::ChartWindow;
using flarvik::analysis::MapKind;
using flarvik::analysis::StudyDialog;

namespace {

AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

ChartWindow& OpenChart()
{
    Menu().ChartAction()->trigger();
    return Menu().Chart();
}

StudyDialog& RunStudy(int runs, int generations)
{
    Menu().StudyAction()->trigger();
    StudyDialog& dialog = Menu().Study();
    dialog.RunsBox()->setValue(runs);
    dialog.GenerationsBox()->setValue(generations);
    dialog.SeedField()->setText("5");
    if (!dialog.Start())
        return dialog;
    for (int k = 0; k < 3000 && dialog.Running(); ++k)
        QTest::qWait(20);
    return dialog;
}

// Calls `at` after the given generation of the next run, then goes on as
// the watcher that was set.
struct AtGeneration final : flarvik::RunObserver {
    flarvik::RunObserver* next = nullptr;
    std::int32_t when = 0;
    std::function<void()> at;
    void RunStarted(const flarvik::CellGrid& c, const flarvik::Settings& s, const flarvik::MovementSetting& m,
                    std::uint32_t seed) override
    {
        next->RunStarted(c, s, m, seed);
    }
    void GenerationCounted(std::int32_t g, const flarvik::Totals& t, const flarvik::CellGrid& c,
                           const flarvik::Settings& s) override
    {
        next->GenerationCounted(g, t, c, s);
        if (g == when)
            at();
    }
    void RunEnded(std::int32_t g) override { next->RunEnded(g); }
    void PersonCrushed(int i, int j) override { next->PersonCrushed(i, j); }
    void PersonDied(int i, int j) override { next->PersonDied(i, j); }
    void PersonRescued(int i, int j) override { next->PersonRescued(i, j); }
};

double Distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

double Lightness(const QColor& c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

void SaveShot(QWidget& widget, const char* name)
{
    const QByteArray dir = qgetenv("FLARVIK_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        widget.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString(name) + ".png"));
    }
}

}  // namespace

class AnalysisFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        Menu().ShowMap(MapKind::None);
        Menu().Chart().close();
        Menu().Study().close();
        DestroyApplicationForms();
    }
    void init()
    {
        ResetWindow();
        Menu().ShowMap(MapKind::None);
        Menu().Chart().close();
    }

    // A press on the board while a map is shown takes the map away and
    // edits nothing; the next press edits as always.
    void pressOnTheMapOnlyDismissesIt()
    {
        BuildAnalysisBoard();
        QVERIFY(RunStudy(20, 10).Result() != nullptr);
        Menu().ShowMap(MapKind::Occupancy);
        QCOMPARE(Menu().MapShown(), MapKind::Occupancy);
        const flarvik::Cell before = Cells[2][2];
        const QPoint cell = Form1->StringGrid1->CellRect(1, 1).center();
        QTest::mouseClick(Form1->StringGrid1->viewport(), Qt::RightButton, {}, cell);
        QCOMPARE(Menu().MapShown(), MapKind::None);
        QVERIFY(Cells[2][2] == before);
        QTest::mouseClick(Form1->StringGrid1->viewport(), Qt::RightButton, {}, cell);
        QVERIFY(!(Cells[2][2] == before));
    }

    // The scale stays clear of the board's five colours and its lightness
    // falls steadily from few to most, so it reads without telling hues apart.
    void scaleIsClearOfTheBoardColoursAndOrderedByLightness()
    {
        const QColor board[] = {Qt::red, Qt::blue, Qt::yellow};
        double last = 2;
        for (int v = 1; v <= 30; ++v) {
            const QColor c = flarvik::analysis::MapColour(v, 30);
            for (const QColor& b : board)
                QVERIFY2(Distance(c, b) > 100, qPrintable(c.name() + " near " + b.name()));
            // Never a grey or a white: the walls and the floor.
            QVERIFY2(c.hsvSaturationF() > 0.4, qPrintable(c.name()));
            QVERIFY2(Lightness(c) < last, qPrintable(c.name()));
            last = Lightness(c);
        }
    }

    // The legend stands outside the board view: no part of the view's cells
    // is covered, the frame and the first row included.
    void legendCoversNoCell()
    {
        BuildAnalysisBoard();
        QVERIFY(RunStudy(20, 10).Result() != nullptr);
        Menu().ShowMap(MapKind::Occupancy);
        QCoreApplication::processEvents();
        TStringGrid* view = Form1->StringGrid1;
        const QRect cells(view->mapTo(Form1, QPoint(0, 0)), view->size());
        int legends = 0;
        for (const QWidget* w : Form1->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->objectName() != "MapLegend")
                continue;
            ++legends;
            QVERIFY(!QRect(w->mapTo(Form1, QPoint(0, 0)), w->size()).intersects(cells));
        }
        QCOMPARE(legends, 1);
        // Nothing of the map's over the cells (the scale used to be a label there).
        for (const QWidget* w : view->findChildren<QWidget*>())
            QVERIFY(!w->isVisible() || (w->objectName() != "MapLegend" && w->objectName() != "MapScale"));
        SaveShot(*Form1, "map-with-legend");
    }

    // During a run of 60 the command says 60; after a second run it names
    // no file that holds the first run's start.
    void commandIsTheOneOfTheRunItDescribes()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        chart.SpeedBox()->setCurrentIndex(3);
        Form1->Edit4->setText("4");
        Form1->Button2->click();
        QTemporaryDir dir;
        const QString first = dir.filePath("first.txt");
        QVERIFY(chart.SaveStartBoard(first));
        QVERIFY(chart.CommandField()->text().contains(first));

        AtGeneration watch;
        watch.next = Form1->RunControl().Observer();
        watch.when = 5;
        QString during;
        watch.at = [&] {
            chart.Flush();
            during = chart.CommandField()->text();
        };
        Form1->RunControl().SetObserver(&watch);
        Form1->Edit4->setText("60");
        Form1->Button2->click();
        Form1->RunControl().SetObserver(watch.next);
        QVERIFY2(during.contains(" -g 60 "), qPrintable(during));
        QVERIFY(!during.contains(first));
        const QString after = chart.CommandField()->text();
        QVERIFY(after.contains(" -g 60 "));
        QVERIFY(!after.contains(first));
        chart.SpeedBox()->setCurrentIndex(0);
    }

    // The figures of two runs: each row says its run and seed, and counts
    // its generation and casualties from that run's start.
    void figuresSayTheirRunAndCountWithinIt()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        chart.SpeedBox()->setCurrentIndex(3);
        Form1->Edit4->setText("6");
        Form1->Button2->click();
        Form1->Edit4->setText("3");
        Form1->Button2->click();
        chart.SpeedBox()->setCurrentIndex(0);
        QTemporaryDir dir;
        QVERIFY(chart.SaveFigures(dir.filePath("f.csv")));
        QFile file(dir.filePath("f.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + 6 + 3);
        QCOMPARE(rows[0], QString("run,seed,generation,people,dead,crushed,rescued"));
        const auto& runs = chart.Record().Runs();
        const auto& points = chart.Record().Points();
        for (int k = 0; k < 9; ++k) {
            const int run = k < 6 ? 0 : 1;
            const auto& r = runs[std::size_t(run)];
            const flarvik::Totals& t = points[std::size_t(k)];
            QCOMPARE(rows[k + 1], QString("%1,%2,%3,%4,%5,%6,%7")
                                      .arg(run + 1)
                                      .arg(r.Seed)
                                      .arg(k < 6 ? k + 1 : k - 5)
                                      .arg(t.People)
                                      .arg(t.Dead - r.AtStart.Dead)
                                      .arg(t.Crushed - r.AtStart.Crushed)
                                      .arg(t.Rescued - r.AtStart.Rescued));
        }
    }

    // "Zeruj statystyki" during a run: the run's rows go on from there,
    // numbered within the run and counted from the zeroing.
    void zeroedDuringARunCountsFromTheZeroing()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        chart.SpeedBox()->setCurrentIndex(3);
        AtGeneration watch;
        watch.next = Form1->RunControl().Observer();
        watch.when = 4;
        watch.at = [] { Form1->Button1->click(); };
        Form1->RunControl().SetObserver(&watch);
        Form1->Edit4->setText("10");
        Form1->Button2->click();
        Form1->RunControl().SetObserver(watch.next);
        chart.SpeedBox()->setCurrentIndex(0);
        QTemporaryDir dir;
        QVERIFY(chart.SaveFigures(dir.filePath("f.csv")));
        QFile file(dir.filePath("f.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + 6);
        QVERIFY(rows[1].startsWith(QString("1,%1,5,").arg(chart.Record().Runs().back().Seed)));
        const QStringList last = rows.last().split(',');
        QCOMPARE(last[2], QString("10"));
        QCOMPARE(last.mid(3), QStringList({Form1->Edit1->text(), Form1->Edit2->text(), Form1->Edit3->text(),
                                           Form1->Edit5->text()}));
    }

    // However many values come, a curve keeps at most twice its buckets,
    // with the smallest and largest value of every stretch.
    void curvesKeepABoundedNumberOfPoints()
    {
        flarvik::analysis::ChartPoints curve(100);
        for (int x = 1; x <= 100000; ++x) {
            curve.Append(x == 77777 ? 1e6 : x == 31415 ? -5 : std::sin(x * 0.001));
            QVERIFY(curve.Points().size() <= 200 || x % 1000 != 0);
        }
        const QList<QPointF> points = curve.Points();
        QVERIFY(points.size() <= 200);
        QVERIFY(points.contains(QPointF(77777, 1e6)));
        QVERIFY(points.contains(QPointF(31415, -5)));
        for (qsizetype k = 1; k < points.size(); ++k)
            QVERIFY(points[k].x() > points[k - 1].x());

        // The chart window's curves through a long run.
        ChartWindow& chart = OpenChart();
        flarvik::Settings settings = *Form1;
        chart.RunStarted(Cells, settings, {}, 1);
        flarvik::Totals t;
        for (int g = 1; g <= 50000; ++g) {
            t.People = g % 97;
            chart.GenerationCounted(g, t, settings);
            if (g % 5000 == 0)
                chart.Flush();
        }
        chart.RunEnded();
        const auto* series = static_cast<QLineSeries*>(chart.ChartView()->chart()->series().at(0));
        QVERIFY2(series->count() <= 2000, qPrintable(QString::number(series->count())));
        QCOMPARE(chart.Curve(0).Count(), std::size_t(50000));
    }

    // At its opening size the dialog shows its whole table and whole
    // charts, each titled once, says what the bracketed figures are, lets
    // the threads be chosen and tells how far a short study went.
    void studyDialogReadsAtItsOpeningSize()
    {
        BuildAnalysisBoard();
        Menu().StudyAction()->trigger();
        StudyDialog& dialog = Menu().Study();
        QVERIFY(dialog.ThreadsBox() != nullptr);
        dialog.ThreadsBox()->setValue(2);
        QCOMPARE(dialog.ThreadsBox()->value(), 2);
        RunStudy(30, 15);
        QVERIFY(dialog.Result() != nullptr);
        QTRY_VERIFY(dialog.PictureCount() >= 3);
        QCoreApplication::processEvents();
        SaveShot(dialog, "study-dialog");

        QTableWidget* table = dialog.Table();
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(table->verticalScrollBar()->maximum(), 0);
        QVERIFY(dialog.IntervalNote()->isVisible());
        QVERIFY(dialog.IntervalNote()->text().contains("95 %"));
        QVERIFY(dialog.Table()->item(0, 2)->text().contains(',') || !dialog.Table()->item(0, 2)->text().contains('.'));
        QVERIFY2(dialog.Status()->text().contains("30 z 30"), qPrintable(dialog.Status()->text()));

        // Every chart as wide as its area at most, and no title beside it.
        int charts = 0;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->pixmap().isNull())
                continue;
            ++charts;
            QVERIFY(label->pixmap().width() <= label->parentWidget()->width());
        }
        QVERIFY(charts >= 3);
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            QVERIFY2(!label->text().startsWith("Rozkład w przebiegach"), qPrintable(label->text()));
        dialog.close();
    }
};

QTEST_MAIN(AnalysisFaultsTest)
#include "AnalysisFaultsTest.moc"
