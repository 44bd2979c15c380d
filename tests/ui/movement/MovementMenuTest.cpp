// The movement menu: beside "Analiza", never among the window's own menus;
// the classic model leaves the window as it was; the dialog chooses the
// extended model, whose runs crush nobody and whose studies are those of
// flarvik-batch --model extended; no change during a run.

#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include "AnalysisBoard.h"
#include "engine/RunController.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/StudyDialog.h"
#include "ui/movement/MovementDialog.h"
#include "ui/movement/MovementMenu.h"

using flarvik::MovementModel;
using flarvik::MovementSetting;
using flarvik::movement::MovementDialog;
using flarvik::movement::MovementMenu;

namespace {

// Looks the menu up through Form1 at each call, so it works only after OpenWindows has created the
// windows and before DestroyApplicationForms.
MovementMenu& Menu()
{
    return *MovementMenu::Of(*Form1);
}

// Starts from a default setting and changes just the model and the friction. The dialog test can
// therefore compare whole settings, since it touches no other field than friction.
MovementSetting Extended(double friction)
{
    MovementSetting s;
    s.Model = flarvik::FindMovementModel("extended");
    s.Parameters.Extended.Friction = friction;
    return s;
}

// An unreadable file gives "(missing)" instead of empty bytes, so it differs from an empty file.
// Two missing files would still compare equal, which is why the study test also looks for a known
// piece of a row.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

// The tests share one Form1 and its menus, so init puts back the classic model and the starting
// window before each of them. Settings go in through the dialog or Choose, and the results are
// read from the run control, the panel note and the window's fields.
class MovementMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        // Must come before the forms are destroyed, as the analysis menu is reached through Form1.
        flarvik::analysis::AnalysisMenu::Of(*Form1)->Study().close();
        DestroyApplicationForms();
    }
    void init()
    {
        // An empty setting is the classic model. Without this, the extended model that the pocket
        // test leaves chosen would carry over into the next test.
        Menu().Choose({});
        ResetWindow();
    }

    void theMenuSitsBesideAnalizaAndTheClassicModelChangesNothing()
    {
        QStringList own;
        for (const QAction* a : Form1->menuBar()->actions())
            own << a->text();
        QCOMPARE(own, QStringList({"&Plik", "&Konfiguracja", "&O programie"}));
        // The corner widget is itself a menu bar; the cast gives null if there is none or it is of
        // another type.
        auto* corner = qobject_cast<QMenuBar*>(Form1->menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(corner != nullptr);
        QStringList beside;
        for (const QAction* a : corner->actions())
            beside << a->text();
        // The size is checked first, so first() is not called on an empty list. "Analiza" has to
        // lead, while "Ruch" may stand anywhere after it.
        QVERIFY(beside.size() >= 2 && beside.first() == "&Analiza" && beside.contains("Ruc&h"));
        QVERIFY(Form1->RunControl().MovementChosen() == MovementSetting{});
        QVERIFY(Menu().PanelNote()->isHidden());
    }

    void theDialogChoosesTheExtendedModelAndThePanelSaysSo()
    {
        // Must be set up before the action is triggered: trigger() blocks in the dialog's modal
        // loop, and the timer behind AnswerNextModal runs this answer inside that loop.
        AnswerNextModal([](QWidget* w) {
            auto* dialog = dynamic_cast<MovementDialog*>(w);
            QVERIFY(dialog != nullptr);
            QVERIFY(!dialog->Field(1)->isEnabled());
            dialog->ExtendedButton()->setChecked(true);
            QVERIFY(dialog->Field(1)->isEnabled());
            dialog->Field(1)->setValue(0.2);  // friction
            dialog->accept();
        });
        Menu().DialogAction()->trigger();
        QCOMPARE(Menu().Setting(), Extended(0.2));
        QVERIFY(Form1->RunControl().MovementChosen() == Extended(0.2));
        QVERIFY(Menu().PanelNote()->isVisible());
        QVERIFY(Menu().PanelNote()->text().contains(QStringLiteral("rozszerzony")));
        // With decimal commas, as every Polish text.
        QVERIFY(Menu().PanelNote()->text().contains(QStringLiteral("0,5 m na komórkę, 0,376 s na pokolenie")));
        auto& analysis = *flarvik::analysis::AnalysisMenu::Of(*Form1);
        analysis.ChartAction()->trigger();
        QCOMPARE(analysis.Chart().windowTitle(), QStringLiteral("Wykres przebiegu (model ruchu rozszerzony)"));
        // The chart window is still open here, so its title has to follow the change of model
        // without being opened again.
        Menu().Choose({});
        QVERIFY(Form1->RunControl().MovementChosen() == MovementSetting{});
        QVERIFY(Menu().PanelNote()->isHidden());
        QCOMPARE(analysis.Chart().windowTitle(), QStringLiteral("Wykres przebiegu"));
        analysis.Chart().close();
    }

    void anExtendedRunWaitsWhereTheClassicOneCrushes()
    {
        // A closed pocket of three cells holding three people.
        Form1->SetBoardSize(5, 5);
        for (int j = 2; j <= 4; ++j) {
            Cells[2][j].Wall = flarvik::WallSolid;
            Cells[4][j].Wall = flarvik::WallSolid;
            Cells[3][j].Person = 1;
        }
        QVERIFY(Menu().Choose(Extended(0.3)));
        Form1->Edit4->setText("20");
        // Returns when the run is over, so the fields can be read at once: after 20 generations
        // Edit1 must still show the three people placed and Edit3 must show 0.
        Form1->Button2Click();
        QCOMPARE(Form1->Edit3->text(), QStringLiteral("0"));
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("3"));
    }

    void noChangeDuringARun()
    {
        BuildAnalysisBoard();
        Form1->Edit4->setText("1000");
        bool refused = false;
        // Armed before the run because Button2Click does not return until the run ends; the timer
        // fires from the events handled meanwhile. The second Button2Click stops the run, so the
        // 1000 generations need not finish. If the timer did not fire during the run, refused
        // would stay false and the test would fail.
        QTimer::singleShot(50, [&] {
            refused = !Menu().Choose(Extended(0.1));
            Form1->Button2Click();  // STOP
        });
        Form1->Button2Click();
        QVERIFY(refused);
        // A refusal must also leave the chosen setting as it was, not just return false.
        QCOMPARE(Menu().Setting(), MovementSetting{});
    }

    void aStudyOfTheExtendedModelIsTheBatchStudy()
    {
        BuildAnalysisBoard();
        QVERIFY(Menu().Choose(Extended(0.2)));
        auto& analysis = *flarvik::analysis::AnalysisMenu::Of(*Form1);
        analysis.StudyAction()->trigger();
        flarvik::analysis::StudyDialog& dialog = analysis.Study();
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("rozszerzony")));
        dialog.RunsBox()->setValue(6);
        dialog.GenerationsBox()->setValue(40);
        dialog.SeedField()->setText("12");
        dialog.SweepCheck()->setChecked(false);
        QVERIFY(dialog.Start());
        // Start returns while the study is still working; this wait keeps the event loop turning
        // for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 60000);
        QTemporaryDir saved;
        QString error;
        QVERIFY2(dialog.SaveTo(saved.path(), error), qPrintable(error));
        QVERIFY(dialog.Command().contains(QStringLiteral("extended")));
        QTemporaryDir batch;
        QProcess program;
        // Any relative file name in the command is resolved in the folder that SaveTo has just
        // filled, so saving has to come first.
        program.setWorkingDirectory(saved.path());
        // The command's first word is replaced by the path of the built program. The added --out
        // sends the results to a second folder, so the saved ones are not overwritten before the
        // comparison.
        program.start(FLARVIK_BATCH_PATH, dialog.Command().mid(1) << "--out" << batch.path());
        QVERIFY(program.waitForFinished(60000) && program.exitCode() == 0);
        QCOMPARE(FileBytes(saved.filePath("runs.csv")), FileBytes(batch.filePath("runs.csv")));
        // Shows that the model and the friction of 0.2 chosen above reached the results, and fails
        // if both files were missing.
        QVERIFY(FileBytes(saved.filePath("runs.csv")).contains(",extended,0.5,0.2,"));
        dialog.close();
    }
};

QTEST_MAIN(MovementMenuTest)
#include "MovementMenuTest.moc"
