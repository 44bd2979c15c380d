// The view menu: zoom keeps the cells square and the editing exact, the
// block painting gives the pixels of painting cell by cell at every size,
// a run pauses, steps and accepts edits while held, the traces mark where
// the casualties happened, the counter follows the run, and a replay runs
// the same generations again.

#include "WindowFixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include "../analysis/AnalysisBoard.h"
#include "engine/RunController.h"
#include "files/BoardFile.h"
#include "ui/CellColor.h"
#include "ui/Colors.h"
#include "ui/RunWatchers.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/view/BoardZoom.h"
#include "ui/view/RunPause.h"
#include "ui/view/RunTraces.h"
#include "ui/view/ViewMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/RunSpeed.h"
#include "ui/movement/MovementMenu.h"

#include <QLocale>
#include <map>
#include <vector>

using flarvik::view::ViewMenu;

namespace {

ViewMenu& Menu()
{
    return *ViewMenu::Of(*Form1);
}

TStringGrid* View()
{
    return Form1->StringGrid1;
}

QImage Shot()
{
    return View()->viewport()->grab().toImage();
}

// Runs `steps` one after another, each once the one before it returned
// true, polling every 10 ms from the event loop (also inside a run's pause).
void Script(std::vector<std::function<bool()>> steps)
{
    auto* timer = new QTimer(qApp);
    auto at = std::make_shared<std::size_t>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, at, steps] {
        while (*at < steps.size() && steps[*at]())
            ++*at;
        if (*at == steps.size())
            timer->deleteLater();
    });
    timer->start(10);
}

struct Casualties final : flarvik::RunObserver {
    std::map<std::pair<int, int>, flarvik::paint::Mark> last;
    void RunStarted(const flarvik::CellGrid&, const flarvik::Settings&, const flarvik::MovementSetting&,
                    std::uint32_t) override
    {
        last.clear();
    }
    void GenerationCounted(std::int32_t, const flarvik::Totals&, const flarvik::CellGrid&,
                           const flarvik::Settings&) override
    {
    }
    void RunEnded(std::int32_t) override {}
    void PersonCrushed(int i, int j) override { last[{i - 1, j - 1}] = flarvik::paint::Mark::Crushed; }
    void PersonDied(int i, int j) override { last[{i - 1, j - 1}] = flarvik::paint::Mark::Died; }
    void PersonRescued(int i, int j) override { last[{i - 1, j - 1}] = flarvik::paint::Mark::Rescued; }
};

// The last casualty of each cell up to each generation.
struct CasualtiesByGeneration final : flarvik::RunObserver {
    std::int32_t counted = 0;
    std::vector<std::map<std::pair<int, int>, flarvik::paint::Mark>> upTo{{}};
    void RunStarted(const flarvik::CellGrid&, const flarvik::Settings&, const flarvik::MovementSetting&,
                    std::uint32_t) override
    {
        counted = 0;
        upTo = {{}};
    }
    void GenerationCounted(std::int32_t g, const flarvik::Totals&, const flarvik::CellGrid&,
                           const flarvik::Settings&) override
    {
        counted = g;
        if (upTo.size() == static_cast<std::size_t>(g))  // nobody in generation g
            upTo.push_back(upTo.back());
    }
    void RunEnded(std::int32_t) override {}
    void Add(int i, int j, flarvik::paint::Mark mark)
    {
        if (upTo.size() == static_cast<std::size_t>(counted) + 1)
            upTo.push_back(upTo.back());
        upTo[static_cast<std::size_t>(counted) + 1][{i - 1, j - 1}] = mark;
    }
    void PersonCrushed(int i, int j) override { Add(i, j, flarvik::paint::Mark::Crushed); }
    void PersonDied(int i, int j) override { Add(i, j, flarvik::paint::Mark::Died); }
    void PersonRescued(int i, int j) override { Add(i, j, flarvik::paint::Mark::Rescued); }
};

void Fastest()
{
    Form1->RunControl().SetPause({1, 0, 1});
}

}  // namespace

class ViewMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init()
    {
        ResetWindow();
        Menu().ZoomResetAction()->trigger();
        Menu().PauseAction()->setChecked(false);
        Menu().TracesAction()->setChecked(false);
        Menu().CounterAction()->setChecked(false);
        Form1->RunControl().SetPause({});
    }

    // "Widok" sits in the corner bar beside "Analiza"; the window's own bar
    // keeps its three entries, and the cells open at the view's own size.
    void menuBesideAnalysisAndZoomOffAtStart()
    {
        QCOMPARE(Form1->menuBar()->actions().size(), 3);
        QMenuBar* corner = flarvik::analysis::AnalysisMenu::Of(*Form1)->CornerBar();
        QStringList titles;
        for (QAction* a : corner->actions())
            titles << a->text();
        QVERIFY(titles.contains("&Widok"));
        QVERIFY(titles.contains("&Analiza"));
        QCOMPARE(View()->CellPx(), TStringGrid::CellSize);
        QCOMPARE(View()->CellRect(1, 1), QRect(9, 9, 8, 8));
        // The menu's mnemonics differ from each other and from the bar's.
        QStringList keys;
        for (QAction* a : Menu().Menu()->actions())
            if (!a->isSeparator())
                keys << QKeySequence::mnemonic(a->text()).toString().toLower();
        QVERIFY(!keys.contains(QString()));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }

    // The presentation: full screen, the board fitted, the counter with the
    // statistics in large letters; and back.
    void presentationAndBack()
    {
        const QFont usual = Form1->font();
        Menu().PresentationAction()->setChecked(true);
        QCoreApplication::processEvents();
        QVERIFY(Form1->isFullScreen());
        QVERIFY(Menu().FitAction()->isChecked());
        QVERIFY(Menu().CounterLabel()->isVisible());
        QVERIFY(Menu().CounterLabel()->font().pointSizeF() >= 2 * usual.pointSizeF());
        QVERIFY(Menu().CounterLabel()->text().contains("uratowanych"));
        Menu().PresentationAction()->setChecked(false);
        QCoreApplication::processEvents();
        QVERIFY(!Form1->isFullScreen());
        QVERIFY(!Menu().CounterLabel()->isVisible());
        QCOMPARE(View()->CellPx(), TStringGrid::CellSize);
    }

    void zoomKeepsCellsSquareAndEditingExact()
    {
        Menu().ZoomInAction()->trigger();
        Menu().ZoomInAction()->trigger();
        QCoreApplication::processEvents();
        const int px = View()->CellPx();
        QVERIFY(px > TStringGrid::CellSize);
        const int col = View()->LeftCol() + 2;
        const int row = View()->TopRow() + 3;
        const QRect cell = View()->CellRect(col, row);
        QCOMPARE(cell.width(), px);
        QCOMPARE(cell.height(), px);
        // The press at the cell's last pixel and at its grid line hits it.
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, cell.bottomRight());
        QCOMPARE(int(Cells[col + 1][row + 1].Person), 1);
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, cell.bottomRight() + QPoint(1, 1));
        QCOMPARE(int(Cells[col + 1][row + 1].Person), 0);
        // One pixel further is the next cell.
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, cell.bottomRight() + QPoint(2, 2));
        QCOMPARE(int(Cells[col + 2][row + 2].Person), 1);

        // Ctrl with the wheel zooms; without Ctrl it does not.
        QWheelEvent up(QPointF(20, 20), View()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &up);
        QVERIFY(View()->CellPx() > px);
        QWheelEvent plain(QPointF(20, 20), View()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int before = View()->CellPx();
        QApplication::sendEvent(View()->viewport(), &plain);
        QCOMPARE(View()->CellPx(), before);
        Menu().ZoomResetAction()->trigger();
        QCOMPARE(View()->CellPx(), TStringGrid::CellSize);
    }

    // The school board fitted to the window fills it on one side at least.
    void fitFillsTheWindow()
    {
        flarvik::BoardText text;
        flarvik::ReadRegularBoardFile(FLARVIK_EXAMPLES "/school-wing.txt", text);
        Form1->SetBoardSize(text.cols, text.rows);
        flarvik::PlaceBoardText(text, Cells);
        Form1->resize(1000, 900);
        QCoreApplication::processEvents();
        Menu().FitAction()->setChecked(true);
        QCoreApplication::processEvents();
        const int pitch = View()->PitchPx();
        const QSize room = View()->viewport()->size();
        QVERIFY(View()->CellPx() > TStringGrid::CellSize);
        QVERIFY(text.cols * pitch - 1 <= room.width() && text.rows * pitch - 1 <= room.height());
        // One pixel more and it would not fit.
        QVERIFY2(text.cols * (pitch + 1) - 1 > room.width() || text.rows * (pitch + 1) - 1 > room.height(),
                 qPrintable(QString("%1 px in %2 x %3").arg(View()->CellPx()).arg(room.width()).arg(room.height())));
        QCOMPARE(View()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(View()->verticalScrollBar()->maximum(), 0);
        if (const QByteArray dir = qgetenv("FLARVIK_SHOTS"); !dir.isEmpty())
            Form1->grab().save(QString::fromLocal8Bit(dir) + "/school-zoomed.png");
        Menu().FitAction()->setChecked(false);
        Form1->resize(454, 675 + Form1->menuBar()->sizeHint().height());
    }

    // The view's block painting and its cell-by-cell painting give the
    // same pixels, at the view's own size and zoomed.
    void blockPaintIsCellPaint_data()
    {
        QTest::addColumn<int>("px");
        QTest::newRow("8") << 8;
        QTest::newRow("13") << 13;
        QTest::newRow("2") << 2;
    }
    void blockPaintIsCellPaint()
    {
        QFETCH(int, px);
        BuildAnalysisBoard();
        Cells[3][3].Fire = 1;
        Cells[4][4].Wall = flarvik::WallHidden;
        View()->SetCellPx(px);
        View()->SelectCell(3, 2);
        const QImage block = Shot();
        const auto original = View()->OnDrawCell;
        View()->OnDrawCell = [](QPainter& p, int c, int r, const QRect& rect) { Form1->StringGrid1DrawCell(p, c, r, rect); };
        const QImage cells = Shot();
        View()->OnDrawCell = original;
        QCOMPARE(block, cells);
    }

    // Paused, a run holds after its first generation with the board shown,
    // takes edits, runs one generation a step and goes on to its end.
    void pauseHoldsStepsAndTakesEdits()
    {
        BuildAnalysisBoard();
        Fastest();
        Form1->Edit4->setText("10");
        Menu().PauseAction()->setChecked(true);
        flarvik::RunController& run = Form1->RunControl();
        bool edited = false;
        Script({[&] { return Menu().Pause().Holding() && run.LastGeneration() == 1; },
                [&] {
                    // An edit during the hold, as in the run's own pause.
                    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->CellRect(18, 18).center());
                    edited = Cells[19][19].Fire == 1;
                    QTest::qWait(50);
                    return run.LastGeneration() == 1;
                },
                [&] {
                    Menu().StepAction()->trigger();
                    return true;
                },
                [&] { return Menu().Pause().Holding() && run.LastGeneration() == 2; },
                [&] {
                    Menu().PauseAction()->setChecked(false);
                    return true;
                }});
        Form1->Button2->click();
        QVERIFY(edited);
        QCOMPARE(run.LastGeneration(), 10);
        QCOMPARE(Form1->Button2->text(), QString("START"));
    }

    // STOP during a hold ends the run there.
    void stopEndsAHeldRun()
    {
        BuildAnalysisBoard();
        Fastest();
        Form1->Edit4->setText("10");
        Menu().PauseAction()->setChecked(true);
        Script({[&] { return Menu().Pause().Holding(); },
                [&] {
                    Form1->Button2->click();
                    return true;
                }});
        Form1->Button2->click();
        QCOMPARE(Form1->RunControl().LastGeneration(), 1);
        QCOMPARE(Form1->Button2->text(), QString("START"));
    }

    // The traces hold the last casualty of each cell, drawn over the cell's
    // middle with the cell's own colour left around it.
    void tracesMarkTheCasualties()
    {
        BuildAnalysisBoard();
        Fastest();
        Menu().TracesAction()->setChecked(true);
        Casualties seen;
        struct Watching {
            flarvik::RunObserver* w;
            Watching(flarvik::RunObserver* w) : w(w) { RunWatchers::Of(*Form1).Watch(w, true); }
            ~Watching() { RunWatchers::Of(*Form1).Watch(w, false); }
        } watching(&seen);
        Form1->Edit4->setText("15");
        Form1->Button2->click();
        QVERIFY(seen.last.size() > 5);
        const auto& marks = Menu().Traces().Marks();
        int kinds[4] = {};
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 20; ++r) {
                const auto it = seen.last.find({c, r});
                QCOMPARE(marks.At(c, r), it == seen.last.end() ? flarvik::paint::Mark::None : it->second);
                ++kinds[int(marks.At(c, r))];
            }
        QVERIFY(kinds[int(flarvik::paint::Mark::Rescued)] > 0);
        View()->SetCellPx(16);
        const QImage image = Shot();
        for (const auto& [at, mark] : seen.last) {
            const QRect cell = View()->CellRect(at.first, at.second);
            const QColor own = ResolveColor(CellColor(Cells[at.first + 1][at.second + 1], *Form1));
            QCOMPARE(image.pixelColor(cell.topLeft() + QPoint(1, 1)), own);
            QVERIFY(image.pixelColor(cell.center()) != own || mark == flarvik::paint::Mark::Rescued);
        }
        if (const QByteArray dir = qgetenv("FLARVIK_SHOTS"); !dir.isEmpty())
            Form1->grab().save(QString::fromLocal8Bit(dir) + "/traces.png");
    }

    void counterFollowsTheRun()
    {
        BuildAnalysisBoard();
        Fastest();
        Menu().CounterAction()->setChecked(true);
        Form1->RunControl().SetPause({1, 20, 1});
        Form1->Edit4->setText("7");
        QString during;
        Script({[&] {
            if (Form1->RunControl().LastGeneration() < 3)
                return false;
            during = Menu().CounterLabel()->text();
            return true;
        }});
        Form1->Button2->click();
        QVERIFY2(during.contains(QRegularExpression("^Pokolenie \\d+ z 7$")), qPrintable(during));
        QVERIFY(Menu().CounterLabel()->isVisible());
        QCOMPARE(Menu().CounterLabel()->text(), QString("Pokolenie 7 (przebieg zakończony)"));
        Menu().CounterAction()->setChecked(false);
        QVERIFY(!Menu().CounterLabel()->isVisible());
    }

    // A held run says so over the board and in the counter; the button keeps
    // its caption, which the run reads.
    void aHeldRunSaysItIsHeld()
    {
        BuildAnalysisBoard();
        Fastest();
        Menu().CounterAction()->setChecked(true);
        Form1->Edit4->setText("6");
        Menu().PauseAction()->setChecked(true);
        QString counter, button;
        bool noted = false;
        Script({[&] { return Menu().Pause().Holding(); },
                [&] {
                    counter = Menu().CounterLabel()->text();
                    button = Form1->Button2->text();
                    noted = Menu().Pause().HeldNote() != nullptr && Menu().Pause().HeldNote()->isVisible();
                    Menu().PauseAction()->setChecked(false);
                    return true;
                }});
        Form1->Button2->click();
        QCOMPARE(counter, QString("Pokolenie 1 z 6 (przebieg wstrzymany)"));
        QCOMPARE(button, QString("STOP"));
        QVERIFY(noted);
        QVERIFY(!Menu().Pause().HeldNote()->isVisible());
        QCOMPARE(Menu().CounterLabel()->text(), QString("Pokolenie 6 (przebieg zakończony)"));
    }

    // The chart's slider on an earlier generation: the counter names it and
    // the traces are those up to it.
    void counterAndTracesFollowTheSlider()
    {
        BuildAnalysisBoard();
        Fastest();
        Menu().CounterAction()->setChecked(true);
        Menu().TracesAction()->setChecked(true);
        CasualtiesByGeneration seen;
        RunWatchers::Of(*Form1).Watch(&seen, true);
        Form1->Edit4->setText("15");
        Form1->SeedNextRun(7);
        Form1->Button2->click();
        RunWatchers::Of(*Form1).Watch(&seen, false);
        auto& chart = flarvik::analysis::AnalysisMenu::Of(*Form1)->Chart();
        const auto marksAre = [&](std::int32_t g) {
            const auto& want = seen.upTo[static_cast<std::size_t>(g)];
            for (int c = 0; c < 20; ++c)
                for (int r = 0; r < 20; ++r) {
                    const auto it = want.find({c, r});
                    if (Menu().Traces().Marks().At(c, r) != (it == want.end() ? flarvik::paint::Mark::None : it->second))
                        return false;
                }
            return true;
        };
        QCOMPARE(seen.upTo.size(), std::size_t(16));
        // A generation by which some of the casualties had happened, not all.
        std::int32_t middle = 1;
        while (middle < 15 && (seen.upTo[middle].empty() || seen.upTo[middle].size() == seen.upTo[15].size()))
            ++middle;
        QVERIFY(middle < 15);
        chart.ShowGeneration(middle);
        QCOMPARE(Menu().CounterLabel()->text(), QString("Pokolenie %1 z 15 (przebieg zakończony)").arg(middle));
        QVERIFY(marksAre(middle));
        chart.ShowGeneration(-1);
        QCOMPARE(Menu().CounterLabel()->text(), QString("Pokolenie 15 (przebieg zakończony)"));
        QVERIFY(marksAre(15));
    }

    // With a scale (the extended model), the counter gives the time too.
    void counterGivesTheTimeWithAScale()
    {
        BuildAnalysisBoard();
        Fastest();
        auto& movement = *flarvik::movement::MovementMenu::Of(*Form1);
        const flarvik::MovementSetting extended{flarvik::FindMovementModel("extended"), {}};
        QVERIFY(movement.Choose(extended));
        Menu().CounterAction()->setChecked(true);
        Form1->Edit4->setText("10");
        Form1->Button2->click();
        movement.Choose({});
        const double step = extended.Model->StepTime(extended.Parameters);
        QCOMPARE(Menu().CounterLabel()->text(),
                 QString("Pokolenie 10 (%1 s, przebieg zakończony)")
                     .arg(QLocale(QLocale::Polish, QLocale::Poland).toString(10 * step, 'f', 1)));
    }

    // Leaving the presentation gives the zoom and the fitting back as they were.
    void presentationGivesTheViewBack()
    {
        Menu().ZoomInAction()->trigger();
        Menu().ZoomInAction()->trigger();
        const int zoomed = View()->CellPx();
        QVERIFY(zoomed > TStringGrid::CellSize);
        Menu().PresentationAction()->setChecked(true);
        QCoreApplication::processEvents();
        Menu().PresentationAction()->setChecked(false);
        QCoreApplication::processEvents();
        QCOMPARE(View()->CellPx(), zoomed);
        QVERIFY(!Menu().FitAction()->isChecked());

        Menu().FitAction()->setChecked(true);
        Menu().PresentationAction()->setChecked(true);
        QCoreApplication::processEvents();
        Menu().PresentationAction()->setChecked(false);
        QCoreApplication::processEvents();
        QVERIFY(Menu().FitAction()->isChecked());
        Menu().FitAction()->setChecked(false);
    }

    // The speeds say how many generations a second they let through.
    void speedsNameGenerationsPerSecond()
    {
        QStringList captions;
        for (const auto& speed : flarvik::analysis::RunSpeeds)
            captions << QString::fromStdString(flarvik::analysis::RunSpeedCaption(speed));
        QCOMPARE(captions, QStringList({"Zwykła (do 11 pokoleń na sekundę)", "Szybsza (do 33 pokoleń na sekundę)",
                                        "Szybka (do 1000 pokoleń na sekundę)",
                                        "Najszybsza (bez przerwy, obraz co 10 pokoleń)",
                                        "Wolna (do 2,8 pokolenia na sekundę)",
                                        "Bardzo wolna (do 0,9 pokolenia na sekundę)"}));
    }

    // A replay starts from the statistics the replayed run started from, so
    // the panel ends with what that run ended with.
    void replayEndsWithTheStatisticsOfTheRunItRepeats()
    {
        BuildAnalysisBoard();
        Fastest();
        Form1->Edit2->setText("3");  // a run before it left three dead
        Form1->Edit4->setText("12");
        Form1->Button2->click();
        const QStringList after{Form1->Edit1->text(), Form1->Edit2->text(), Form1->Edit3->text(), Form1->Edit5->text()};
        QVERIFY(after[1].toInt() >= 3);
        QVERIFY(Menu().Replay());
        QCOMPARE(QStringList({Form1->Edit1->text(), Form1->Edit2->text(), Form1->Edit3->text(), Form1->Edit5->text()}),
                 after);
    }

    // A replay from the start board and seed runs the very same generations.
    void replayRunsTheSameGenerations()
    {
        BuildAnalysisBoard();
        Fastest();
        Menu().BeginWatching();
        Form1->Edit4->setText("12");
        Form1->Button2->click();
        const std::uint32_t seed = Form1->RunControl().Seed();
        const flarvik::CellGrid first = Cells;
        const int dead = Form1->Edit2->text().toInt();
        const int rescued = Form1->Edit5->text().toInt();
        Form1->Button1->click();
        Form1->Edit4->setText("3");
        Form1->ExitSeekPercent = 10;
        QVERIFY(Menu().Replay());
        QCOMPARE(Form1->RunControl().Seed(), seed);
        QCOMPARE(Form1->Edit4->text(), QString("12"));
        QVERIFY(Cells == first);
        QCOMPARE(Form1->Edit2->text().toInt(), dead);
        QCOMPARE(Form1->Edit5->text().toInt(), rescued);
        QCOMPARE(Form1->ExitSeekPercent, 50);
    }
};

QTEST_MAIN(ViewMenuTest)
#include "ViewMenuTest.moc"
