// The main window right after start, its menu and buttons, the About box,
// the default error report and closing the window.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "WindowFixture.h"
#include "board/Cell.h"
#include "platform/Exceptions.h"
#include "ui/AppMessageBox.h"
#include "ui/ExceptionReport.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

// Compares the main window's start state, geometry, focus order and menu texts with fixed values,
// then triggers its actions and buttons and reads the effect from the widgets and from the shared
// arrays Cells and NextCells. One set of windows serves all tests and init() resets it before
// each. A message box blocks the call that opens it, so AnswerNextMessageBox is called beforehand
// and its ShownBox is read afterwards. Qt Test runs the slots in the order of declaration; the two
// that close the window come last.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void init() { ResetWindow(); }
    void cleanupTestCase() { DestroyApplicationForms(); }

    void stateRightAfterStart()
    {
        QCOMPARE(Form1->SpanCols, 52);
        QCOMPARE(Form1->SpanRows, 52);
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
        QCOMPARE(Form1->StringGrid1->RowCount(), 50);
        // Cell indexes start at 1, so one pass over 1 to 50 covers all four sides of the frame:
        // left and right are the first index, top and bottom the second.
        for (int i = 1; i <= 50; ++i) {
            QCOMPARE(Cells[i][1].Wall, flarvik::WallSolid);
            QCOMPARE(Cells[i][50].Wall, flarvik::WallSolid);
            QCOMPARE(Cells[1][i].Wall, flarvik::WallSolid);
            QCOMPARE(Cells[50][i].Wall, flarvik::WallSolid);
        }
        // The first cell inside the frame, which shows that the walls are one cell thick at this
        // corner.
        QCOMPARE(Cells[2][2].Wall, flarvik::WallNone);
        QCOMPARE(Form1->Edit4->text(), QString("50"));
        for (QLineEdit* counter : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit5})
            QCOMPARE(counter->text(), QString("0"));
        QCOMPARE(Form1->Button2->text(), QString("START"));
        QCOMPARE(Form1->Button3->text(), QString("Ogień"));
        QCOMPARE(Form1->windowTitle(), QString("-"));
        QCOMPARE(Form1->focusWidget(), Form1->StringGrid1);
        // The dialogs exist from start-up on, hidden.
        QVERIFY(Form2 && Form3 && Form4 && Form5);
        QVERIFY(!Form2->isVisible() && !Form3->isVisible() && !Form4->isVisible() && !Form5->isVisible());
    }

    void layoutOfTheDesignSize()
    {
        // The board sits directly on top of the panel: 453 + 222 = 675, and the panel starts at y
        // = 453 with the same width of 454.
        QCOMPARE(Form1->centralWidget()->size(), QSize(454, 675));
        QCOMPARE(Form1->StringGrid1->size(), QSize(454, 453));
        // The grid less a frame of 2 pixels on each side: 454 - 4 = 450 and 453 - 4 = 449.
        QCOMPARE(Form1->StringGrid1->viewport()->size(), QSize(450, 449));
        QCOMPARE(Form1->Panel1->geometry(), QRect(0, 453, 454, 222));
        QCOMPARE(Form1->Button2->geometry(), QRect(214, 7, 97, 33));
        QCOMPARE(Form1->Edit5->geometry(), QRect(384, 104, 57, 21));
        QCOMPARE(Form1->GroupBox1->geometry(), QRect(16, 70, 153, 145));
        QCOMPARE(Form1->GroupBox1->title(), QString("Legenda"));
        for (QLineEdit* readOnly : {Form1->Edit2, Form1->Edit3, Form1->Edit5})
            QVERIFY(readOnly->isReadOnly());
        QVERIFY(!Form1->Edit1->isReadOnly() && !Form1->Edit4->isReadOnly());
        // The colour fields are disabled, which also keeps them out of the tab order checked in
        // the next test.
        for (QLineEdit* swatch : {Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10}) {
            QVERIFY(!swatch->isEnabled());
            QVERIFY(swatch->text().isEmpty());
        }
    }

    // Follows Qt's focus chain from the board and notes ten stops. The chain is a ring through all
    // widgets of the window, including those the Tab key passes over, so the inner loop has to
    // skip these itself.
    void tabOrderStartsAtTheBoard()
    {
        QList<QWidget*> order;
        QWidget* w = Form1->StringGrid1;
        for (int k = 0; k < 10; ++k) {
            order << w;
            w = w->nextInFocusChain();
            // Skips what cannot take the focus: no focus policy, disabled, or hidden. Read-only
            // fields such as Edit2 can take it and count as stops. The loop ends because the ring
            // leads back to the board, which qualifies.
            while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || !w->isVisibleTo(Form1))
                w = w->nextInFocusChain();
        }
        const QList<QWidget*> expected = {Form1->StringGrid1, Form1->Edit4, Form1->Button2, Form1->Edit1,
                                          Form1->Edit2,       Form1->Edit3, Form1->Button1, Form1->Edit5,
                                          Form1->Button3,     Form1->Button4};
        QCOMPARE(order, expected);
    }

    void menuItemsAndMnemonics()
    {
        const QList<QAction*> bar = Form1->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->text(), QString("&Plik"));
        QCOMPARE(bar[1]->text(), QString("&Konfiguracja"));
        // The third entry is an action placed straight on the bar, without a submenu, so choosing
        // it triggers it at once.
        QCOMPARE(bar[2], Form1->Pomoc1);
        QCOMPARE(Form1->Pomoc1->text(), QString("&O programie"));
        QVERIFY(!Form1->Pomoc1->menu());
        QStringList file;
        // A separator would add an empty text to the list, so the comparison also shows that the
        // menu has none.
        for (QAction* a : Form1->plik1->actions())
            file << a->text();
        QCOMPARE(file, QStringList({"&Nowa plansza", "&Zapisz planszę", "&Wczytaj planszę", "&Koniec pracy"}));
        QStringList config;
        for (QAction* a : Form1->opcje1->actions())
            config << a->text();
        QCOMPARE(config, QStringList({"&Rozmiar planszy", "Parametry ognia", "Parametry ludzików", "Parametry programu"}));
    }

    void newBoardWallsTheFrameAgain()
    {
        // Damages the frame in two ways, one wall removed and one corner hidden, to show that both
        // kinds become solid again.
        Cells[1][10].Wall = flarvik::WallNone;
        Cells[1][1].Wall = flarvik::WallHidden;
        Cells[20][20] = {1, 3, 0};
        // The next generation's array gets the same content, so that a command which cleared only
        // Cells would fail.
        NextCells[20][20] = {1, 3, 0};
        Form1->Nowaplansza1->trigger();
        QCOMPARE(Cells[1][10].Wall, flarvik::WallSolid);
        QCOMPARE(Cells[1][1].Wall, flarvik::WallSolid);
        QCOMPARE(Cells[20][20].Fire, 0);
        QCOMPARE(Cells[20][20].Person, 0);
        QCOMPARE(NextCells[20][20].Fire, 0);
        QCOMPARE(NextCells[20][20].Person, 0);
    }

    // Every field starts with a different non-zero number, so a field that was reset, kept or
    // mixed up with another can be told apart.
    void resetStatisticsLeavesPeopleAndGenerations()
    {
        Form1->Edit1->setText("7");
        Form1->Edit2->setText("3");
        Form1->Edit3->setText("4");
        Form1->Edit4->setText("12");
        Form1->Edit5->setText("5");
        Form1->Button1->click();
        QCOMPARE(Form1->Edit2->text(), QString("0"));
        QCOMPARE(Form1->Edit3->text(), QString("0"));
        QCOMPARE(Form1->Edit5->text(), QString("0"));
        QCOMPARE(Form1->Edit1->text(), QString("7"));
        QCOMPARE(Form1->Edit4->text(), QString("12"));
    }

    void aboutBox()
    {
        ShownBox seen;
        AnswerNextMessageBox(seen);
        Form1->Pomoc1->trigger();
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QString("Flarvik"));
        QCOMPARE(seen.caption, QString("O programie..."));
        // The box has no icon, unlike the error report tested below, which has the critical one.
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, 1);
    }

    // Wide enough that a title bar shows the whole caption beside its icon
    // and at least three buttons.
    void smallBoxesShowTheirWholeCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("About") << "Flarvik" << "O programie...";
        QTest::newRow("bad number") << "Błędna  wartość liczbowa" << "Uwaga !!!";
        QTest::newRow("colours") << "Kolory muszą się różnic" << "Uwaga !!!";
        // The text is a single letter, so only the caption can make this box wide enough.
        QTest::newRow("long caption") << "x" << "A caption far longer than any message text";
    }
    void smallBoxesShowTheirWholeCaption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ShownBox seen;
        AnswerNextMessageBox(seen);
        // Called directly instead of through the window's commands, so any pair of text and
        // caption can be tried.
        AppMessageBox(text, caption, MB_OK, Form1);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, caption);
        // The box must be at least the caption's width in the title bar font plus three times 32
        // pixels: a caption of 100 pixels needs a box of 196.
        QVERIFY2(seen.width >= QFontMetrics(CaptionFont()).horizontalAdvance(caption) + 3 * 32,
                 qPrintable(QString::number(seen.width)));
    }

    void aboutBoxThroughTheMenuIsWide()
    {
        ShownBox seen;
        AnswerNextMessageBox(seen);
        Form1->Pomoc1->trigger();
        QVERIFY(seen.width >= QFontMetrics(CaptionFont()).horizontalAdvance("O programie...") + 3 * 32);
    }

    // The cases turn on the last character's code compared with that of the full stop, 46. A
    // higher one gets a full stop appended, such as '/' (47), digits and letters; ')' (41) and the
    // full stop itself do not. An empty message stays empty.
    void reportTextAppendsAFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "'x' is not a valid integer value" << "'x' is not a valid integer value.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("bracket, below the full stop") << "Index (3)" << "Index (3)";
        QTest::newRow("slash, above the full stop") << "dir/" << "dir/.";
        QTest::newRow("digit") << "Cannot open file a1" << "Cannot open file a1.";
        QTest::newRow("non-ASCII") << "plik ś" << "plik ś.";
        QTest::newRow("empty") << "" << "";
    }
    void reportTextAppendsAFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ExceptionReportText(message), shown);
    }

    // The title is the file name without its folder, cut at the first full stop: "/x/FLARVIK.exe"
    // gives "FLARVIK" and then "Flarvik", "/x/my.prog.bin" gives "my". Nothing before the full
    // stop gives an empty title.
    void titleFromTheExecutableName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // The first letter stays as it is, every later one is lower case.
        QTest::newRow("program") << "/usr/bin/flarvik" << "flarvik";
        QTest::newRow("capital first") << "/usr/bin/Flarvik" << "Flarvik";
        QTest::newRow("mixed case, extension") << "/x/FLARVIK.exe" << "Flarvik";
        QTest::newRow("lower first, capitals after") << "/x/fLARVIK" << "flarvik";
        QTest::newRow("first full stop") << "/x/my.prog.bin" << "my";
        QTest::newRow("one letter") << "/x/q" << "q";
        QTest::newRow("no name before the full stop") << "/x/.hidden" << "";
    }
    void titleFromTheExecutableName()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    void anErrorInAHandlerIsReportedAndTheWindowGoesOn()
    {
        ShownBox seen;
        AnswerNextMessageBox(seen);
        // Guarded catches what the handler throws and reports it in a message box; the text gains
        // its full stop on the way, as in the report text cases above.
        Guarded([] { throw flarvik::EFOpenError("Cannot open file x"); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QString("Cannot open file x."));
        QCOMPARE(seen.caption, ApplicationTitle());
        // Pins the title to the name of this test's own executable, so renaming the test program
        // means changing this line.
        QCOMPARE(seen.caption, QStringLiteral("window_main_test"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, 1);

        // The silent abort shows nothing.
        bool ranOn = false;
        // No answer is queued for this call, since EAbort must end the handler without a box.
        Guarded([] { throw flarvik::EAbort(); });
        // A second handler still runs after the abort, so the exception did not get out of
        // Guarded.
        Guarded([&] { ranOn = true; });
        QVERIFY(ranOn);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void closingWhenIdleClosesTheWindow()
    {
        Form1->Koniecpracy1->trigger();
        QVERIFY(!Form1->isVisible());
    }

    // A close request during a run is put off: the window stays visible while the run goes on and
    // is hidden once it has ended.
    void closingDuringARunWaitsForItsEnd()
    {
        Form1->Edit4->setText("3");
        bool visibleAfterClose = false;
        bool runningAfterClose = false;
        // Queued before the click, because click() returns only when the run is over. The timer
        // fires while the run handles events, which is the one moment to ask for the close. The
        // states are stored and checked later, since a QVERIFY in the lambda would leave only the
        // lambda.
        QTimer::singleShot(0, Form1, [&] {
            Form1->Koniecpracy1->trigger();
            visibleAfterClose = Form1->isVisible();
            runningAfterClose = Form1->RunInProgress();
        });
        Form1->Button2->click();
        QVERIFY(visibleAfterClose);
        QVERIFY(runningAfterClose);
        QCOMPARE(Form1->Button2->text(), QString("START"));
        // Checked right after click() returns: the postponed close has been carried out by the end
        // of the run.
        QVERIFY(!Form1->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
