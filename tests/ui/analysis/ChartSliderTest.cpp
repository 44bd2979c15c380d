// The chart window's slider over the last run: the board view shows each
// generation as the run showed it, says so when the run was edited on the
// way, and shows the board as it stands again when the slider is left.

#include "WindowFixture.h"

#include <QLabel>
#include <QSlider>

#include "AnalysisBoard.h"
#include "engine/RunController.h"
#include "ui/RunWatchers.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "files/BoardFile.h"
#include "ui/movement/MovementMenu.h"
#include "ui/view/ViewMenu.h"

#include <QLineEdit>
#include <QTemporaryDir>

using flarvik::analysis::AnalysisMenu;
using flarvik::analysis::ChartWindow;

namespace {

AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

QImage Shot()
{
    return Form1->StringGrid1->viewport()->grab().toImage();
}

// The view's picture after every generation of a run, and an edit at one.
struct Pictures final : flarvik::RunObserver {
    QList<QImage> shots;
    std::int32_t editAt = -1;
    void RunStarted(const flarvik::CellGrid&, const flarvik::Settings&, const flarvik::MovementSetting&,
                    std::uint32_t) override
    {
        shots = {Shot()};
    }
    void GenerationCounted(std::int32_t g, const flarvik::Totals&, const flarvik::CellGrid&,
                           const flarvik::Settings&) override
    {
        if (g == editAt)
            Cells[10][2].Wall = flarvik::WallSolid;
        Form1->StringGrid1->Refresh();
        shots.append(Shot());
    }
    void RunEnded(std::int32_t) override {}
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}
};

}  // namespace

class ChartSliderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        Menu().Chart().close();
        DestroyApplicationForms();
    }
    void init()
    {
        ResetWindow();
        Form1->RunControl().SetPause({1, 0, 1});
    }

    // A run that nothing watched (the chart closed, the view menu unused):
    // the chart opened after it shows its seed, command and start board,
    // its slider shows its generations, and the view menu replays it.
    void chartAndReplayKnowARunNothingWatched()
    {
        BuildAnalysisBoard();
        const flarvik::CellGrid start = Cells;
        Form1->Edit4->setText("8");
        QCOMPARE(Form1->RunControl().Observer(), nullptr);
        Form1->Button2->click();
        const std::uint32_t seed = Form1->RunControl().Seed();
        const flarvik::CellGrid end = Cells;

        Menu().ChartAction()->trigger();
        ChartWindow& chart = Menu().Chart();
        QCOMPARE(chart.SeedLabel()->text(), QString("Ziarno ostatniego przebiegu: %1").arg(seed));
        QVERIFY(chart.CommandField()->text().contains(QString("-g 8 -s %1").arg(seed)));
        QTemporaryDir dir;
        QVERIFY(chart.SaveStartBoard(dir.filePath("start.txt")));
        flarvik::CellGrid saved{}, next{};
        flarvik::Settings size = *Form1;
        flarvik::LoadBoardFile(dir.filePath("start.txt").toStdString(), saved, next, size);
        for (int i = 0; i < Form1->SpanCols; ++i)
            for (int j = 0; j < Form1->SpanRows; ++j)
                QCOMPARE(saved[i][j].Wall != 0, start[i][j].Wall != 0);
        QSlider* slider = chart.GenerationSlider();
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->maximum(), 8);
        chart.ShowGeneration(8);
        QVERIFY(!chart.SliderLabel()->text().contains("bez zmian"));  // exactly the run
        chart.ShowGeneration(-1);
        chart.close();

        // The replay starts from the run's start board and seed.
        Cells = end;
        QVERIFY(flarvik::view::ViewMenu::Of(*Form1)->Replay());
        QCOMPARE(Form1->RunControl().Seed(), seed);
        QVERIFY(Cells == end);
    }

    void sliderShowsEveryGenerationOfTheRun_data()
    {
        QTest::addColumn<int>("editAt");
        QTest::addColumn<QString>("model");
        QTest::newRow("as run") << -1 << "classic";
        QTest::newRow("edited during the run") << 4 << "classic";
        // The replay goes by the model the run went by.
        QTest::newRow("another model") << -1 << "extended";
    }
    void sliderShowsEveryGenerationOfTheRun()
    {
        QFETCH(int, editAt);
        QFETCH(QString, model);
        auto& movement = *flarvik::movement::MovementMenu::Of(*Form1);
        QVERIFY(movement.Choose({flarvik::FindMovementModel(model.toStdString()), {}}));
        BuildAnalysisBoard();
        Menu().ChartAction()->trigger();
        ChartWindow& chart = Menu().Chart();
        Pictures pictures;
        pictures.editAt = editAt;
        RunWatchers::Of(*Form1).Watch(&pictures, true);
        Form1->Edit4->setText("9");
        // The view without the focus outline, as while the slider has the focus.
        Form1->Edit4->setFocus();
        Form1->Button2->click();
        movement.Choose({});
        RunWatchers::Of(*Form1).Watch(&pictures, false);
        QCOMPARE(pictures.shots.size(), 10);
        const QImage end = Shot();

        QSlider* slider = chart.GenerationSlider();
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->maximum(), 9);
        chart.activateWindow();
        slider->setFocus();
        QVERIFY(slider->hasFocus());
        for (int g : {0, 3, 5, 9, 2}) {
            slider->setValue(g);
            // Up to the edit the replay is the run; after it, the run without it.
            if (editAt < 0 || g <= editAt)
                QVERIFY2(Shot() == pictures.shots[g], qPrintable(QString::number(g)));
        }
        QCOMPARE(chart.SliderLabel()->text().contains("bez zmian"), editAt >= 0);
        if (editAt >= 0) {
            slider->setValue(9);
            QVERIFY(Shot() != pictures.shots[9]);
        }
        // Leaving the slider: the board as it stands.
        slider->clearFocus();
        QCOMPARE(Shot(), end);
        chart.close();
    }
};

QTEST_MAIN(ChartSliderTest)
#include "ChartSliderTest.moc"
