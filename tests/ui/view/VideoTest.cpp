// Videos of a run: every frame's board area of flarvik-video's GIF is the
// board view after that generation of the same run in the window, at the
// window's cell size and zoomed; "Zapisz film..." writes the same; the
// program refuses what it cannot do and leaves no file then; MP4 and WebM
// are checked where the ffmpeg program is installed.

#include "WindowFixture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/RunController.h"
#include "files/BoardFile.h"
#include "ui/RunWatchers.h"
#include "ui/movement/MovementMenu.h"
#include "ui/view/ViewMenu.h"

using flarvik::view::ViewMenu;

namespace {

// The two literals are joined at compile time, so FLARVIK_EXAMPLES must be defined as a string
// literal.
const QString Board = FLARVIK_EXAMPLES "/office-two-exits.txt";

// The view's board area after every generation of a run.
struct BoardViews final : flarvik::RunObserver {
    // In pixels; has to be set before the run starts, because Take crops to it.
    QSize area;
    // The index is the generation: shots[0] is the board at the start, so a run of 14 generations
    // gives 15 shots.
    QList<QImage> shots;
    // Refreshes the grid first, so that the grab shows the current cells, then cuts away what lies
    // right of and below the board.
    QImage Take() const
    {
        Form1->StringGrid1->Refresh();
        return Form1->StringGrid1->viewport()->grab().toImage().copy(QRect(QPoint(0, 0), area));
    }
    void RunStarted(const flarvik::CellGrid&, const flarvik::Settings&, const flarvik::MovementSetting&,
                    std::uint32_t) override
    {
        // Assigns a new list instead of appending, so an observer used for a second run starts
        // over.
        shots = {Take()};
    }
    void GenerationCounted(std::int32_t, const flarvik::Totals&, const flarvik::CellGrid&,
                           const flarvik::Settings&) override
    {
        shots.append(Take());
    }
    void RunEnded(std::int32_t) override {}
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}
};

// Reads until the reader fails, so a missing or unreadable file gives an empty list, which the
// callers' size checks catch. The conversion to RGB32 matters because QImage counts images of
// different formats as unequal.
QList<QImage> Frames(const QString& path)
{
    QImageReader reader(path);
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame))
        frames.append(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

// Gives -1 when the program does not start or takes longer than 60 seconds, a value that matches
// none of the expected statuses 0, 1 and 2. In that case errors is left untouched.
int RunVideo(const QStringList& args, QString* errors = nullptr)
{
    QProcess video;
    video.start(FLARVIK_VIDEO_PATH, args);
    if (!video.waitForFinished(60000))
        return -1;
    if (errors != nullptr)
        *errors = QString::fromUtf8(video.readAllStandardError());
    return video.exitCode();
}

}  // namespace

// A run in the window serves as the reference for the video files. The same board, seed, model and
// cell size go to the window and to the flarvik-video program, and the decoded frames are compared
// with shots of the grid. Other tests check frame ranges, refusals and what is left in the output
// folder.
class VideoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init()
    {
        ResetWindow();
        Form1->RunControl().SetPause({1, 0, 1});
    }

    void framesAreTheBoardViews_data()
    {
        QTest::addColumn<int>("px");
        // Holds the arguments as the program takes them, in a fixed order: the test reads the
        // model's name at index 1 and the friction at index 3. An empty list means the default
        // model on both sides.
        QTest::addColumn<QStringList>("model");
        QTest::newRow("the window's cells") << 8 << QStringList{};
        QTest::newRow("zoomed") << 12 << QStringList{};
        // The movement menu's model for the window's run, --model for the program's.
        QTest::newRow("another model") << 8 << QStringList{"--model", "extended", "--friction", "0.6"};
    }
    void framesAreTheBoardViews()
    {
        QFETCH(int, px);
        QFETCH(QStringList, model);
        flarvik::MovementSetting movement;
        if (!model.isEmpty()) {
            movement.Model = flarvik::FindMovementModel(model[1].toStdString());
            movement.Parameters.Extended.Friction = model[3].toDouble();
        }
        auto& movementMenu = *flarvik::movement::MovementMenu::Of(*Form1);
        QVERIFY(movementMenu.Choose(movement));
        flarvik::BoardText text;
        flarvik::ReadRegularBoardFile(Board.toStdString(), text);
        Form1->SetBoardSize(text.cols, text.rows);
        flarvik::PlaceBoardText(text, Cells);
        // Take grabs just the visible viewport, so the window must be large enough to show the
        // whole board; pixels outside the grab would come out blank in the copy.
        Form1->resize(900, 900);
        Form1->StringGrid1->SetCellPx(px);
        Form1->Edit4->setFocus();  // no focus outline in the view
        // Lets the new window size, cell size and focus take effect before the first shot.
        QCoreApplication::processEvents();

        BoardViews views;
        // A cell takes one pixel more than its set size: 9 pixels at 8, and 13 at 12.
        views.area = QSize(text.cols * (px + 1), text.rows * (px + 1));
        RunWatchers::Of(*Form1).Watch(&views, true);
        ViewMenu::Of(*Form1)->BeginWatching();
        // The same seed goes to the program as -s 4242 below; with different seeds the two runs
        // could not be compared frame by frame.
        Form1->SeedNextRun(4242);
        Form1->Edit4->setText("14");
        Form1->Button2->click();
        // init in this class does not reset the movement model, so the test puts the classic one
        // back itself.
        movementMenu.Choose({});
        // The watcher holds a pointer to a local object. It is removed before the next check,
        // because a failed QCOMPARE returns from the test at once and would leave the pointer
        // behind.
        RunWatchers::Of(*Form1).Watch(&views, false);
        QCOMPARE(views.shots.size(), 15);

        QTemporaryDir dir;
        const QString gif = dir.filePath("run.gif");
        QCOMPARE(
            RunVideo(QStringList{Board, "-g", "14", "-s", "4242", "--cell-px", QString::number(px), "-o", gif} + model),
            0);
        const QList<QImage> frames = Frames(gif);
        QCOMPARE(frames.size(), 15);
        // Compares just the board area in the upper left corner, as a frame may be larger than
        // that; a failure reports the generation.
        for (int g = 0; g < 15; ++g)
            QVERIFY2(frames[g].copy(QRect(QPoint(0, 0), views.area)) == views.shots[g], qPrintable(QString::number(g)));

        // The window's own video of the run, a range of it, the same frames.
        QString error;
        const QString saved = dir.filePath("saved.gif");
        // From generation 3 to 9 in steps of 2, so frame k shows generation 3 + 2k: k = 2 is
        // generation 7, which is shots[7].
        QVERIFY2(ViewMenu::Of(*Form1)->SaveVideo(saved, 3, 9, 2, error), qPrintable(error));
        const QList<QImage> part = Frames(saved);
        QCOMPARE(part.size(), 4);  // 3, 5, 7, 9
        for (int k = 0; k < 4; ++k)
            QVERIFY(part[k].copy(QRect(QPoint(0, 0), views.area)) == views.shots[3 + 2 * k]);
        // Undoes the cell size and window size set above, for the tests that follow.
        Form1->StringGrid1->SetCellPx(8);
        Form1->resize(454, 693);
    }

    void frameEveryAndRange()
    {
        QTemporaryDir dir;
        const QString gif = dir.filePath("part.gif");
        QCOMPARE(RunVideo({Board, "-g", "20", "-s", "1", "--frame-every", "5", "--from", "2", "--to", "13", "-o", gif}), 0);
        // After 12 the next step would be 17, past the end, so the last generation is added
        // although it is off the step.
        QCOMPARE(Frames(gif).size(), 4);  // 2, 7, 12 and the last, 13
        QVERIFY(QFileInfo(gif).permissions() & QFileDevice::ReadOther);
    }

    // Mistakes: a clear message, exit status 2 (usage) or 1, and no file.
    void refusesAndLeavesNothing_data()
    {
        // OUT stands for a path in the test's temporary folder and is filled in by the test
        // itself, since the folder does not exist yet when the rows are made.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("no output") << QStringList{Board} << 2;
        QTest::newRow("unknown format") << QStringList{Board, "-o", "OUT.avi"} << 2;
        QTest::newRow("many runs") << QStringList{Board, "-r", "3", "-o", "OUT.gif"} << 2;
        QTest::newRow("from after to") << QStringList{Board, "--from", "5", "--to", "2", "-o", "OUT.gif"} << 2;
        QTest::newRow("bad cell size") << QStringList{Board, "--cell-px", "0", "-o", "OUT.gif"} << 2;
        QTest::newRow("from after the run") << QStringList{Board, "-g", "5", "--from", "9", "-o", "OUT.gif"} << 2;
        QTest::newRow("missing board") << QStringList{"/no/such/board.txt", "-o", "OUT.gif"} << 1;
        QTest::newRow("folder missing") << QStringList{Board, "-s", "1", "-o", "/no/such/dir/OUT.gif"} << 1;
    }
    void refusesAndLeavesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QTemporaryDir dir;
        // "OUT.gif" becomes a full path ending in "out.gif". In the row with the missing folder
        // that path lands behind /no/such/dir/, so it still points into a folder that does not
        // exist.
        for (QString& a : args)
            a.replace("OUT", dir.filePath("out"));
        QString errors;
        QCOMPARE(RunVideo(args, &errors), status);
        QVERIFY2(errors.startsWith("flarvik-video: "), qPrintable(errors));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // fail the test.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // "Zapisz film..." writes through the same file as flarvik-video: a
    // name is only a file's name, a planted link is not written through,
    // and frames too large for MP4 are refused with nothing written.
    void savedFilmIsAsSafe()
    {
        // Watching is begun anew before each run, so that the SaveVideo after it has that run's
        // generations to write.
        const auto run = [](const QString& generations) {
            ViewMenu::Of(*Form1)->BeginWatching();
            Form1->Edit4->setText(generations);
            Form1->Button2->click();
        };
        flarvik::BoardText text;
        flarvik::ReadRegularBoardFile(Board.toStdString(), text);
        Form1->SetBoardSize(text.cols, text.rows);
        flarvik::PlaceBoardText(text, Cells);
        run("6");

        QTemporaryDir dir;
        QString error;
        QFile victim(dir.filePath("victim"));
        QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("precious") == 8);
        victim.close();
        // The link bears the output's name with .part added, and its relative target is resolved
        // in the same folder. Anything written through it would change victim, whose content is
        // read back below.
        QVERIFY(QFile::link("victim", dir.filePath("saved.gif.part")));
        QVERIFY2(ViewMenu::Of(*Form1)->SaveVideo(dir.filePath("saved.gif"), 0, 6, 1, error), qPrintable(error));
        // Generations 0 to 6 make seven frames, the start included.
        QCOMPARE(Frames(dir.filePath("saved.gif")).size(), 7);
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("precious"));
        if (!QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            // ffmpeg takes text before a colon as a protocol, and pipe:1 as its standard output.
            // Both the folder and the file are named that way, so a film appears at this path only
            // if the name was handled as a plain file name.
            QVERIFY(QDir(dir.path()).mkdir("a:b"));
            const QString film = dir.filePath("a:b/pipe:1.mp4");
            QVERIFY2(ViewMenu::Of(*Form1)->SaveVideo(film, 0, 6, 1, error), qPrintable(error));
            QVERIFY(QFileInfo(film).size() > 1000);
        }

        Form1->SetBoardSize(100, 100);
        run("1");
        // With one pixel added per cell, 100 cells of 64 pixels make a board 6500 pixels wide and
        // high.
        Form1->StringGrid1->SetCellPx(64);
        QVERIFY(!ViewMenu::Of(*Form1)->SaveVideo(dir.filePath("large.mp4"), 0, 1, 1, error));
        QVERIFY2(error.contains("too large for MP4 and WebM"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(dir.filePath("large.mp4")));
        Form1->StringGrid1->SetCellPx(8);
        // Three entries are victim, saved.gif and the link, which stays in place; with ffmpeg the
        // folder a:b is the fourth. The refused film must add none, not even a partial file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 QStandardPaths::findExecutable("ffmpeg").isEmpty() ? 3 : 4);
    }

    void mp4AndWebmWithFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << QString("run.mp4");
        QTest::newRow("webm") << QString("run.webm");
    }
    void mp4AndWebmWithFfmpeg()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString errors;
        // Without ffmpeg the refusal is still tested, and just the rest is skipped, so the report
        // does not show the encoding as passed.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            QCOMPARE(RunVideo({Board, "-g", "5", "-s", "1", "-o", path}, &errors), 1);
            QVERIFY(errors.contains("ffmpeg"));
            QVERIFY(!QFileInfo::exists(path));
            QSKIP("the ffmpeg program is not installed");
        }
        QCOMPARE(RunVideo({Board, "-g", "5", "-s", "1", "-o", path}, &errors), 0);
        // Checks the size alone; the frames of these formats are not decoded or compared with the
        // view.
        QVERIFY(QFileInfo(path).size() > 1000);
    }
};

QTEST_MAIN(VideoTest)
#include "VideoTest.moc"
