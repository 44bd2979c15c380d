// Saving and loading a board through the menu, with the file chooser
// answered by the test.

#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "../../support/NonRegularFiles.h"
#include "WindowFixture.h"
#include "board/Cell.h"

namespace {

// The menu commands open a modal chooser that blocks trigger() until it is answered, so each test
// queues its answer first with AnswerNextChooser. The queued callback copies the chooser's
// settings into a ChooserSeen, then accepts or rejects it; its `then` hook queues the answer to a
// message box that follows. Once trigger() returns, the tests compare that record, the files on
// disk, and the board held in Form1 and Cells. All tests share one set of windows, which init()
// resets before each of them.
struct ChooserSeen {
    bool shown = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    QString filterShown;  // the entry of the chooser's file type list
    QString suffix;
    QStringList proposed;
    bool confirmsOverwrite = true;
};

// Answers the next file chooser with `name` (relative to the chooser's
// folder or absolute), or cancels it when `name` is empty. `then` runs once
// the chooser is answered (to answer a message box that follows it).
void AnswerNextChooser(const QString& name, ChooserSeen& seen, std::function<void()> then = {})
{
    AnswerNextModal([name, &seen, then](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.mode = dialog->acceptMode();
        seen.filters = dialog->nameFilters();
        if (const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            seen.filterShown = types->currentText();
        seen.suffix = dialog->defaultSuffix();
        seen.proposed = dialog->selectedFiles();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // As typed: selectFile leaves the name field alone while it has the keyboard focus.
        dialog->selectFile(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        if (then)
            then();
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Gives an empty array when the file cannot be opened, so a file that was not written shows up as
// a failed comparison of its content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The file is flushed and closed when `file` goes out of scope, so the bytes are on disk before
// the caller triggers a load. QVERIFY returns from this helper only; the failure is still recorded
// for the running test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void init() { ResetWindow(); }
    void cleanupTestCase() { DestroyApplicationForms(); }

    // The chosen name has no extension: "plan" with the default suffix "txt" becomes "plan.txt",
    // the file read back below.
    void saveFreshBoardAddsTheExtensionAndProposesItNextTime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("plan");
        ChooserSeen seen;
        AnswerNextChooser(path, seen);
        Form1->Zapiszplansz1->trigger();
        QVERIFY(seen.shown);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QCOMPARE(seen.filters, QStringList({"txt (*.txt)"}));
        QCOMPARE(seen.filterShown, QString("txt"));
        QCOMPARE(seen.suffix, QString("txt"));
        QVERIFY(!seen.confirmsOverwrite);

        const QByteArray bytes = ReadAll(path + ".txt");
        // 50 rows of 50 digits, each ended by a two-byte line break: 50 * (50 + 2) = 2600. The
        // last row has its line break too.
        QCOMPARE(bytes.size(), 2600);
        // The fresh board is a wall frame round open cells: the first row is all '1', the second
        // has '1' at both ends and 48 times '0' between them.
        QVERIFY(bytes.startsWith(QByteArray(50, '1') + "\r\n1" + QByteArray(48, '0') + "1\r\n"));
        QVERIFY(bytes.endsWith("\r\n" + QByteArray(50, '1') + "\r\n"));

        // The next save proposes the name chosen last and replaces the
        // file without asking.
        Cells[1][2].Wall = flarvik::WallNone;
        ChooserSeen again;
        AnswerNextChooser(path + ".txt", again);
        Form1->Zapiszplansz1->trigger();
        QCOMPARE(again.proposed, QStringList({path + ".txt"}));
        // Offset 52 is the start of the second row, after 50 digits and "\r\n". Cells is indexed
        // by column, then row, so clearing the wall of Cells[1][2] turns that row's leading "1000"
        // into "0000".
        QCOMPARE(ReadAll(path + ".txt").mid(52, 4), QByteArray("0000"));
    }

    void cancelledCommandsChangeNothing()
    {
        QTemporaryDir dir;
        // Marks the board, so that a load which cleared or replaced it in spite of the cancel
        // would show.
        Cells[5][5].Person = 1;
        ChooserSeen seen;
        AnswerNextChooser({}, seen);
        Form1->Wczytajplansz1->trigger();
        QVERIFY(seen.shown);
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.filters, QStringList({"txt (*.txt)"}));
        QCOMPARE(seen.filterShown, QString("txt"));
        QCOMPARE(Cells[5][5].Person, 1);
        QCOMPARE(Form1->SpanCols, 52);

        ChooserSeen saving;
        AnswerNextChooser({}, saving);
        Form1->Zapiszplansz1->trigger();
        QVERIFY(saving.shown);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // Each line of the file is a row and each character a column. '1' is a wall, '0' an open cell,
    // '2' fire, '3' a person and '4' both. The '3' in the second line "031" therefore lands in
    // Cells[2][2], and the '0' before it in Cells[1][2].
    void loadSetsTheSizeAndTheCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("small.txt");
        WriteAll(path, "111\r\n031\r\n121\r\n141\r\n111\r\n");
        // Values that differ from those of a reset window, so that a load which also reset
        // settings or counters would be noticed below.
        Form1->FireLonelyBelow = 2;
        Form1->Edit2->setText("9");
        ChooserSeen seen;
        AnswerNextChooser(path, seen);
        Form1->Wczytajplansz1->trigger();
        // The spans are the grid's size plus 2: three characters a line give 5, five lines give 7.
        QCOMPARE(Form1->SpanCols, 5);
        QCOMPARE(Form1->SpanRows, 7);
        QCOMPARE(Form1->StringGrid1->ColCount(), 3);
        QCOMPARE(Form1->StringGrid1->RowCount(), 5);
        QCOMPARE(Cells[1][2].Wall, flarvik::WallNone);
        QCOMPARE(Cells[2][2].Person, 1);
        QCOMPARE(Cells[2][3].Fire, 1);
        QCOMPARE(Cells[2][4].Fire, 1);
        QCOMPARE(Cells[2][4].Person, 1);
        QCOMPARE(Cells[3][3].Wall, flarvik::WallSolid);
        // Nothing else changes.
        QCOMPARE(Form1->FireLonelyBelow, 2);
        QCOMPARE(Form1->Edit2->text(), QString("9"));
    }

    // flarvik FILE: the load of the menu without the chooser; a refused file
    // is reported the same way and the fresh board stays.
    void theBoardFileOfTheCommandLineIsLoadedAsTheMenuLoadsIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("small.txt");
        WriteAll(path, "111\r\n031\r\n121\r\n141\r\n111\r\n");
        OpenBoardFileAtStart(QFile::encodeName(path).toStdString());
        QCOMPARE(Form1->StringGrid1->ColCount(), 3);
        QCOMPARE(Form1->StringGrid1->RowCount(), 5);
        QCOMPARE(Cells[2][4].Fire, 1);
        QCOMPARE(Cells[2][4].Person, 1);

        // Brings back the board of 50 columns after the small one, so the last check can tell that
        // the refused file left it alone.
        ResetWindow();
        ShownBox report;
        AnswerNextMessageBox(report);
        OpenBoardFileAtStart(QFile::encodeName(dir.filePath("missing.txt")).toStdString());
        QVERIFY(report.shown);
        QCOMPARE(report.icon, QMessageBox::Critical);
        QVERIFY(report.text.startsWith("Cannot open file "));
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
    }

    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reportStart");
        QTest::newRow("missing") << QByteArray() << "Cannot open file ";
        // One row of 101 digits is wider than the load accepts.
        QTest::newRow("too wide") << QByteArray(101, '0') + "\r\n" << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reportStart);
        QTemporaryDir dir;
        const QString path = dir.filePath("board.txt");
        // `reportStart` also selects the set-up: a row that names the start of the report leaves
        // the file unwritten, the others write their bytes first.
        if (reportStart.isEmpty())
            WriteAll(path, bytes);
        // A person on the board proves that the refusal came before any cell was cleared or
        // overwritten; the size checks alone would miss that.
        Cells[5][5].Person = 1;
        ChooserSeen seen;
        ShownBox report;
        AnswerNextChooser(path, seen, [&] { AnswerNextMessageBox(report); });
        Form1->Wczytajplansz1->trigger();
        QVERIFY(report.shown);
        QCOMPARE(report.icon, QMessageBox::Critical);
        QVERIFY(report.text.startsWith(reportStart));
        QVERIFY(report.text.contains(path));
        QCOMPARE(Form1->SpanCols, 52);
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
        QCOMPARE(Cells[5][5].Person, 1);
    }

    // The window reads regular files only: anything that could keep it
    // waiting (a pipe nobody writes to, a device that never ends) is refused
    // at once and the board stays. (The chooser itself opens folders
    // instead of returning them.)
    void filesThatAreNotRegularAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe without a writer") << "fifo";
        QTest::newRow("endless device") << "device";
        QTest::newRow("socket") << "socket";
    }
    void filesThatAreNotRegularAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("board.txt");
        // Stays -1 unless the case binds a socket, which must remain open during the load and be
        // closed by the test.
        int socket = -1;
        if (kind == "fifo")
            QVERIFY(flarvik::testing::MakeFifo(path.toStdString()));
        else if (kind == "socket")
            QVERIFY((socket = flarvik::testing::BindSocket(path.toStdString())) >= 0);
        else
            QVERIFY(QFile::link("/dev/zero", path));  // the chooser would add ".txt" to /dev/zero
        // Frees the window should it wait on the pipe, with a board it
        // must not load.
        flarvik::testing::PipeRescuer rescuer(path.toStdString(), std::chrono::seconds(3),
                                              "111\r\n131\r\n111\r\n");
        Cells[5][5].Person = 1;
        ChooserSeen seen;
        ShownBox report;
        AnswerNextChooser(path, seen, [&] { AnswerNextMessageBox(report); });
        QElapsedTimer clock;
        clock.start();
        Form1->Wczytajplansz1->trigger();
        // Taken before Stop(), so that ending the rescuer does not count as loading time.
        const qint64 took = clock.elapsed();
        rescuer.Stop();
        // Closed ahead of the checks, because a failing QVERIFY leaves the function at once and
        // would keep the descriptor open.
        if (socket >= 0)
            ::close(socket);
        QVERIFY(!rescuer.Rescued());
        // The limit lies below the rescuer's 3 seconds, so a load that had to be freed from the
        // pipe fails on time as well as on Rescued().
        QVERIFY2(took < 2000, qPrintable(QString("took %1 ms").arg(took)));
        QVERIFY(report.shown);
        QCOMPARE(report.text, QString("Cannot open file %1.").arg(path));
        QCOMPARE(Form1->SpanCols, 52);
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
        QCOMPARE(Cells[5][5].Person, 1);
    }

    void saveFailureIsReported()
    {
        // Nobody, root included, creates files in /proc.
        const QString path = "/proc/flarvik-board.txt";
        ChooserSeen seen;
        ShownBox report;
        // The path already ends in ".txt", so the default suffix leaves it alone and the report
        // can be compared with `path` exactly.
        AnswerNextChooser(path, seen, [&] { AnswerNextMessageBox(report); });
        Form1->Zapiszplansz1->trigger();
        QVERIFY(report.shown);
        QCOMPARE(report.text, QString("Cannot create file %1.").arg(path));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include has to follow the
// class, since a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
