// Mouse editing through real mouse events on the board view.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QTest>

#include "support/CellCompare.h"
#include "WindowFixture.h"

using flarvik::Cell;
using flarvik::CellGrid;
using flarvik::WallHidden;
using flarvik::WallNone;
using flarvik::WallSolid;

// Lets these types travel through QVariant, which addColumn and QFETCH need for the data tables.
Q_DECLARE_METATYPE(Cell)
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

TStringGrid* Grid() { return Form1->StringGrid1; }
// Events are sent to the viewport, because the points from At() are in its coordinates.
QWidget* View() { return Form1->StringGrid1->viewport(); }

// A point inside visible cell (c, r) at the current scroll position.
QPoint At(int c, int r, int dx = 4, int dy = 4)
{
    // Unscrolled, cell (5, 5) gives 5 * Pitch + 4 in both directions. The result depends on the
    // scroll position at the time of the call, so a point computed before scrolling names another
    // cell afterwards.
    return QPoint((c - Grid()->LeftCol()) * TStringGrid::Pitch + dx, (r - Grid()->TopRow()) * TStringGrid::Pitch + dy);
}

// Cells is indexed one higher than the visible board, so visible cell (0, 0) is Cells[1][1]. The
// returned reference writes through to the board, which is how tests prepare a cell.
flarvik::CellRef Board(int c, int r) { return Cells[c + 1][r + 1]; }

// Comparing cells as text makes a failed QCOMPARE print all three fields at once.
QString Text(const Cell& c)
{
    return QString("{Fire %1, Person %2, Wall %3}").arg(c.Fire).arg(c.Person).arg(c.Wall);
}

void Press(Qt::MouseButton b, QPoint p) { QTest::mousePress(View(), b, {}, p); }
void Release(Qt::MouseButton b, QPoint p) { QTest::mouseRelease(View(), b, {}, p); }
void Move(QPoint p) { QTest::mouseMove(View(), p); }

// Delivers a mouse event as the window system does, with the buttons that
// are held after it.
void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint p)
{
    // sendEvent delivers synchronously, so the effect can be checked on the next line. Button and
    // held are separate because a release names the button that went up while held no longer
    // contains it.
    QMouseEvent event(type, p, View()->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(View(), &event);
}

// The pointer moving with no button held.
void Hover(QPoint p) { Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, p); }

// Collects the areas of the board view that get painted.
class PaintWatch : public QObject {
public:
    QRegion painted;
    PaintWatch() { View()->installEventFilter(this); }
    ~PaintWatch() override { View()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        // Returning false passes the event on, so the view still paints normally.
        return false;
    }
};

void SetBoard(int visibleCols, int visibleRows) { Form1->SetBoardSize(visibleCols, visibleRows); }

constexpr int Unchanged = 77;  // a drag mode that no press sets

}  // namespace

class MouseWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init() { ResetWindow(); }

    void brushButtonAlternates()
    {
        QCOMPARE(Form1->Button3->text(), QStringLiteral("Ogień"));
        Form1->Button3->click();
        QCOMPARE(Form1->Button3->text(), QStringLiteral("Ściany"));
        Form1->Button3->click();
        QCOMPARE(Form1->Button3->text(), QStringLiteral("Ogień"));
        // The caption match is case-sensitive: from this text the click leads to the fire caption,
        // whereas the real fire caption would lead to the walls one.
        Form1->Button3->setText(QStringLiteral("ogień"));  // not the fire caption
        Form1->Button3->click();
        QCOMPARE(Form1->Button3->text(), QStringLiteral("Ogień"));
    }

    // The board has visible columns and rows 0 to 49. A cell with both coordinates on an edge is a
    // corner, with one a side, with none interior. Corners and sides toggle their wall for each
    // button and caption listed, and only interior cells depend on them.
    void pressByClassButtonAndBrush_data()
    {
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("brush");
        QTest::addColumn<Cell>("before");
        QTest::addColumn<Cell>("after");
        QTest::addColumn<int>("dragMode");
        const Cell solid{0, 0, WallSolid}, hidden{0, 0, WallHidden}, open{0, 0, WallNone};
        // The third caption lacks the accent and so matches neither brush. It shows that frame
        // cells ignore the caption, while a left press on an interior cell then does nothing.
        const QString fire = "Ogień", walls = "Ściany", other = "Ogien";
        const auto L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("corner, left, fire") << 0 << 0 << L << fire << solid << hidden << int(DragWalls);
        QTest::newRow("corner, left, walls") << 49 << 0 << L << walls << hidden << solid << int(DragWalls);
        QTest::newRow("corner, left, other caption") << 0 << 49 << L << other << solid << hidden << int(DragWalls);
        // The person value 2 has to survive, since a corner press changes the wall alone.
        QTest::newRow("corner, right") << 49 << 49 << R << fire << Cell{0, 2, WallSolid} << Cell{0, 2, WallHidden}
                                       << int(DragWalls);
        // An open corner becomes solid rather than hidden; hidden comes from pressing a solid one.
        QTest::newRow("open corner, middle") << 0 << 0 << M << walls << open << solid << int(DragWalls);
        QTest::newRow("side, left, fire") << 10 << 0 << L << fire << solid << open << int(DragWalls);
        QTest::newRow("side, left, walls") << 0 << 10 << L << walls << open << solid << int(DragWalls);
        QTest::newRow("side, left, other caption") << 10 << 49 << L << other << solid << open << int(DragWalls);
        QTest::newRow("side, right") << 49 << 10 << R << fire << solid << open << int(DragWalls);
        QTest::newRow("side, middle") << 10 << 49 << M << fire << solid << open << int(DragWalls);
        QTest::newRow("interior, left, fire") << 5 << 5 << L << fire << open << Cell{1, 0, WallNone} << int(DragFire);
        // Only Fire flips from 1 to 0; the person value 3 and the wall are kept.
        QTest::newRow("interior, left, fire out") << 5 << 5 << L << fire << Cell{1, 3, WallSolid}
                                                  << Cell{0, 3, WallSolid} << int(DragFire);
        QTest::newRow("interior, left, walls") << 5 << 5 << L << walls << Cell{1, 1, WallNone}
                                               << Cell{1, 1, WallSolid} << int(DragWalls);
        QTest::newRow("interior, left, other caption") << 5 << 5 << L << other << open << open << Unchanged;
        QTest::newRow("interior, right, add") << 5 << 5 << R << fire << Cell{1, 0, WallSolid}
                                              << Cell{1, 1, WallSolid} << int(DragPersons);
        // A value of 4 goes to 0, so the press removes this person instead of adding one. The
        // walls caption has no influence on the right button.
        QTest::newRow("interior, right, burned person") << 5 << 5 << R << walls << Cell{0, 4, WallNone} << open
                                                        << int(DragPersons);
        // Inside the board the middle button neither edits nor sets a drag mode, although on the
        // frame it toggles walls like the others.
        QTest::newRow("interior, middle") << 5 << 5 << M << fire << Cell{1, 1, WallNone} << Cell{1, 1, WallNone}
                                          << Unchanged;
    }
    void pressByClassButtonAndBrush()
    {
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, brush);
        QFETCH(Cell, before);
        QFETCH(Cell, after);
        QFETCH(int, dragMode);
        Form1->Button3->setText(brush);
        Board(c, r) = before;
        // Set just before the press, so a row expecting Unchanged can tell "left alone" from "set
        // to DragNone".
        DragMode = Unchanged;
        Press(button, At(c, r));
        QCOMPARE(Text(Board(c, r)), Text(after));
        QCOMPARE(DragMode, dragMode);
        // These hold visible coordinates, without the offset of one that Board() adds.
        QCOMPARE(LastCol, c);
        QCOMPARE(LastRow, r);
        QCOMPARE(Grid()->Col(), c);
        QCOMPARE(Grid()->Row(), r);
        Release(button, At(c, r));
        QCOMPARE(DragMode, int(DragNone));
    }

    void pressOffTheCells()
    {
        SetBoard(10, 10);  // the view is wider and higher than the board
        // A drag mode and a selection are set beforehand to show that a press beside the cells
        // keeps both and resets only LastCol and LastRow to -1.
        DragMode = DragFire;
        Grid()->SelectCell(3, 3);
        const CellGrid before = Cells;
        // Ten columns end at 10 * Pitch, so this point lies 20 pixels to the right of the board.
        Press(Qt::LeftButton, QPoint(10 * TStringGrid::Pitch + 20, 20));
        QCOMPARE(LastCol, -1);
        QCOMPARE(LastRow, -1);
        QCOMPARE(DragMode, int(DragFire));
        QVERIFY(Cells == before);
        QCOMPARE(Grid()->Col(), 3);
        Release(Qt::LeftButton, QPoint(10 * TStringGrid::Pitch + 20, 20));
    }

    void fireDragCrossesTheFrame()
    {
        // The press on an interior cell fixes the mode as fire. Later moves apply that mode
        // without asking what kind of cell they enter, which is why the side cell burns instead of
        // losing its wall.
        Press(Qt::LeftButton, At(2, 3));
        Move(At(1, 3));
        Move(At(0, 3));  // a frame side cell: fire, the wall stays
        Release(Qt::LeftButton, At(0, 3));
        QCOMPARE(Text(Board(2, 3)), Text({1, 0, WallNone}));
        QCOMPARE(Text(Board(1, 3)), Text({1, 0, WallNone}));
        QCOMPARE(Text(Board(0, 3)), Text({1, 0, WallSolid}));
    }

    void rightDragFromTheFrameTogglesWalls()
    {
        // A right press inside would add persons, but on a side cell it starts a wall drag. The
        // solid side opens, and the open interior cells entered afterwards become solid.
        Press(Qt::RightButton, At(6, 0));
        Move(At(6, 1));
        Move(At(6, 2));
        Move(At(7, 2));
        Release(Qt::RightButton, At(7, 2));
        QCOMPARE(Text(Board(6, 0)), Text({0, 0, WallNone}));
        for (const QPoint cr : {QPoint(6, 1), QPoint(6, 2), QPoint(7, 2)})
            QCOMPARE(Text(Board(cr.x(), cr.y())), Text({0, 0, WallSolid}));
    }

    void eachEntryIntoACellTogglesItOnce()
    {
        // The press counts as the first entry, so cell (5, 5) burns after it and must stay at 1
        // through the two moves within the cell.
        Press(Qt::LeftButton, At(5, 5, 1, 1));
        Move(At(5, 5, 6, 6));  // about inside the same cell
        Move(At(5, 5, 8, 8));  // the grid lines belong to the cell
        QCOMPARE(int(Board(5, 5).Fire), 1);
        Move(At(6, 5));
        Move(At(5, 5));  // back in: toggled again
        QCOMPARE(int(Board(5, 5).Fire), 0);
        QCOMPARE(int(Board(6, 5).Fire), 1);
        // Off the cells and back into the cell last handled: no toggle;
        // into any other cell: toggled.
        Move(QPoint(-4, At(5, 5).y()));
        Move(At(5, 5));
        QCOMPARE(int(Board(5, 5).Fire), 0);
        Move(QPoint(-4, At(5, 5).y()));
        // Cell (5, 6) differs from the last handled cell (5, 5), so entering it from outside
        // toggles it to 1.
        Move(At(5, 6));
        QCOMPARE(int(Board(5, 6).Fire), 1);
        Release(Qt::LeftButton, At(5, 6));
    }

    void releaseOutsideTheViewEndsTheDrag()
    {
        Press(Qt::RightButton, At(4, 4));
        QCOMPARE(int(Board(4, 4).Person), 1);
        Move(QPoint(-30, -30));
        Release(Qt::RightButton, QPoint(-30, -30));
        QCOMPARE(DragMode, int(DragNone));
        // Taken after the drag, so the snapshot already includes the person placed at (4, 4).
        const CellGrid before = Cells;
        Hover(At(5, 4));
        Hover(At(6, 4));
        QVERIFY(Cells == before);
        QCOMPARE(Grid()->Col(), 6);  // only the selection follows the pointer
        QCOMPARE(Grid()->Row(), 4);
    }

    void secondButtonTakesOverTheDrag()
    {
        Press(Qt::LeftButton, At(2, 2));
        // The right press arrives while the left button is still held. It replaces the fire mode
        // with persons: (2, 2) keeps its fire, and (3, 3) and (4, 3) each get a person.
        Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, At(3, 3));
        QCOMPARE(DragMode, int(DragPersons));
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, At(4, 3));
        QCOMPARE(Text(Board(2, 2)), Text({1, 0, WallNone}));
        QCOMPARE(Text(Board(3, 3)), Text({0, 1, WallNone}));
        QCOMPARE(Text(Board(4, 3)), Text({0, 1, WallNone}));
        // The first release ends the drag although the left button is held.
        Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, At(4, 3));
        QCOMPARE(DragMode, int(DragNone));
        // The mode decides, not the held buttons: with DragNone this move edits nothing although
        // the left button is down.
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(5, 3));
        QCOMPARE(Text(Board(5, 3)), Text({0, 0, WallNone}));
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(5, 3));
    }

    void doubleClickIsTwoPresses_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Cell>("before");
        QTest::addColumn<Cell>("after");
        QTest::newRow("burning cell") << Qt::LeftButton << Cell{1, 0, WallNone} << Cell{1, 0, WallNone};
        // Two toggles do not always restore the cell: 4 goes to 0 on the first press and to 1 on
        // the second.
        QTest::newRow("burned person") << Qt::RightButton << Cell{0, 4, WallNone} << Cell{0, 1, WallNone};
        QTest::newRow("exit") << Qt::LeftButton << Cell{0, 0, WallNone} << Cell{0, 0, WallNone};
    }
    void doubleClickIsTwoPresses()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Cell, before);
        QFETCH(Cell, after);
        // The exit row needs an open side cell, hence column 0; the other rows use the interior
        // cell (7, 7).
        const int c = QTest::currentDataTag() == QByteArray("exit") ? 0 : 7;
        Board(c, 7) = before;
        // Flushes paints that are already pending, so the watch sees only those caused by the
        // clicks.
        QCoreApplication::processEvents();
        PaintWatch watch;
        // As the window system delivers it: the second press comes as a double click.
        Send(QEvent::MouseButtonPress, button, button, At(c, 7));
        Send(QEvent::MouseButtonRelease, button, Qt::NoButton, At(c, 7));
        Send(QEvent::MouseButtonDblClick, button, button, At(c, 7));
        Send(QEvent::MouseButtonRelease, button, Qt::NoButton, At(c, 7));
        QCOMPARE(Text(Board(c, 7)), Text(after));
        // Two of the rows end with the cell they began with, so the data alone cannot show that a
        // repaint took place. QTRY_VERIFY runs the event loop until the paint arrives, and
        // QRegion::contains is true for a rectangle as soon as the two overlap.
        QTRY_VERIFY(watch.painted.contains(Grid()->CellRect(c, 7)));
    }

    void pressRepaintsAnAlreadySelectedCell()
    {
        // Selects the cell first. The press then leaves the selection where it is, so the repaint
        // has to come from the edit.
        Hover(At(8, 8));
        QCOMPARE(Grid()->Col(), 8);
        QCoreApplication::processEvents();
        PaintWatch watch;
        Press(Qt::LeftButton, At(8, 8));
        Release(Qt::LeftButton, At(8, 8));
        QTRY_VERIFY(watch.painted.contains(Grid()->CellRect(8, 8)));
    }

    void middleButtonOnlySelects()
    {
        const CellGrid before = Cells;
        Press(Qt::MiddleButton, At(9, 9));
        Move(At(10, 9));
        Move(At(11, 9));
        Release(Qt::MiddleButton, At(11, 9));
        QVERIFY(Cells == before);
        QCOMPARE(Grid()->Col(), 11);
    }

    void selectionFollowsThePointerWithNoButton()
    {
        const CellGrid before = Cells;
        // The steps 0, 7, ... 49 include both corner columns.
        for (int c = 0; c < 50; c += 7) {
            Hover(At(c, 0));  // across the frame too
            QCOMPARE(Grid()->Col(), c);
            QCOMPARE(Grid()->Row(), 0);
            QCOMPARE(LastCol, c);
        }
        QVERIFY(Cells == before);
    }

    void dragPastTheRightEdgeEditsAndScrolls()
    {
        SetBoard(100, 100);
        // The added 1 counts a last column that is one pixel short: a width of n * Pitch - 1 still
        // gives n.
        const int shownCols = (View()->width() + 1) / TStringGrid::Pitch;
        Press(Qt::LeftButton, At(shownCols - 2, 5));
        Move(QPoint(View()->width() + 3, At(0, 5).y()));
        Release(Qt::LeftButton, QPoint(View()->width() + 3, At(0, 5).y()));
        // Dividing by Pitch gives a board column only because the view was still unscrolled when
        // the move arrived; by now LeftCol() has changed.
        const int beyond = (View()->width() + 3) / TStringGrid::Pitch;
        QCOMPARE(int(Board(beyond, 5).Fire), 1);
        QCOMPARE(Grid()->Col(), beyond);
        QVERIFY(Grid()->LeftCol() > 0);  // scrolled into view
        // Left of the view nothing is edited.
        const CellGrid before = Cells;
        Press(Qt::RightButton, At(Grid()->LeftCol() + 1, 5));
        Move(QPoint(-5, At(0, 5).y()));
        Release(Qt::RightButton, QPoint(-5, At(0, 5).y()));
        QCOMPARE(int(Board(Grid()->LeftCol() + 1, 5).Person), 1);
        // Takes back the one edit the press made, so the comparison shows that the move added
        // none. The cell is found through LeftCol() again, which relies on the view not having
        // scrolled since the press.
        Board(Grid()->LeftCol() + 1, 5).Person = 0;
        QVERIFY(Cells == before);
    }

    void narrowBoardHasOnlyCornersAndSides()
    {
        // With two columns, both 0 and 1 are edges and no interior is left. Cell (1, 0) is a
        // corner and turns hidden; (0, 2) is a side, as the rows run from 0 to 3, and opens even
        // with the right button.
        SetBoard(2, 4);  // as a loaded board may give
        Press(Qt::LeftButton, At(1, 0));
        Release(Qt::LeftButton, At(1, 0));
        QCOMPARE(int(Board(1, 0).Wall), int(WallHidden));
        Press(Qt::RightButton, At(0, 2));
        Release(Qt::RightButton, At(0, 2));
        QCOMPARE(Text(Board(0, 2)), Text({0, 0, WallNone}));
    }
};

QTEST_MAIN(MouseWindowTest)
#include "MouseWindowTest.moc"
