// The board view: cell colours read back from a grabbed image, grid lines
// and background, scroll bars, the cell under the pointer on a scrolled
// board, selecting cells and the synchronous whole-board repaint.

#include <QImage>
#include <QScrollBar>

#include "WindowFixture.h"
#include "board/Cell.h"
#include "ui/Colors.h"

namespace {

// A function rather than a constant, because Form1 exists only once initTestCase has run.
TStringGrid* View() { return Form1->StringGrid1; }

// Renders just the viewport, so image coordinates are viewport coordinates and a CellRect can be
// used on the image directly, also on a scrolled board.
QImage Grab()
{
    return View()->viewport()->grab().toImage();
}

// The colour in the middle of visible cell (col, row).
QColor CellPixel(const QImage& image, int col, int row)
{
    // The centre keeps clear of the grid lines. The cell has to be in view, as a point outside the
    // image has no valid colour.
    const QRect r = View()->CellRect(col, row);
    return image.pixelColor(r.center());
}

// The spans count one extra cell on either side of the visible board: 3 columns give a span of 5,
// and visible cell (c, r) is Cells[c + 1][r + 1]. The new board comes last, once the sizes are
// set.
void SetBoardSize(int cols, int rows)
{
    Form1->SpanCols = cols + 2;
    Form1->SpanRows = rows + 2;
    View()->SetColCount(cols);
    View()->SetRowCount(rows);
    Form1->Nowaplansza1Click();
}

// Goes on the viewport, which is where a scroll area receives its paint events. Returning false
// lets the event through, so counting does not stop the painting.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace

class BoardViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void init() { ResetWindow(); }
    void cleanupTestCase() { DestroyApplicationForms(); }

    void cellColours_data()
    {
        QTest::addColumn<int>("fire");
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("wall");
        // The red part is in the low byte: 0x0000FF is red, 0xFF0000 blue and 0x00FFFF yellow. The
        // rows also fix the precedence: a person in fire wins over fire alone, and both win over a
        // wall, so fire 1, person 1, wall 1 is yellow.
        QTest::addColumn<uint>("color");
        QTest::newRow("floor") << 0 << 0 << 0 << uint(0xFFFFFF);
        QTest::newRow("fire") << 1 << 0 << 0 << uint(0x0000FF);
        QTest::newRow("person") << 0 << 1 << 0 << uint(0xFF0000);
        QTest::newRow("burned person out of fire") << 0 << 4 << 0 << uint(0xFF0000);
        QTest::newRow("burned person in fire") << 1 << 3 << 0 << uint(0x00FFFF);
        QTest::newRow("person in fire on a wall") << 1 << 1 << 1 << uint(0x00FFFF);
        QTest::newRow("fire on a wall") << 1 << 0 << 1 << uint(0x0000FF);
        QTest::newRow("person on a wall") << 0 << 1 << 1 << uint(0xFF0000);
        QTest::newRow("wall") << 0 << 0 << 1 << uint(0x808080);
        QTest::newRow("hidden wall") << 0 << 0 << 2 << uint(0xFFFFFF);
    }
    void cellColours()
    {
        QFETCH(int, fire);
        QFETCH(int, person);
        QFETCH(int, wall);
        QFETCH(uint, color);
        // Visible cell (5, 7). The casts are needed because braces do not allow narrowing from
        // int.
        Cells[6][8] = {std::uint8_t(fire), std::int8_t(person), std::uint8_t(wall)};
        View()->Refresh();
        QCOMPARE(CellPixel(Grab(), 5, 7), ResolveColor(color));
    }

    void exitAndCornersOnTheFrame()
    {
        // Visible (0, 9), an opening in the left wall; the next line hides the wall of the bottom
        // right corner (49, 49). Corner (0, 0) is untouched and stays grey.
        Cells[1][10].Wall = flarvik::WallNone;
        Cells[50][50].Wall = flarvik::WallHidden;
        const QImage image = Grab();
        QCOMPARE(CellPixel(image, 0, 9), QColor(Qt::white));
        QCOMPARE(CellPixel(image, 49, 49), QColor(Qt::white));
        QCOMPARE(CellPixel(image, 0, 0), QColor(0x80, 0x80, 0x80));
    }

    void newColoursShowAtTheNextRepaintAndTheLegendStays()
    {
        Cells[6][8].Fire = 1;
        Form1->FireColor = 0x00FF00;
        // A system colour rather than a plain value, so the expected colour goes through
        // ResolveColor as well.
        Form1->FloorColor = clBtnFace;
        View()->Refresh();
        const QImage image = Grab();
        QCOMPARE(CellPixel(image, 5, 7), QColor(0, 0xFF, 0));
        QCOMPARE(CellPixel(image, 10, 10), ResolveColor(clBtnFace));
        // The legend's swatch keeps the default red although FireColor is now green.
        const QImage swatch = Form1->Edit7->grab().toImage();
        QCOMPARE(swatch.pixelColor(swatch.rect().center()), QColor(0xFF, 0, 0));
    }

    void gridLinesAndBackground()
    {
        SetBoardSize(3, 3);
        const QImage image = Grab();
        // The line right of and below every cell, the window colour beyond.
        QCOMPARE(image.pixelColor(8, 3), QColor(0xC0, 0xC0, 0xC0));
        // Cell c covers pixels 9c to 9c + 7 and its line is at 9c + 8, so the lines of three cells
        // are at 8, 17 and 26, and 27 is the first pixel past the board.
        QCOMPARE(image.pixelColor(3, 17), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(image.pixelColor(26, 3), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(image.pixelColor(27, 3), ResolveColor(clWindow));
        QCOMPARE(image.pixelColor(100, 100), ResolveColor(clWindow));
        QCOMPARE(CellPixel(image, 1, 1), QColor(Qt::white));
        // On a 3 x 3 board only the middle cell is floor; (2, 2) belongs to the surrounding wall.
        QCOMPARE(CellPixel(image, 2, 2), QColor(0x80, 0x80, 0x80));
    }

    void scrollBarsOnlyWhenTheBoardDoesNotFit()
    {
        QVERIFY(!View()->horizontalScrollBar()->isVisible());
        QVERIFY(!View()->verticalScrollBar()->isVisible());
        SetBoardSize(100, 100);
        QApplication::processEvents();
        QVERIFY(View()->horizontalScrollBar()->isVisible());
        QVERIFY(View()->verticalScrollBar()->isVisible());
        SetBoardSize(50, 50);
        QApplication::processEvents();
        QVERIFY(!View()->horizontalScrollBar()->isVisible());
    }

    void cellUnderThePointerOnAScrolledBoard_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // With the board scrolled to (10, 20) the cell is 10 + x / 9 and 20 + y / 9: x = 500 gives
        // 10 + 55 = 65, y = 600 gives 20 + 66 = 86.
        QTest::newRow("first shown cell") << 0 << 0 << 10 << 20;
        QTest::newRow("grid lines belong to the cell") << 8 << 8 << 10 << 20;
        QTest::newRow("next pitch") << 9 << 18 << 11 << 22;
        // Negative positions need their own check: -1 / 9 is 0 in C++, which would give the first
        // shown column.
        QTest::newRow("left of the inner area") << -1 << 5 << -1 << -1;
        QTest::newRow("above the inner area") << 5 << -1 << -1 << -1;
        QTest::newRow("right of the inner area, still on the board") << 500 << 0 << 65 << 20;
        QTest::newRow("below the inner area, still on the board") << 0 << 600 << 10 << 86;
        // 10 + 90 is column 100, one past the last. Both results are then -1, even though the row
        // alone would be valid.
        QTest::newRow("past the last column") << 90 * 9 << 0 << -1 << -1;
        QTest::newRow("past the last row") << 0 << 80 * 9 << -1 << -1;
        QTest::newRow("last cell") << 89 * 9 + 8 << 79 * 9 << 99 << 99;
    }
    void cellUnderThePointerOnAScrolledBoard()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, col);
        QFETCH(int, row);
        SetBoardSize(100, 100);
        // The scroll bars need their new ranges first, because setValue clamps to the range. Their
        // values count cells, not pixels, as LeftCol and TopRow show.
        QApplication::processEvents();
        View()->horizontalScrollBar()->setValue(10);
        View()->verticalScrollBar()->setValue(20);
        QCOMPARE(View()->LeftCol(), 10);
        QCOMPARE(View()->TopRow(), 20);
        int c = 0;
        int r = 0;
        View()->MouseToCell(x, y, c, r);
        QCOMPARE(c, col);
        QCOMPARE(r, row);
    }

    void scrolledCellsShowTheirOwnState()
    {
        SetBoardSize(100, 100);
        QApplication::processEvents();
        Cells[81][91].Fire = 1;  // visible (80, 90)
        // Selecting scrolls the cell into view; without it the rectangle would lie outside the
        // grabbed image.
        View()->SelectCell(80, 90);
        const QRect r = View()->CellRect(80, 90);
        QVERIFY(View()->viewport()->rect().contains(r));
        QCOMPARE(Grab().pixelColor(r.center()), QColor(0xFF, 0, 0));
    }

    void selectingScrollsIntoViewAndRepaintsOnlyOnChange()
    {
        SetBoardSize(100, 100);
        QApplication::processEvents();
        View()->SelectCell(99, 99);
        QCOMPARE(View()->Col(), 99);
        QCOMPARE(View()->Row(), 99);
        QVERIFY(View()->viewport()->rect().contains(View()->CellRect(99, 99)));
        View()->SelectCell(0, 0);
        QCOMPARE(View()->LeftCol(), 0);
        QCOMPARE(View()->TopRow(), 0);

        PaintCounter counter;
        View()->viewport()->installEventFilter(&counter);
        // Paints still pending from the scrolling above are let through before the count starts at
        // zero; otherwise they would be charged to the selection below.
        QApplication::processEvents();
        counter.paints = 0;
        View()->SelectCell(0, 0);
        QApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        View()->SelectCell(1, 0);
        QApplication::processEvents();
        // The old and the new cell both change their look, but the updates are merged into a
        // single paint event.
        QCOMPARE(counter.paints, 1);
        View()->viewport()->removeEventFilter(&counter);
    }

    void refreshPaintsBeforeReturning()
    {
        PaintCounter counter;
        View()->viewport()->installEventFilter(&counter);
        // No events are processed before the count is read, so the paint has to happen inside
        // Refresh; a merely scheduled update would leave it at 0.
        View()->Refresh();
        QCOMPARE(counter.paints, 1);
        View()->viewport()->removeEventFilter(&counter);
    }

    void keysMoveTheSelection()
    {
        View()->setFocus();
        // From (0, 0), where ResetWindow puts the selection, one step right and two down lead to
        // (1, 2).
        QTest::keyClick(View(), Qt::Key_Right);
        QTest::keyClick(View(), Qt::Key_Down);
        QTest::keyClick(View(), Qt::Key_Down);
        QCOMPARE(View()->Col(), 1);
        QCOMPARE(View()->Row(), 2);
        QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(View()->Col(), 49);
        QCOMPARE(View()->Row(), 49);
        // Visible (49, 49) is still wall: the keys moved the selection there without editing the
        // cell.
        QCOMPARE(Cells[50][50].Wall, flarvik::WallSolid);
    }
};

QTEST_MAIN(BoardViewTest)
#include "BoardViewTest.moc"
