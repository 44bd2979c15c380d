// The analysis menu and the chart window: the menu beside the window's own,
// the chart's points against the statistics fields, the saved start board
// and the command repeating the run in flarvik-batch, the speed control's
// pauses, and the saved pictures and figures.

#include "WindowFixture.h"

#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QValueAxis>

#include "AnalysisBoard.h"
#include "engine/RunController.h"
#include "support/ScriptedHost.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/RunSpeed.h"
#include "ui/movement/MovementMenu.h"

using flarvik::analysis::AnalysisMenu;
using flarvik::analysis::ChartWindow;

namespace {

// Drives the real window through its own fields and buttons, then compares the chart's record,
// curves, labels and saved files with what the run did. A run starts with a click on Button2,
// takes its length from Edit4 and is over when the click returns. The chart has to be opened
// before the run, because opening it sets the run's observer and closing it takes the observer
// away. Flush comes before the curves and labels are read, so that they have caught up with the
// record.
AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

// Goes through the menu action, as a user would, so the observer is set along with the window. The
// reference is to the menu's own window; the caller does not own it.
ChartWindow& OpenChart()
{
    Menu().ChartAction()->trigger();
    return Menu().Chart();
}

// Forwards to the observer already set and writes down the statistics
// fields as the run has just written them.
struct FieldsRecorder final : flarvik::RunObserver {
    flarvik::RunObserver* next = nullptr;
    QList<QStringList> fields;
    void RunStarted(const flarvik::CellGrid& c, const flarvik::Settings& s, const flarvik::MovementSetting& m,
                    std::uint32_t seed) override
    {
        next->RunStarted(c, s, m, seed);
    }
    void GenerationCounted(std::int32_t g, const flarvik::Totals& t, const flarvik::CellGrid& c,
                           const flarvik::Settings& s) override
    {
        fields.append({Form1->Edit1->text(), Form1->Edit2->text(), Form1->Edit3->text(), Form1->Edit5->text()});
        next->GenerationCounted(g, t, c, s);
    }
    void RunEnded(std::int32_t g) override { next->RunEnded(g); }
    void PersonCrushed(int i, int j) override { next->PersonCrushed(i, j); }
    void PersonDied(int i, int j) override { next->PersonDied(i, j); }
    void PersonRescued(int i, int j) override { next->PersonRescued(i, j); }
};

// Numbers become text in the order people, dead, crushed, rescued, to be compared directly with
// the lists FieldsRecorder keeps.
QStringList PointTexts(const flarvik::Totals& t)
{
    return {QString::number(t.People), QString::number(t.Dead), QString::number(t.Crushed),
            QString::number(t.Rescued)};
}

// Samples every third pixel each way and wants more than 100 that differ from the top left one, so
// a few stray dots do not pass for a chart. A 300 x 200 picture gives 100 x 67 = 6700 samples. An
// image that failed to load has no rows to sample and gives false.
bool NotBlank(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                ++differing;
    return differing > 100;
}

}  // namespace

class ChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        // Must come before the forms are destroyed, since Menu() finds the chart through Form1.
        Menu().Chart().close();
        DestroyApplicationForms();
    }
    void init()
    {
        ResetWindow();
        // Also takes away an observer left by the previous test, so each test starts with an
        // unwatched run.
        Menu().Chart().close();
    }

    // The window's menu bar keeps its three entries; "Analiza" follows them
    // with a mnemonic of its own.
    void menuBesideTheWindowsOwn()
    {
        QCOMPARE(Form1->menuBar()->actions().size(), 3);
        QCOMPARE(Form1->menuBar()->cornerWidget(Qt::TopRightCorner)->objectName(), QString("AnalysisMenuBar"));
        QCOMPARE(Menu().Menu()->title(), QString("&Analiza"));
        QStringList items;
        for (QAction* a : Menu().Menu()->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"&Wykres przebiegu", "&Badanie planszy...",
                                     QString::fromUtf8("&Szukaj ulepszeń planu..."), "&Mapa"}));
        for (const char* taken : {"&Plik", "&Konfiguracja", "&O programie"})
            QVERIFY(QKeySequence::mnemonic(QString(taken)) != QKeySequence::mnemonic(Menu().Menu()->title()));
        QCOMPARE(Form1->RunControl().Observer(), nullptr);
    }

    void pointsAreTheFieldsAfterEachGeneration()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        QVERIFY(chart.isVisible());
        Form1->Edit2->setText("7");  // running totals go on from what the fields hold
        Form1->Edit4->setText("12");
        FieldsRecorder recorder;
        // The recorder is put in front of the chart's observer, which exists only because the
        // chart is already open.
        recorder.next = Form1->RunControl().Observer();
        QVERIFY(recorder.next != nullptr);
        Form1->RunControl().SetObserver(&recorder);
        Form1->Button2->click();
        // The recorder lives on this function's stack, so the chart's observer goes back before
        // the next run and before the recorder is gone.
        Form1->RunControl().SetObserver(recorder.next);
        chart.Flush();

        // Points hold the running totals shown in the fields, not counts from the run's start:
        // with 7 in Edit2, the dead are counted on from 7.
        const auto& points = chart.Record().Points();
        QCOMPARE(int(points.size()), 12);
        QCOMPARE(recorder.fields.size(), 12);
        for (int g = 0; g < 12; ++g)
            QCOMPARE(PointTexts(points[std::size_t(g)]), recorder.fields[g]);
        // Series 1 is the curve of the dead, as the check of its last value shows.
        const auto* series = static_cast<QLineSeries*>(chart.ChartView()->chart()->series().at(1));
        QCOMPARE(series->count(), 12);
        QCOMPARE(series->at(11).y(), double(points[11].Dead));
        QCOMPARE(chart.Record().Runs().size(), std::size_t(1));
        QCOMPARE(chart.SeedLabel()->text(), QString("Ziarno ostatniego przebiegu: %1").arg(Form1->RunControl().Seed()));

        // A second run goes on along the same chart; the button that zeroes
        // the statistics starts it afresh.
        Form1->Edit4->setText("3");
        Form1->Button2->click();
        chart.Flush();
        QCOMPARE(chart.Record().Points().size(), std::size_t(15));
        // The first run filled points 0 to 11, so the second starts at index 12 and ends the
        // record at 12 + 3 = 15 points.
        QCOMPARE(chart.Record().Runs().back().FirstPoint, std::size_t(12));
        Form1->Button1->click();
        QCOMPARE(chart.Record().Points().size(), std::size_t(0));
        // No Flush comes before this check: zeroing has to empty the curve at once.
        QCOMPARE(series->count(), 0);
    }

    // With the classic model and with another one, chosen in the movement
    // menu: the command names the model and the parameters it was run with.
    void savedStartAndCommandRepeatTheRun_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("options");
        QTest::newRow("classic") << "classic"
                                 << "";
        QTest::newRow("extended") << "extended"
                                  << " --model extended --friction 0.6";
    }
    void savedStartAndCommandRepeatTheRun()
    {
        QFETCH(QString, model);
        QFETCH(QString, options);
        flarvik::MovementSetting movement{flarvik::FindMovementModel(model.toStdString()), {}};
        movement.Parameters.Extended.Friction = 0.6;
        auto& movementMenu = *flarvik::movement::MovementMenu::Of(*Form1);
        QVERIFY(movementMenu.Choose(movement));
        BuildAnalysisBoard();
        Form1->GroupEffect = true;
        Form1->BurnsToDeath = 2;
        Form1->FireBirthMin = 2;
        ChartWindow& chart = OpenChart();
        Form1->Edit4->setText("15");
        Form1->Button2->click();
        movementMenu.Choose({});
        chart.Flush();

        QTemporaryDir dir;
        const QString board = dir.filePath("start board.txt");
        QVERIFY(chart.SaveStartBoard(board));
        const QString command = chart.CommandField()->text();
        QVERIFY(command.startsWith("flarvik-batch '" + board + "' -g 15 -s "));
        QVERIFY(command.contains("--group"));
        QVERIFY2(command.endsWith(options), qPrintable(command));
        QVERIFY(chart.NoteLabel()->text().indexOf("poparzeni") < 0);

        // The command as a shell runs it, with flarvik-batch on the path.
        QProcess batch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", QFileInfo(FLARVIK_BATCH_PATH).absolutePath() + ":" + env.value("PATH"));
        batch.setProcessEnvironment(env);
        batch.start("sh", {"-c", command});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const QStringList rows = QString::fromLatin1(batch.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 16);
        QCOMPARE(rows[0], QString("generation,people,dead,crushed,rescued"));
        const auto& points = chart.Record().Points();
        const flarvik::Totals start = chart.Record().Runs().back().AtStart;
        for (int g = 1; g <= 15; ++g) {
            const flarvik::Totals& t = points[std::size_t(g - 1)];
            QCOMPARE(rows[g], QString("%1,%2,%3,%4,%5")
                                  .arg(g)
                                  .arg(t.People)
                                  .arg(t.Dead - start.Dead)
                                  .arg(t.Crushed - start.Crushed)
                                  .arg(t.Rescued - start.Rescued));
        }

        // The figures file has the run and its seed, then flarvik-batch's
        // columns: after them, each run's rows are the output of its command.
        QVERIFY(chart.SaveFigures(dir.filePath("figures.csv")));
        QFile csv(dir.filePath("figures.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QStringList saved = QString::fromLatin1(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(saved.value(0), QString("run,seed,") + rows[0]);
        const QString prefix = QString("1,%1,").arg(chart.Record().Runs().back().Seed);
        for (int g = 1; g < saved.size(); ++g) {
            QVERIFY(saved[g].startsWith(prefix));
            saved[g].remove(0, prefix.size());
        }
        saved[0] = rows[0];
        QCOMPARE(saved, rows);
    }

    void burnsAtStartAreToldOf()
    {
        BuildAnalysisBoard();
        // Set before the run, because the note is about the board at the start. The test above,
        // whose people are all 1, expects no such note.
        Cells[5][5].Person = 3;
        ChartWindow& chart = OpenChart();
        Form1->Edit4->setText("1");
        Form1->Button2->click();
        chart.Flush();
        QVERIFY(chart.NoteLabel()->text().contains("poparzeni"));
    }

    // The control opens at the window's pause: nine passes of events, each
    // followed by a 10 ms sleep, and a repaint after every generation.
    void defaultSpeedKeepsThePause()
    {
        ChartWindow& chart = OpenChart();
        QCOMPARE(chart.SpeedBox()->currentIndex(), 0);
        QVERIFY(Form1->RunControl().Pause() == flarvik::PausePlan{});

        flarvik::test::ScriptedHost host;
        host.Fields.insert_or_assign(flarvik::RunField::Generations, std::string("3"));
        BuildAnalysisBoard();
        flarvik::MoveState move;
        flarvik::RandomSource random;
        flarvik::ChosenMovement movement({move, random});
        bool stop = false;
        flarvik::RunController run({*Form1, Cells, NextCells, ExitDistance, movement, stop}, host);
        run.SetPause(Form1->RunControl().Pause());
        run.Press();
        QCOMPARE(int(std::count(host.Log.begin(), host.Log.end(), "events")), 27);
        QCOMPARE(host.Sleeps, std::vector<unsigned>(27, 10));
        QCOMPARE(host.Repaints, 3);

        // Faster speeds take fewer passes; the fastest repaints every tenth
        // generation. The choice stays for the following runs.
        chart.SpeedBox()->setCurrentIndex(1);
        QVERIFY(Form1->RunControl().Pause() == flarvik::PausePlan({3, 10, 1}));
        chart.SpeedBox()->setCurrentIndex(3);
        QVERIFY(Form1->RunControl().Pause() == flarvik::PausePlan({1, 0, 10}));
        chart.close();
        QVERIFY(Form1->RunControl().Pause() == flarvik::PausePlan({1, 0, 10}));
        QCOMPARE(OpenChart().SpeedBox()->currentIndex(), 3);
        chart.SpeedBox()->setCurrentIndex(0);
        QVERIFY(Form1->RunControl().Pause() == flarvik::PausePlan{});
    }

    // Closing the window stops the watching: the run has no observer then.
    void closedChartWatchesNothing()
    {
        ChartWindow& chart = OpenChart();
        QCOMPARE(Form1->RunControl().Observer() != nullptr, true);
        chart.close();
        QCOMPARE(Form1->RunControl().Observer(), nullptr);
    }

    // Runs of the extended model are drawn against their time in seconds;
    // a classic run after them takes the axis back to generations.
    void timeAxisInSecondsWithAScale()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        chart.Clear();
        auto& movement = *flarvik::movement::MovementMenu::Of(*Form1);
        const flarvik::MovementSetting extended{flarvik::FindMovementModel("extended"), {}};
        QVERIFY(movement.Choose(extended));
        Form1->RunControl().SetPause({1, 0, 1});
        Form1->Edit4->setText("10");
        Form1->Button2->click();
        chart.Flush();
        const double step = extended.Model->StepTime(extended.Parameters);
        QCOMPARE(chart.TimeScale(), step);
        auto* axis = static_cast<QValueAxis*>(chart.ChartView()->chart()->axes(Qt::Horizontal).first());
        QCOMPARE(axis->titleText(), QString("czas [s]"));
        const auto* series = static_cast<QLineSeries*>(chart.ChartView()->chart()->series().at(0));
        QCOMPARE(series->at(series->count() - 1).x(), 10 * step);
        QVERIFY(movement.Choose({}));
        Form1->Button2->click();
        chart.Flush();
        QCOMPARE(chart.TimeScale(), 1.0);
        QCOMPARE(axis->titleText(), QString("pokolenie"));
        QCOMPARE(series->at(series->count() - 1).x(), 20.0);
        Form1->RunControl().SetPause({});
        chart.close();
    }

    // Large letters for a class: the legend takes the short names, which
    // stay apart at the window's own size, and the marks of the runs' starts
    // leave their room to the ticks.
    void largeLettersKeepTheNamesApart()
    {
        ChartWindow& chart = OpenChart();
        chart.SetLargeFonts(true);
        QStringList names;
        for (QAbstractSeries* series : chart.ChartView()->chart()->series().mid(0, 4))
            names << series->name();
        QCOMPARE(names, QStringList({"Na planszy", "Zmarli w pożarze", "Zmiażdżeni", "Uratowani"}));
        QVERIFY(!chart.ChartView()->chart()->axes(Qt::Horizontal).last()->isVisible());
        chart.SetLargeFonts(false);
        QCOMPARE(chart.ChartView()->chart()->series().first()->name(), QString("Liczba ludzi na planszy"));
        QVERIFY(chart.ChartView()->chart()->axes(Qt::Horizontal).last()->isVisible());
        chart.close();
    }

    void chartSavedAsPngAndSvg()
    {
        BuildAnalysisBoard();
        ChartWindow& chart = OpenChart();
        Form1->Edit4->setText("10");
        Form1->Button2->click();
        QTemporaryDir dir;
        // The ending of the file name picks the format; the same call writes the SVG below.
        QVERIFY(chart.SaveChart(dir.filePath("chart.png")));
        const QImage png(dir.filePath("chart.png"));
        QCOMPARE(png.size(), chart.ChartView()->size());
        QVERIFY(NotBlank(png));
        QVERIFY(chart.SaveChart(dir.filePath("chart.svg")));
        QFile svg(dir.filePath("chart.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        // Missing folders are not created: the save fails and says so by returning false.
        QVERIFY(!chart.SaveChart(dir.filePath("no/such/folder/chart.png")));
    }
};

// Supplies main and the application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ChartWindowTest)
#include "ChartWindowTest.moc"
