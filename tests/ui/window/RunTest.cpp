// The window as the host of the run: START runs the count of Edit4 and
// fills the statistics fields, STOP and "Zeruj statystyki" work in a pause,
// a count that does not convert is reported, and the window's controller
// can be watched. What the run does with its host is tested headless in
// tests/engine/RunControllerTest.cpp.
//
// The fixture board makes every generation predictable: with the exit-seek
// chance at 100 % a person in a one-cell-wide corridor walks one cell
// towards its exit per generation, so its column counts the generations.

#include "WindowFixture.h"
#include <cstdint>
#include <ctime>

#include "board/Cell.h"
#include "engine/RunController.h"
#include "ui/ExceptionReport.h"

namespace {

constexpr int CorridorRow = 10;  // Cells row of the corridor
constexpr int CorridorEnd = 45;  // last open Cells column; the exit is at column 1

// Walls everywhere inside, a corridor from the exit in the left frame, a
// one-cell cell and a two-cell pocket.
void BuildFixture()
{
    for (int i = 2; i <= 49; ++i)
        for (int j = 2; j <= 49; ++j)
            Cells[i][j] = {0, 0, flarvik::WallSolid};
    for (int i = 1; i <= CorridorEnd; ++i)
        Cells[i][CorridorRow].Wall = flarvik::WallNone;
    Cells[20][30].Wall = flarvik::WallNone;
    Cells[10][30].Wall = flarvik::WallNone;
    Cells[11][30].Wall = flarvik::WallNone;
    Form1->ExitSeekPercent = 100;
}

// One person of each fate in the first generation, and one walker.
void PlaceCasualties()
{
    Cells[2][CorridorRow].Person = 1;    // next to the exit: rescued
    Cells[20][30].Person = 1;            // walled in: crushed
    Cells[10][30] = {1, 5, 0};           // fourth burn taken, in fire: dies of the fifth
    Cells[40][CorridorRow].Person = 1;   // walks towards the exit
}

int WalkerColumn()
{
    for (int i = 1; i <= CorridorEnd; ++i)
        if (Cells[i][CorridorRow].Person != 0)
            return i;
    return -1;
}

QStringList Statistics()
{
    return {Form1->Edit1->text(), Form1->Edit2->text(), Form1->Edit3->text(), Form1->Edit5->text()};
}

}  // namespace

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void init()
    {
        ResetWindow();
        BuildFixture();
    }
    void cleanupTestCase() { DestroyApplicationForms(); }

    void shortRunMovesAndCounts()
    {
        Cells[40][CorridorRow].Person = 1;
        Form1->Edit4->setText("3");
        Form1->Button2->click();
        QCOMPARE(WalkerColumn(), 37);
        QCOMPARE(Statistics(), QStringList({"1", "0", "0", "0"}));
        QCOMPARE(Form1->Button2->text(), QString("START"));
        QVERIFY(!Form1->RunInProgress());
    }

    void casualtiesOfAGeneration()
    {
        PlaceCasualties();
        Form1->Edit4->setText("1");
        Form1->Button2->click();
        // people left, dead in the fire, crushed, rescued
        QCOMPARE(Statistics(), QStringList({"1", "1", "1", "1"}));
        QCOMPARE(WalkerColumn(), 39);
    }

    void stopInAPauseEndsAfterTheCurrentGeneration()
    {
        Cells[40][CorridorRow].Person = 1;
        Form1->Edit4->setText("1000");
        QString captionInPause;
        QTimer::singleShot(0, Form1, [&] {
            captionInPause = Form1->Button2->text();
            Form1->Button2->click();
        });
        Form1->Button2->click();
        QCOMPARE(captionInPause, QString("STOP"));
        QCOMPARE(WalkerColumn(), 39);
        QCOMPARE(Form1->Edit1->text(), QString("1"));
        QCOMPARE(Form1->Button2->text(), QString("START"));
        QVERIFY(!Form1->RunInProgress());
    }

    void resetInAPauseCountsTheRestFromZero()
    {
        PlaceCasualties();
        Form1->Edit2->setText("7");
        Form1->Edit4->setText("2");
        QStringList afterFirst;
        QTimer::singleShot(0, Form1, [&] {
            afterFirst = Statistics();
            Form1->Button1->click();
        });
        Form1->Button2->click();
        QCOMPARE(afterFirst, QStringList({"1", "8", "1", "1"}));
        QCOMPARE(Statistics(), QStringList({"1", "0", "0", "0"}));
        QCOMPARE(WalkerColumn(), 38);
    }

    void countsThatRunNothing_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("report");
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("not a number") << "abc" << "'abc' is not a valid integer value.";
    }
    void countsThatRunNothing()
    {
        QFETCH(QString, count);
        QFETCH(QString, report);
        Cells[40][CorridorRow].Person = 1;
        Form1->Edit1->setText("5");
        Form1->Edit4->setText(count);
        ShownBox seen;
        if (!report.isEmpty())
            AnswerNextMessageBox(seen);
        Form1->Button2->click();
        QCOMPARE(seen.shown, !report.isEmpty());
        if (seen.shown) {
            QCOMPARE(seen.text, report);
            QCOMPARE(seen.caption, ApplicationTitle());
            QCOMPARE(seen.icon, QMessageBox::Critical);
        }
        QCOMPARE(WalkerColumn(), 40);
        QCOMPARE(Statistics(), QStringList({"5", "0", "0", "0"}));
        QCOMPARE(Form1->Button2->text(), QString("START"));

        // A run can be started again afterwards.
        Form1->Edit4->setText("1");
        Form1->Button2->click();
        QCOMPARE(WalkerColumn(), 39);
    }

    // The controller behind Button2 takes the window's pause and settings,
    // seeds from the clock, and tells an observer set on it.
    void controllerOfTheWindowCanBeWatched()
    {
        struct Counter final : flarvik::RunObserver {
            QList<int> generations;
            std::uint32_t seed = 0;
            void RunStarted(const flarvik::CellGrid&, const flarvik::Settings&, const flarvik::MovementSetting&,
                            std::uint32_t s) override
            {
                seed = s;
            }
            void GenerationCounted(std::int32_t g, const flarvik::Totals&, const flarvik::CellGrid&,
                                   const flarvik::Settings&) override
            {
                generations.append(g);
            }
            void RunEnded(std::int32_t) override {}
            void PersonCrushed(int, int) override {}
            void PersonDied(int, int) override {}
            void PersonRescued(int, int) override {}
        } counter;
        flarvik::RunController& run = Form1->RunControl();
        QVERIFY(run.Pause() == flarvik::PausePlan({9, 10, 1}));
        Cells[40][CorridorRow].Person = 1;
        Form1->Edit4->setText("2");
        run.SetObserver(&counter);
        const auto before = static_cast<std::uint32_t>(std::time(nullptr));
        Form1->Button2->click();
        run.SetObserver(nullptr);
        QCOMPARE(counter.generations, QList<int>({1, 2}));
        QVERIFY(counter.seed >= before && counter.seed <= before + 2);
        QCOMPARE(run.Seed(), counter.seed);
        QCOMPARE(run.Snapshot().ExitSeekPercent, 100);
        QCOMPARE(WalkerColumn(), 38);
    }
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
