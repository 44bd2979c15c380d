// The board size dialog: both sides are checked before anything changes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "ui/Unit3.h"

namespace {

// Fills in both sides and presses BitBtn2 from inside the dialog's modal loop, then returns what
// RunModal recorded. The strings are captured by value because the polling timer keeps its own
// copy of this step and may tick once more after RunModal has returned.
ModalOutcome Submit(const QString& width, const QString& height)
{
    return RunModal(Form3, [] { return Form3->ShowModal(); }, [=] {
        Form3->Edit1->setText(width);
        Form3->Edit2->setText(height);
        Form3->BitBtn2->click();
    });
}

// Something on the board that a new board clears.
void DrawMarks()
{
    Cells[5][5].Fire = 1;
    Cells[6][6].Person = 3;
    // Cells is offset by one from the visible grid, so this is column 0, row 3, on the left frame.
    // A new board walls the whole frame, which makes an opening here a mark that gets lost.
    Cells[1][4].Wall = flarvik::WallNone;  // an exit
}

bool MarksKept()
{
    return Cells[5][5].Fire == 1 && Cells[6][6].Person == 3 && Cells[1][4].Wall == flarvik::WallNone;
}

}  // namespace

// All tests work on the same global windows, opened once and reset before each test function and
// each data row. That reset gives the 50 x 50 board the expected values start from.
class SizeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init() { ResetWindow(); }

    void openingShowsTheVisibleSize()
    {
        QStringList shown;
        // SpanCols is two more than the visible width, so 32 must appear as 30. Only this field is
        // assigned and the grid is not resized, so the 30 cannot come from the grid's column
        // count.
        Form1->SpanCols = 32;  // as after a loaded 30 x 50 board
        RunModal(Form3, [] { return Form3->ShowModal(); }, [&] {
            // The texts are copied out and compared after the dialog has closed, because a failing
            // QCOMPARE in here would leave only the lambda and not the test.
            shown = QStringList{Form3->Edit1->text(), Form3->Edit2->text()};
            Form3->BitBtn1->click();
        });
        QCOMPARE(shown, QStringList({"30", "50"}));
    }

    void acceptedSizeBuildsANewBoard_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        // The same size again still counts as accepted: the board is rebuilt and the marks go.
        QTest::newRow("unchanged") << "50" << "50" << 50 << 50;
        QTest::newRow("smallest") << "3" << "3" << 3 << 3;
        QTest::newRow("largest") << "100" << "100" << 100 << 100;
        QTest::newRow("uneven") << "30" << "7" << 30 << 7;
        // A leading blank is allowed, and "$" marks a hexadecimal number: $14 is 1 * 16 + 4 = 20.
        QTest::newRow("blank and hex") << " 12" << "$14" << 12 << 20;
    }
    void acceptedSizeBuildsANewBoard()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(int, cols);
        QFETCH(int, rows);
        // The 3 x 3 row reads only Cells[1..3][1..3], which holds none of the three marks. The
        // larger boards are the ones that show the marks being cleared.
        DrawMarks();
        const ModalOutcome outcome = Submit(width, height);
        QVERIFY(outcome.closedAfterwards);
        QVERIFY(outcome.messages.isEmpty());
        // The spans count one extra column and row on either side of the visible board, so 30 x 7
        // gives 32 and 9, while the grid below has just 30 and 7.
        QCOMPARE(Form1->SpanCols, cols + 2);
        QCOMPARE(Form1->SpanRows, rows + 2);
        QCOMPARE(Form1->StringGrid1->ColCount(), cols);
        QCOMPARE(Form1->StringGrid1->RowCount(), rows);
        // A fresh board: the whole frame walled, the interior empty.
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                const flarvik::Cell& cell = Cells[c + 1][r + 1];
                const bool frame = c == 0 || r == 0 || c == cols - 1 || r == rows - 1;
                QCOMPARE(int(cell.Wall), frame ? int(flarvik::WallSolid) : int(flarvik::WallNone));
                QCOMPARE(int(cell.Fire) + int(cell.Person), 0);
            }
    }

    void rejectedSizeChangesNothing_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("width 2") << "2" << "50";
        QTest::newRow("width 101") << "101" << "50";
        QTest::newRow("width 0") << "0" << "50";
        QTest::newRow("width -5") << "-5" << "50";
        QTest::newRow("width abc") << "abc" << "50";
        QTest::newRow("width empty") << "" << "50";
        // Unlike the leading blank accepted above, a trailing one makes the number invalid.
        QTest::newRow("width trailing blank") << "30 " << "50";
        // A good width with a bad height is refused as a whole.
        QTest::newRow("height 200") << "30" << "200";
        QTest::newRow("height 2") << "30" << "2";
        QTest::newRow("height abc") << "30" << "abc";
    }
    void rejectedSizeChangesNothing()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        DrawMarks();
        const ModalOutcome outcome = Submit(width, height);
        // A refused size closes the dialog as well; it does not stay open for another try.
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(outcome.messages.size(), 1);
        QCOMPARE(outcome.messages[0].caption, QStringLiteral("Uwaga !!!"));
        // The comparison is exact, including the two spaces after the first word.
        QCOMPARE(outcome.messages[0].text, QStringLiteral("Błędna  wartość liczbowa"));
        // In the rows with a good width of 30, this fails if the width is applied before the
        // height has been checked.
        QCOMPARE(Form1->SpanCols, 52);
        QCOMPARE(Form1->SpanRows, 52);
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
        QCOMPARE(Form1->StringGrid1->RowCount(), 50);
        QVERIFY(MarksKept());
    }

    void cancelLeavesSizeAndBoard_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelLeavesSizeAndBoard()
    {
        QFETCH(bool, escape);
        DrawMarks();
        RunModal(Form3, [] { return Form3->ShowModal(); }, [&] {
            // Both values would be accepted, so only the way the dialog is left can keep the board
            // as it was.
            Form3->Edit1->setText("10");
            Form3->Edit2->setText("10");
            escape ? TypeKey(Form3, Qt::Key_Escape) : Form3->BitBtn1->click();
        });
        QCOMPARE(Form1->SpanCols, 52);
        QCOMPARE(Form1->StringGrid1->RowCount(), 50);
        QVERIFY(MarksKept());
    }

    // The dialog sets the size through the operation it was given, once
    // per accepted OK and not at all for a refused one.
    void sizeGoesThroughTheBoardSizeOperation_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QList<QPoint>>("calls");
        // The operation receives the visible size, 30 and 7, without the two extra cells of the
        // spans.
        QTest::newRow("accepted") << "30" << "7" << QList<QPoint>{{30, 7}};
        QTest::newRow("width refused") << "2" << "7" << QList<QPoint>{};
        QTest::newRow("height refused") << "30" << "101" << QList<QPoint>{};
    }
    void sizeGoesThroughTheBoardSizeOperation()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QList<QPoint>, calls);
        flarvik::Settings own;
        flarvik::SetDefaultSettings(own);
        QList<QPoint> seen;
        // This dialog has its own settings and an operation that only records its calls. Form1
        // must therefore keep its 52 even when the size is accepted.
        TForm3 dialog(own, [&](int cols, int rows) { seen.append({cols, rows}); });
        RunModal(&dialog, [&] { return dialog.ShowModal(); }, [&] {
            dialog.Edit1->setText(width);
            dialog.Edit2->setText(height);
            dialog.BitBtn2->click();
        });
        QCOMPARE(seen, calls);
        QCOMPARE(Form1->SpanCols, 52);
    }

    void layout()
    {
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Parametry planszy"));
        QCOMPARE(Form3->Edit1->geometry(), QRect(164, 33, 66, 21));
        QCOMPARE(Form3->Edit2->geometry(), QRect(164, 52, 66, 21));
        QCOMPARE(Form3->BitBtn2->geometry(), QRect(150, 85, 85, 23));
        QCOMPARE(Form3->BitBtn1->geometry(), QRect(65, 85, 84, 23));
        QCOMPARE(Form3->Label1->text(), QStringLiteral("Szerokość planszy <3,100>: "));
        QVERIFY(Form3->BitBtn2->isDefault());
        // Tab order: width, height, OK, Cancel.
        QCOMPARE(TabOrder(Form3), (QList<QWidget*>{Form3->Edit1, Form3->Edit2, Form3->BitBtn2, Form3->BitBtn1}));
    }
};

QTEST_MAIN(SizeDialogTest)
#include "SizeDialogTest.moc"
