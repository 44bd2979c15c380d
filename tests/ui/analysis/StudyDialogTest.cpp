// The study dialog and the map: a study of the window's board gives the
// files and the table of flarvik-batch --out on the same board, settings and
// seeds; the board studied is a copy; Cancel ends a study within a second
// and leaves nothing; the window answers during a study; the map's colours
// stand on the board view and go when the board is edited or run.

#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AnalysisBoard.h"
#include "engine/RunController.h"
#include "report/Outcomes.h"
#include "report/TimeScale.h"
#include "study/StudyFolderReader.h"
#include "ui/Colors.h"
#include "ui/CellColor.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/BoardMapOverlay.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/StudyDialog.h"
#include "ui/movement/MovementMenu.h"

using flarvik::analysis::AnalysisMenu;
using flarvik::analysis::MapKind;
using flarvik::analysis::StudyDialog;

namespace {

// Looks the menu up from the main window on each call, so no reference is kept past the life of
// the forms. The result is dereferenced unchecked: call it only between OpenWindows() and
// DestroyApplicationForms().
AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

// Opens the dialog as the menu does and fills it in, but does not start the study. The seed goes
// in as text because a value like 4000000000 does not fit the int of a spin box.
StudyDialog& OpenStudy(int runs, int generations, const QString& seed)
{
    // The action comes before the fields, so nothing that opening does to them can override the
    // values of the test.
    Menu().StudyAction()->trigger();
    StudyDialog& dialog = Menu().Study();
    dialog.RunsBox()->setValue(runs);
    dialog.GenerationsBox()->setValue(generations);
    dialog.SeedField()->setText(seed);
    // The dialog is one object shared by the tests; a sweep ticked by an earlier one would
    // multiply the settings of this study.
    dialog.SweepCheck()->setChecked(false);
    return dialog;
}

// Waits in slices of 20 ms that keep the event loop turning, so the dialog and the window get
// their events meanwhile. True means only that nothing runs any more: a cancelled study, or one
// never started, gives true as well, hence the separate checks of Start() and Result().
bool WaitForStudy(StudyDialog& dialog, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (dialog.Running() && clock.elapsed() < ms) {
        QTest::qWait(20);
    }
    return !dialog.Running();
}

QByteArray FileBytes(const QString& path)
{
    // Opened without text mode, so line ends are compared as they stand on the disk. A file that
    // cannot be opened gives a marker text instead of an empty array, which keeps it apart from an
    // empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The study.json of the window and of the batch program may differ in the line naming the program.
// Each line with the quoted key is dropped and the others stay in order, so the rest can be
// compared byte for byte.
QByteArray WithoutProgramLine(QByteArray json)
{
    QList<QByteArray> lines = json.split('\n');
    lines.removeIf([](const QByteArray& line) { return line.contains("\"program\""); });
    return lines.join('\n');
}

// flarvik-batch in the folder of a saved study, with the dialog's command
// (on the folder's board.txt) and --out.
bool RunBatchStudy(const StudyDialog& dialog, const QString& savedDir, const QString& outDir)
{
    // The first element of the command is left out, since QProcess takes the program separately
    // and here it is the one at FLARVIK_BATCH_PATH.
    QStringList args = dialog.Command().mid(1);
    args << "--out" << outDir;
    QProcess batch;
    // The command names the board by a relative path, so the study must have been saved to this
    // folder before the batch runs.
    batch.setWorkingDirectory(savedDir);
    batch.start(FLARVIK_BATCH_PATH, args);
    // False when the program does not start, when it needs more than 60 seconds, or when it ends
    // with a code other than 0.
    return batch.waitForFinished(60000) && batch.exitCode() == 0;
}

// The column and row are those of the view, from 0. The middle of the cell is read, away from the
// grid lines. The image must be a grab of the viewport with one image pixel to each logical pixel,
// since the rectangle is used on it unscaled.
QColor ViewPixel(const QImage& image, int col, int row)
{
    const QRect r = Form1->StringGrid1->CellRect(col, row);
    return image.pixelColor(r.center());
}

}  // namespace

// The mnemonics of a window's buttons, check boxes and labels with buddies.
QStringList Mnemonics(const QWidget& window)
{
    // The search goes through all levels of child widgets. Buttons without a mnemonic are skipped.
    QStringList keys;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (!QKeySequence::mnemonic(b->text()).isEmpty())
            keys << QKeySequence::mnemonic(b->text()).toString();
    // Qt acts on a label's mnemonic only when the label has a buddy to pass the focus to, so other
    // labels cannot clash. A buddy label without a mnemonic adds an empty entry, and two of those
    // count as a clash.
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (l->buddy() != nullptr)
            keys << QKeySequence::mnemonic(l->text()).toString();
    return keys;
}

// The tests share one main window, one study dialog and one map, which live from initTestCase to
// cleanupTestCase. Each test therefore starts from what init() restores and must not rely on the
// state another one left.
class StudyDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        // The map and the dialog are put away while the forms still exist, because Menu() reaches
        // both through Form1.
        Menu().ShowMap(MapKind::None);
        Menu().Study().close();
        DestroyApplicationForms();
    }
    void init()
    {
        // Resetting the window does not stand in for the two lines after it: a map left on would
        // colour the view of the next test, and boards left for comparison would turn its study
        // into one of several boards.
        ResetWindow();
        Menu().ShowMap(MapKind::None);
        Menu().Study().SetComparedBoards({});
    }

    void mnemonicsDoNotClash()
    {
        // The casts give both elements one type, which the braced list needs for its own type to
        // be deduced.
        for (const QWidget* window : {static_cast<QWidget*>(&Menu().Study()), static_cast<QWidget*>(&Menu().Chart())}) {
            const QStringList keys = Mnemonics(*window);
            // Without a least number, a search that found no widgets would pass: an empty list has
            // no duplicates.
            QVERIFY(keys.size() >= 4);
            // A set keeps one copy of each key, so the sizes agree only without duplicates: Alt+A,
            // Alt+B, Alt+A is 3 in the list and 2 in the set.
            QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        }
    }

    void tableAndFilesAreThoseOfTheBatchStudy_data()
    {
        // The last column is the number of settings the study must have: 1 without a sweep, 3 for
        // "1:5:2" (the values 1, 3 and 5), 2 for a list of two values.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("swept");
        QTest::addColumn<QString>("sweep");
        QTest::addColumn<int>("settings");
        QTest::newRow("current settings") << "classic" << "burns" << QString() << 1;
        QTest::newRow("sweep of the burns") << "classic" << "burns" << QString("1:5:2") << 3;
        QTest::newRow("another model") << "extended" << "burns" << QString("2,4") << 2;
        // With that model chosen in the window, its parameters are offered too.
        QTest::newRow("sweep of the model's parameter") << "extended" << "friction" << QString("0.1,0.6") << 2;
    }
    void tableAndFilesAreThoseOfTheBatchStudy()
    {
        QFETCH(QString, model);
        QFETCH(QString, swept);
        QFETCH(QString, sweep);
        QFETCH(int, settings);
        // The model is chosen before the dialog opens, because the settings offered for a sweep
        // depend on it.
        auto& movement = *flarvik::movement::MovementMenu::Of(*Form1);
        QVERIFY(movement.Choose({flarvik::FindMovementModel(model.toStdString()), {}}));
        BuildAnalysisBoard();
        // These are set on the window and not in the dialog; the study has to take them from
        // there, and the batch run gets them only through the dialog's command.
        Form1->GroupEffect = true;
        Form1->ExitSeekPercent = 70;
        // The seed lies between 2147483647, the largest signed 32-bit number, and 4294967295, the
        // largest unsigned one, so a signed 32-bit step anywhere on the way would change it.
        StudyDialog& dialog = OpenStudy(30, 25, "4000000000");
        // The classic model's list is the window's seven settings, as always.
        QCOMPARE(dialog.SweepSetting()->count() == 7, model == "classic");
        if (!sweep.isEmpty()) {
            dialog.SweepCheck()->setChecked(true);
            // For a setting that is not offered findData gives -1, which selects nothing; the
            // comparison after it then fails here and not later in the files.
            dialog.SweepSetting()->setCurrentIndex(dialog.SweepSetting()->findData(swept));
            QCOMPARE(dialog.SweepSetting()->currentData().toString(), swept);
            dialog.SweepValues()->setText(sweep);
        }
        // The result of Start() is kept and checked only after the window's model is put back. A
        // failing QVERIFY leaves the function at once, and the model would stay chosen for the
        // following tests.
        const bool started = dialog.Start();
        movement.Choose({});
        QVERIFY(started);
        QVERIFY(WaitForStudy(dialog));
        QVERIFY(dialog.Result() != nullptr);
        QCOMPARE(dialog.Progress()->value(), dialog.Progress()->maximum());

        QTemporaryDir saved;
        QString error;
        QVERIFY2(dialog.SaveTo(saved.path(), error), qPrintable(error));
        QVERIFY(QFileInfo::exists(saved.filePath("report.html")));
        QTemporaryDir batch;
        // The command is read after the window has gone back to its former model, so in the rows
        // with "extended" it must describe the study that ran and not the window as it is now.
        QVERIFY(RunBatchStudy(dialog, saved.path(), batch.path()));
        for (const char* name : {"board.txt", "runs.csv", "generations.csv", "maps.csv"})
            QCOMPARE(FileBytes(saved.filePath(name)), FileBytes(batch.filePath(name)));
        // Checked before the line is taken out of the comparison, which would otherwise not notice
        // a missing or wrong name.
        QVERIFY(FileBytes(saved.filePath("study.json")).contains("\"program\": \"flarvik\""));
        QCOMPARE(WithoutProgramLine(FileBytes(saved.filePath("study.json"))),
                 WithoutProgramLine(FileBytes(batch.filePath("study.json"))));

        // The table: one row per setting, the mean and interval of each
        // measure as the batch study's runs give them.
        const flarvik::Study fromBatch = flarvik::ReadStudyFolder(batch.path().toStdString());
        // The count is compared with the batch study and also with the number in the row, so both
        // sides agreeing on a wrong number is caught.
        QCOMPARE(dialog.Table()->rowCount(), fromBatch.SettingCount());
        QCOMPARE(dialog.Table()->rowCount(), settings);
        if (swept == "friction") {
            // Settings counts from 0, so index 1 is the second value of "0.1,0.6". The sweep text
            // uses a decimal point, with the comma between values, while the table shows the same
            // number with a decimal comma.
            QCOMPARE(fromBatch.Info.Sweeps.size(), std::size_t(1));
            QCOMPARE(fromBatch.Info.Settings[1].Movement.Extended.Friction, 0.6);
            QVERIFY2(dialog.Table()->item(1, 0)->text().contains("tarcie") &&
                         dialog.Table()->item(1, 0)->text().contains("0,6"),
                     qPrintable(dialog.Table()->item(1, 0)->text()));
        }
        // RunsOf() counts settings from 1 and the table its rows from 0, hence s - 1. Column 0
        // holds the setting, column 1 the number of runs, and the measures follow from column 2 in
        // the order of ChartedMeasures.
        for (int s = 1; s <= fromBatch.SettingCount(); ++s) {
            QCOMPARE(dialog.Table()->item(s - 1, 1)->text(), QString::number(30));
            int column = 2;
            // Times in seconds where the study has a scale, as in its report.
            const flarvik::report::TimeScale time(fromBatch);
            for (const auto m : flarvik::report::ChartedMeasures) {
                // The expected numbers are worked out afresh from the batch runs. Only measures
                // that are times are scaled; the others get the factor 1.
                const auto expected = flarvik::report::MeasureInterval(fromBatch.RunsOf(s), m);
                const double scale = flarvik::report::IsTime(m) ? time.Factor() : 1.0;
                const QTableWidgetItem* item = dialog.Table()->item(s - 1, column++);
                // The numbers are read from the item's data roles (mean, low end, high end), not
                // from its text, so rounding for display does not matter. QCOMPARE on doubles
                // allows a tiny relative difference.
                QCOMPARE(item->data(Qt::UserRole).toDouble(), expected.mean * scale);
                QCOMPARE(item->data(Qt::UserRole + 1).toDouble(), expected.low * scale);
                QCOMPARE(item->data(Qt::UserRole + 2).toDouble(), expected.high * scale);
            }
            // Column 5 is the fourth measure, 2 + 3, so a change in the order of ChartedMeasures
            // has to be followed here.
            const QString timeColumn = dialog.Table()->horizontalHeaderItem(5)->text();
            QCOMPARE(timeColumn, time.Seconds() ? QString("Czas ewakuacji [s]") : QString("Czas ewakuacji [pokolenia]"));
        }
        // The histograms and the evacuation curve are shown.
        QTRY_VERIFY(dialog.PictureCount() >= 5);
    }

    // Saved boards beside the current one: one study of all of them, the
    // same as flarvik-batch's of the saved boards, and its comparison shown.
    void comparedBoardsAreTheBatchStudyOfAllBoards()
    {
        BuildAnalysisBoard();
        QTemporaryDir plans;
        const QString other = plans.filePath("hall.txt");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A plan of 7 by 5 cells with walls (1) all round except for the last cell of the third
        // row, one fire (2) and seven people (3).
        file.write("1111111\r\n1303031\r\n1020300\r\n1330301\r\n1111111\r\n");
        // Closing writes out the buffer, so the dialog finds the whole plan when it reads the
        // file.
        file.close();
        StudyDialog& dialog = OpenStudy(12, 15, "7");
        dialog.SetComparedBoards({other});
        QVERIFY(dialog.Start());
        QVERIFY(WaitForStudy(dialog));
        QVERIFY(dialog.Result() != nullptr);
        // isVisibleTo() asks whether the view would show if the dialog did, so the test does not
        // depend on the dialog being on the screen.
        QVERIFY(dialog.ComparisonView()->isVisibleTo(&dialog));
        const QString shown = dialog.ComparisonView()->text();
        // The board of the window takes part under the name "bieżąca" and is the one the others
        // are measured against; the saved board is named after its file, hall.txt.
        QVERIFY2(shown.contains("Wnioski względem wariantu bieżąca") && shown.contains("<li>hall: "), qPrintable(shown));

        QTemporaryDir saved;
        QString error;
        QVERIFY2(dialog.SaveTo(saved.path(), error), qPrintable(error));
        QVERIFY(QFileInfo::exists(saved.filePath("report.html")));
        // With several boards each has its own report under studies/ and its own board file under
        // boards/.
        QVERIFY(QFileInfo::exists(saved.filePath("studies/hall/report.html")));
        QCOMPARE(FileBytes(saved.filePath("boards/hall.txt")), FileBytes(other));
        QTemporaryDir batch;
        QVERIFY(RunBatchStudy(dialog, saved.path(), batch.path()));
        // The names are converted from UTF-8 explicitly because "bieżąca" has a letter outside
        // ASCII.
        for (const char* name : {"runs.csv", "generations.csv", "maps.csv", "flows.csv", "studies/hall/runs.csv",
                                 "studies/bieżąca/maps.csv", "boards/bieżąca.txt"})
            QCOMPARE(FileBytes(saved.filePath(QString::fromUtf8(name))), FileBytes(batch.filePath(QString::fromUtf8(name))));
        QCOMPARE(WithoutProgramLine(FileBytes(saved.filePath("study.json"))),
                 WithoutProgramLine(FileBytes(batch.filePath("study.json"))));
        // Tried again while events are processed, since the pictures need not be ready at the
        // moment the study ends.
        QTRY_VERIFY(dialog.PictureCount() >= 5);
    }

    // The study runs on a copy: the board cleared right after the start
    // changes nothing in it, and the window answers meanwhile.
    void boardIsCopiedAndWindowAnswers()
    {
        BuildAnalysisBoard();
        QByteArray expected;
        {
            // This undisturbed study gives the reference. The dialog is the same object as in the
            // second half, so the runs are saved and read into memory before it starts again.
            StudyDialog& first = OpenStudy(200, 60, "7");
            QVERIFY(first.Start());
            QVERIFY(WaitForStudy(first));
            QTemporaryDir dir;
            QString error;
            QVERIFY(first.SaveTo(dir.path(), error));
            expected = FileBytes(dir.filePath("runs.csv"));
        }
        StudyDialog& dialog = OpenStudy(200, 60, "7");
        QVERIFY(dialog.Start());
        // The new board comes straight after Start(), with no wait between, so a study still
        // reading the window's cells would give other runs than the first.
        Form1->Nowaplansza1->trigger();
        QElapsedTimer clock;
        clock.start();
        // The changed caption proves that the click was handled, and the clock that it took under
        // a second.
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        QCOMPARE(Form1->Button3->text(), QString("Ściany"));
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(WaitForStudy(dialog));
        QTemporaryDir dir;
        QString error;
        QVERIFY(dialog.SaveTo(dir.path(), error));
        // Same board, settings and seed, so the runs must be the same bytes although the window's
        // board was replaced.
        QCOMPARE(FileBytes(dir.filePath("runs.csv")), expected);
    }

    void cancelEndsWithinASecondAndLeavesNothing()
    {
        Form1->SetBoardSize(100, 100);
        // People in 98 columns at rows 2, 5 and so on to 98, 33 to a column: 3234 in all, which
        // makes each run heavy enough for the cancel to land in the middle of work.
        for (int i = 2; i <= 99; ++i)
            for (int j = 2; j <= 99; j += 3)
                Cells[i][j].Person = 1;
        // One opening in the left side of the frame gives the people an exit.
        Cells[1][50].Wall = flarvik::WallNone;
        StudyDialog& dialog = OpenStudy(1000000, 100, "1");
        QVERIFY(dialog.Start());
        // The path is kept now because WorkFolder() is empty once the study is cancelled, and the
        // folder itself has to be looked for then.
        const QString folder = dialog.WorkFolder();
        QVERIFY(QFileInfo::exists(folder));
        QTest::qWait(400);
        // Makes sure that there is still a study to cancel; a million runs cannot be through after
        // 400 ms.
        QVERIFY(dialog.Running());
        QElapsedTimer clock;
        // Started before the click, so the time the click itself takes counts towards the second.
        clock.start();
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        // The wait allows five seconds and the next check one, so a slow cancel is reported with
        // its time and kept apart from one that never ends.
        QVERIFY(WaitForStudy(dialog, 5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(dialog.Result() == nullptr);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(dialog.WorkFolder().isEmpty());
        QVERIFY(!dialog.SaveButton()->isEnabled());
        QCOMPARE(dialog.Status()->text(), QString("Badanie przerwane."));
    }

    // The map paints the cells of the last study in its scale and the rest
    // as the board; editing or a run turns it off.
    void saveGoesIntoANewFolderAndReplacesOnlyWhenAsked()
    {
        // The board of the reset window is enough here: the test is about folders, and the results
        // only have to be the same in each.
        StudyDialog& dialog = OpenStudy(20, 30, "5");
        QVERIFY(dialog.Start());
        QVERIFY(WaitForStudy(dialog));
        QTemporaryDir dir;
        // A folder named in the chooser, new: made, with the study and its report.
        const QString fresh = dir.filePath("nowe badanie");
        QString error;
        QVERIFY2(dialog.SaveTo(fresh, error), qPrintable(error));
        QVERIFY(QFileInfo::exists(QDir(fresh).filePath("study.json")));
        QVERIFY(QFileInfo::exists(QDir(fresh).filePath("report.html")));
        // A folder with other files: refused unless replacing was asked for.
        const QString mine = dir.filePath("moje");
        QVERIFY(QDir().mkpath(mine));
        QFile file(QDir(mine).filePath("notatki.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("moje");
        file.close();
        // A refusal must give the reason with the folder's path and write nothing. Hidden files
        // are listed too, so a partly written study would be seen.
        QVERIFY(!dialog.SaveTo(mine, error));
        QCOMPARE(error, QStringLiteral("Folder %1 nie jest pusty.").arg(mine));
        QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList{"notatki.txt"});
        // Replacing takes the folder as a whole: the foreign file goes as well, and the study is
        // the same as the one saved in the new folder.
        QVERIFY2(dialog.SaveTo(mine, error, flarvik::ExistingFolder::Replace), qPrintable(error));
        QVERIFY(!QFileInfo::exists(QDir(mine).filePath("notatki.txt")));
        QCOMPARE(FileBytes(QDir(mine).filePath("runs.csv")), FileBytes(QDir(fresh).filePath("runs.csv")));
        // Nothing beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"moje", "nowe badanie"}));
    }

    // Through the button: the chooser takes a typed name, and a folder with
    // other files is replaced only after "Zastąp" in the question.
    void saveButtonAsksBeforeReplacing()
    {
        StudyDialog& dialog = OpenStudy(20, 30, "5");
        QVERIFY(dialog.Start());
        QVERIFY(WaitForStudy(dialog));
        QTemporaryDir dir;
        const QString mine = dir.filePath("moje");
        QVERIFY(QDir().mkpath(mine));
        QFile file(QDir(mine).filePath("notatki.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Cancel comes first, so that the second round finds the folder still holding the foreign
        // file and the question is asked again.
        for (const QString& answer : {QStringLiteral("&Anuluj"), QStringLiteral("&Zastąp")}) {
            // The timers' functions write to this variable by reference. That holds because the
            // click below returns only after the chooser and the question have closed.
            bool asked = false;
            // The chooser, then the question, each answered once it is up;
            // anything else modal is closed, so that a failure cannot hang.
            QTimer::singleShot(100, [&] {
                auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (chooser == nullptr)
                    return;
                chooser->setDirectory(dir.path());
                // The name field is found by the object name it has in Qt's own file dialog; a
                // native dialog has no such child.
                chooser->findChild<QLineEdit*>("fileNameEdit")->setText("moje");
                // Set before the chooser is accepted, because accepting leads to the question,
                // whose modal loop would keep any later line from running.
                QTimer::singleShot(100, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    asked = box != nullptr && box->text().contains("nie jest pusty");
                    if (box == nullptr) {
                        if (QWidget* other = QApplication::activeModalWidget())
                            other->close();
                        return;
                    }
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == answer)
                            button->click();
                });
                // accept() is protected in QFileDialog and public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog*>(chooser)->accept();  // as the chooser's button does
            });
            dialog.SaveButton()->click();
            QVERIFY(asked);
            // After "Anuluj" the foreign file stays and there is no study; after "Zastąp" it is
            // the other way round.
            const bool replaced = answer == QStringLiteral("&Zastąp");
            QCOMPARE(QFileInfo::exists(QDir(mine).filePath("notatki.txt")), !replaced);
            QCOMPARE(QFileInfo::exists(QDir(mine).filePath("study.json")), replaced);
        }
    }

    // A name retyped in the chooser is one folder, not the pieces of a list
    // of names (the first of which was "/").
    void chooserGivesTheFolderTyped()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("stare"));
        // Made without a parent, so nothing else deletes it and the test owns it.
        std::unique_ptr<QFileDialog> chooser(flarvik::analysis::MakeStudyFolderChooser(nullptr));
        chooser->setOption(QFileDialog::DontUseNativeDialog);
        chooser->setDirectory(dir.path());
        chooser->show();
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name != nullptr);
        // One folder that exists and one that does not, the second with a space, which must not
        // split the name.
        for (const QString& typed : {QStringLiteral("stare"), QStringLiteral("badanie 2")}) {
            name->clear();
            // Typed key by key, not set as text, so that the field reacts as it does to a user,
            // completion included.
            QTest::keyClicks(name, typed);
            QCOMPARE(flarvik::analysis::ChosenStudyFolder(*chooser), QDir(dir.path()).filePath(typed));
        }
        // An empty name stands for the folder the chooser is in.
        name->clear();
        QCOMPARE(flarvik::analysis::ChosenStudyFolder(*chooser), QDir::cleanPath(dir.path()));
        // Several names, or the root: no folder at all.
        for (const QString& typed : {QStringLiteral("\"/\" \"stare\""), QStringLiteral("/")}) {
            name->clear();
            // The empty string is the answer for "no folder", and callers have to tell it from a
            // path.
            QTest::keyClicks(name, typed);
            QCOMPARE(flarvik::analysis::ChosenStudyFolder(*chooser), QString());
        }
    }

    void mapColoursOverTheBoard()
    {
        BuildAnalysisBoard();
        StudyDialog& dialog = OpenStudy(50, 20, "99");
        QVERIFY(dialog.Start());
        QVERIFY(WaitForStudy(dialog));
        const auto study = dialog.Result();
        QVERIFY(Menu().MapAction(MapKind::Occupancy)->isEnabled());
        Menu().MapAction(MapKind::Occupancy)->trigger();
        QCOMPARE(Menu().MapShown(), MapKind::Occupancy);
        QVERIFY(Menu().MapAction(MapKind::Occupancy)->isChecked());

        const QImage shot = Form1->StringGrid1->viewport()->grab().toImage();
        // The highest value is found here from the study's own cells, as a check on the map that
        // does not use the map's figure.
        std::int64_t highest = 0;
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 20; ++r)
                highest = std::max(highest, study->Map(1, c, r).Occupancy);
        QCOMPARE(Menu().Map().Highest(), highest);
        int coloured = 0;
        for (int c = 0; c < 20; ++c) {
            for (int r = 0; r < 20; ++r) {
                const std::int64_t value = study->Map(1, c, r).Occupancy;
                // A cell with the value 0 keeps its board colour. The view and the study count
                // cells from 0 while Cells has its first board cell at index 1, so view cell (c,
                // r) is Cells[c + 1][r + 1].
                const QColor expected = value > 0 ? flarvik::analysis::MapColour(value, highest)
                                                  : ResolveColor(CellColor(Cells[c + 1][r + 1], *Form1));
                QCOMPARE(ViewPixel(shot, c, r), expected);
                coloured += value > 0;
            }
        }
        // On a map with hardly any values the loop would only compare board colours, so enough
        // cells must have been painted.
        QVERIFY(coloured > 50);

        // A press on the board view edits it: the map goes.
        QTest::mouseClick(Form1->StringGrid1->viewport(), Qt::RightButton, {},
                          Form1->StringGrid1->CellRect(5, 5).center());
        QCOMPARE(Menu().MapShown(), MapKind::None);
        QVERIFY(Menu().MapAction(MapKind::None)->isChecked());
        // The view is grabbed again, and view cell (3, 3), which is Cells[4][4], must be back in
        // its board colour.
        QCOMPARE(ViewPixel(Form1->StringGrid1->viewport()->grab().toImage(), 3, 3),
                 ResolveColor(CellColor(Cells[4][4], *Form1)));

        // So does a run.
        Menu().ShowMap(MapKind::Deaths);
        QCOMPARE(Menu().MapShown(), MapKind::Deaths);
        Form1->Edit4->setText("1");
        Form1->Button2->click();
        QCOMPARE(Menu().MapShown(), MapKind::None);
        // The run must leave no observer on the controller, so that nothing goes on listening to
        // runs after the map has gone.
        QCOMPARE(Form1->RunControl().Observer(), nullptr);
    }
};

// Makes the main() of this test program, with a QApplication. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(StudyDialogTest)
#include "StudyDialogTest.moc"
