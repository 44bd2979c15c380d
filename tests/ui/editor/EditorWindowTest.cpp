// The editor in the window: every change of the board made by the user is
// one undo step (a whole drag, a new board, a run from its START), the
// palette's tools draw on the board view, and plans and pictures go in and
// out.
#include <QAbstractButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "editing/DrawingTools.h"
#include "files/BoardFile.h"
#include "ui/editor/BoardPictureFile.h"
#include "ui/editor/BoardTools.h"
#include "ui/editor/EditorMenu.h"
#include "ui/editor/ImportDialog.h"
#include "ui/editor/ToolPalette.h"
#include "ui/Unit3.h"

using flarvik::editor::EditorMenu;
using flarvik::editor::Tool;

namespace {

// Looked up on each call and dereferenced unchecked, so the forms must exist: from initTestCase to
// cleanupTestCase.
EditorMenu& Editor() { return *EditorMenu::Of(*Form1); }
// Mouse events go to the viewport, where the positions given by At() have their origin, not to the
// grid around it.
QWidget* View() { return Form1->StringGrid1->viewport(); }
// A point four pixels inside view cell (c, r), counted from 0. The same cell on the board is
// Cells[c + 1][r + 1], so At(4, 4) is Cells[5][5].
QPoint At(int c, int r) { return QPoint(c * TStringGrid::Pitch + 4, r * TStringGrid::Pitch + 4); }

// A drag with a button from cell a through the cells given to the last.
void Drag(Qt::MouseButton button, std::initializer_list<QPoint> cells)
{
    // The first point is the press, the later ones are moves and the last is also the release, so
    // at least one point is needed. Cells between two points get no event of their own.
    const QPoint* p = cells.begin();
    QTest::mousePress(View(), button, {}, *p);
    for (++p; p != cells.end(); ++p) {
        // A move is caused by no button, hence NoButton first; the button held down goes in the
        // state after it, which is how a drag differs from mere hovering.
        QMouseEvent move(QEvent::MouseMove, *p, View()->mapToGlobal(*p), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
    }
    QTest::mouseRelease(View(), button, {}, *(cells.end() - 1));
}

// The whole board as the text of a board file, so that one string comparison covers every cell
// that is saved. SpanCols and SpanRows are two more than the columns and rows in the view.
std::string Saved() { return flarvik::FormatBoardText(Cells, Form1->SpanCols, Form1->SpanRows); }

// Counts a kind of cell in the saved text: '1' is a wall, '2' fire and '3' a person. The cast
// makes the type match the int sums it is compared with.
int Count(const std::string& text, char ch) { return static_cast<int>(std::count(text.begin(), text.end(), ch)); }

// The tests share one main window with its editor, palette and history, so each depends on init()
// for its starting point.
class EditorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init()
    {
        // The history is cleared last: the steps before it may change the board, and an Undo in a
        // test must not reach back into them or into the test before.
        ResetWindow();
        Editor().Tools().SetTool(Tool::Mouse);
        Editor().Tools().ClearSelection();
        Editor().ResetHistory();
    }

    void TheMenuIsInTheAdditionsBar()
    {
        QStringList titles;
        for (QAction* a : Form1->menuBar()->actions())
            titles << a->text();
        // The window's own bar must hold exactly these menus in this order; the additions have a
        // bar of their own in its right corner, where only the presence of "&Edycja" is asked for.
        QCOMPARE(titles, (QStringList{"&Plik", "&Konfiguracja", "&O programie"}));
        auto* corner = qobject_cast<QMenuBar*>(Form1->menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(corner != nullptr);
        QStringList added;
        for (QAction* a : corner->actions())
            added << a->text();
        QVERIFY(added.contains("&Edycja"));
        QCOMPARE(Editor().UndoAction()->shortcut(), QKeySequence(QKeySequence::Undo));
        // Redo has two shortcuts, and the order in the list counts in this comparison.
        QCOMPARE(Editor().RedoAction()->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    }

    // Alt+letter in the palette also reaches the menus of the window it
    // belongs to, so no letter may stand for two things.
    void ThePalettesMnemonicsAreItsOwn()
    {
        QStringList texts;
        for (QAction* a : Form1->menuBar()->actions())
            texts << a->text();
        for (QAction* a : qobject_cast<QMenuBar*>(Form1->menuBar()->cornerWidget(Qt::TopRightCorner))->actions())
            texts << a->text();
        for (const QAbstractButton* b : Editor().Palette().findChildren<QAbstractButton*>())
            texts << b->text();
        for (const QLabel* l : Editor().Palette().findChildren<QLabel*>())
            texts << l->text();
        QStringList letters;
        // Takes the letter after the first '&' of each text, in lower case, so that "&P" and "&p"
        // clash. Texts with no '&', or with one at the very end, add nothing.
        for (const QString& text : texts) {
            const qsizetype at = text.indexOf('&');
            if (at >= 0 && at + 1 < text.size())
                letters << text.mid(at + 1, 1).toLower();
        }
        // Guards against passing on a list left empty because the widgets were not found.
        QVERIFY(letters.size() >= 15);
        QStringList unique = letters;
        unique.removeDuplicates();
        QCOMPARE(unique.size(), letters.size());
    }

    void AWholeDragIsOneStep()
    {
        const std::string before = Saved();
        // The reset leaves the brush on "Ogień", so one press moves it to "Ściany" and the drag
        // draws walls.
        Form1->Button3Click();  // "Ściany"
        Drag(Qt::LeftButton, {At(5, 5), At(6, 5), At(7, 5), At(7, 6)});
        Form1->Button3Click();
        QTest::mouseClick(View(), Qt::RightButton, {}, At(10, 10));  // a person
        const std::string drawn = Saved();
        // The drag went over four cells, and each became one wall.
        QCOMPARE(Count(drawn, '1'), Count(before, '1') + 4);
        Editor().Undo();
        // The first Undo takes back only the person; the four walls are still there because the
        // drag is a step of its own.
        QCOMPARE(Count(Saved(), '1'), Count(before, '1') + 4);
        QCOMPARE(Count(Saved(), '3'), 0);
        Editor().Undo();
        QCOMPARE(Saved(), before);
        // An Undo with nothing left must change nothing and must also keep the two steps that Redo
        // brings back below.
        Editor().Undo();  // nothing before
        QCOMPARE(Saved(), before);
        Editor().Redo();
        Editor().Redo();
        QCOMPARE(Saved(), drawn);
    }

    void ANewBoardAndARunAreSteps()
    {
        QTest::mouseClick(View(), Qt::LeftButton, {}, At(20, 20));  // fire
        QTest::mouseClick(View(), Qt::LeftButton, {}, At(21, 20));
        QTest::mouseClick(View(), Qt::LeftButton, {}, At(22, 20));
        const std::string start = Saved();
        Form1->Edit4->setText("3");
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        // The run is over when the click returns, so the board can be read at once.
        QVERIFY(!Form1->RunInProgress());
        const std::string afterRun = Saved();
        // If the run changed nothing, the undo steps below could not be told apart.
        QVERIFY(afterRun != start);
        Form1->Nowaplansza1->trigger();
        const std::string fresh = Saved();
        // The new board is taken back first and then the run, which is a single step however many
        // generations it had.
        Editor().Undo();
        QCOMPARE(Saved(), afterRun);
        Editor().Undo();
        QCOMPARE(Saved(), start);  // the board as START found it
        Editor().Redo();
        Editor().Redo();
        QCOMPARE(Saved(), fresh);
    }

    void ALoadAndANewSizeAreSteps()
    {
        QTemporaryDir dir;
        const QString board = dir.filePath("small.txt");
        QFile file(board);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A plan of 5 by 3 cells. SpanCols counts two more than the columns, so after the load it
        // must be 7.
        file.write("11111\r\n10301\r\n11111\r\n");
        file.close();
        QTest::mouseClick(View(), Qt::RightButton, {}, At(7, 7));
        const std::string drawn = Saved();
        // Triggering the menu entry blocks in the chooser, so the answer is arranged before it. A
        // report is passed only where a message box is expected.
        const auto load = [&](const QString& name, ShownBox* report) {
            AnswerNextModal([name, report](QWidget* modal) {
                auto* chooser = qobject_cast<QFileDialog*>(modal);
                QVERIFY(chooser != nullptr);
                // As typed: selectFile leaves the name field alone while it has the keyboard focus.
                chooser->selectFile(name);
                chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
                // The message box opens while the chooser's accept() leads on to the load, so its
                // answer too must be waiting beforehand.
                if (report != nullptr)
                    AnswerNextMessageBox(*report);
                static_cast<QDialog*>(chooser)->accept();
            });
            Form1->Wczytajplansz1->trigger();
        };
        load(board, nullptr);
        QCOMPARE(Form1->SpanCols, 7);
        const std::string loaded = Saved();
        // A file that is no board changes nothing and is no step.
        ShownBox report;
        load(dir.filePath("missing.txt"), &report);
        QVERIFY(report.shown);
        QCOMPARE(Saved(), loaded);

        // The dialog is opened by its menu entry and answered from inside its modal loop. The 0
        // only satisfies the signature, as the outcome is not looked at.
        RunModal(Form3, [] { Form1->Rozmiarplanszy1->trigger(); return 0; }, [] {
            Form3->Edit1->setText("20");
            Form3->Edit2->setText("10");
            Form3->BitBtn2->click();
        });
        QCOMPARE(Form1->SpanCols, 22);
        // One Undo goes from the new size straight to the loaded board, which also shows that the
        // failed load left no step between them.
        Editor().Undo();
        QCOMPARE(Saved(), loaded);
        Editor().Undo();
        QCOMPARE(Saved(), drawn);
        // A step holds the size along with the cells: the view is back at 50 columns after having
        // had 20 and 5.
        QCOMPARE(Form1->StringGrid1->ColCount(), 50);
        Editor().Redo();
        Editor().Redo();
        QCOMPARE(Form1->SpanCols, 22);
    }

    void ExitsAlongAStretchOfTheFrame()
    {
        auto& tools = Editor().Tools();
        tools.SetTool(Tool::OpenExits);
        // Rows 11 and 13 get no mouse event, yet they must open too: the tool works on the whole
        // stretch between the points.
        Drag(Qt::LeftButton, {At(0, 10), At(0, 12), At(0, 14)});  // the left side
        for (int r = 10; r <= 14; ++r)
            QCOMPARE(Cells[1][r + 1].Wall, flarvik::WallNone);
        // View row 9, just above the start of the drag, must stay closed.
        QCOMPARE(Cells[1][10].Wall, flarvik::WallSolid);
        Drag(Qt::RightButton, {At(0, 12), At(0, 13)});  // the right button closes
        // View row 12 is Cells[1][13] and closes; view row 10, Cells[1][11], was outside this
        // second drag and stays open.
        QCOMPARE(Cells[1][13].Wall, flarvik::WallSolid);
        QCOMPARE(Cells[1][11].Wall, flarvik::WallNone);
        // The first Undo opens the closed cells again and the second restores the solid frame.
        Editor().Undo();
        Editor().Undo();
        QCOMPARE(Cells[1][11].Wall, flarvik::WallSolid);
    }

    void ShortcutsUndoAndRedo()
    {
        // Qt delivers shortcuts only in the active window, so the test waits until the window
        // system has made it so.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->StringGrid1->setFocus();
        const std::string before = Saved();
        QTest::mouseClick(View(), Qt::RightButton, {}, At(3, 3));
        const std::string after = Saved();
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Saved(), before);
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Saved(), after);
        // Undone once more so that the second redo shortcut has a step to bring back.
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Saved(), after);
    }

    void ThePaletteDrawsARoomAndFillsOneWithFireAndPeople()
    {
        Editor().OpenPalette();
        auto& palette = Editor().Palette();
        QVERIFY(palette.isVisible());
        const std::string empty = Saved();
        palette.ToolButton(Tool::Rectangle)->click();
        palette.MaterialButton(static_cast<int>(flarvik::editing::Material::Walls))->click();
        Drag(Qt::LeftButton, {At(2, 2), At(8, 5), At(10, 8)});  // the room (2,2)-(10,8)
        const std::string room = Saved();
        // The room is 9 cells wide and 7 high: two sides of 9 and two of 5 between them, 28 walls.
        // The corner passed on the way, (8, 5), must leave nothing behind.
        QCOMPARE(Count(room, '1'), Count(empty, '1') + 2 * 9 + 2 * 5);

        palette.ToolButton(Tool::Select)->click();
        Drag(Qt::LeftButton, {At(2, 2), At(10, 8)});
        // The selection includes the walls of the room. Inside them are 7 by 5, that is 35 free
        // cells, enough for the 30 people asked for below.
        QCOMPARE(*Editor().Tools().Selection(), (flarvik::editing::CellArea{2, 2, 10, 8}));
        palette.ByCount()->click();
        // Choosing "by count" must hand the focus to the number, so that it can be typed straight
        // away.
        QCOMPARE(palette.focusWidget(), palette.PeopleCount());
        palette.PeopleCount()->setValue(30);
        palette.PlacePeopleButton()->click();
        const std::string people = Saved();
        QCOMPARE(Count(people, '3'), 30);

        palette.ToolButton(Tool::Fill)->click();
        palette.MaterialButton(static_cast<int>(flarvik::editing::Material::Fire))->click();
        QTest::mouseClick(View(), Qt::LeftButton, {}, At(30, 30));  // the floor outside the room
        const std::string fire = Saved();
        // The floor inside the frame is 48 by 48 cells, and the room takes 9 by 7 of them: 2304 -
        // 63 = 2241 cells of fire. The walls keep it out of the room, so the 30 people are still
        // there.
        QCOMPARE(Count(fire, '2'), 48 * 48 - 9 * 7);
        QCOMPARE(Count(fire, '3'), 30);

        // The room, the people and the fire are one step each. Undo passes through the boards
        // saved after each in reverse order, Redo in the order they were made.
        for (const std::string* step : {&people, &room, &empty}) {
            Editor().Undo();
            QCOMPARE(Saved(), *step);
        }
        for (const std::string* step : {&room, &people, &fire}) {
            Editor().Redo();
            QCOMPARE(Saved(), *step);
        }
        // Puts away the tool and the palette, which are shared with the tests that follow.
        palette.ToolButton(Tool::Mouse)->click();
        palette.hide();
    }

    void ASelectionMovesAndMirrors()
    {
        QTest::mouseClick(View(), Qt::RightButton, {}, At(4, 4));
        auto& tools = Editor().Tools();
        tools.SetTool(Tool::Select);
        // Outside any selection a drag with this tool marks an area, here four columns by two
        // rows. The next drag starts inside it, and so moves the piece.
        Drag(Qt::LeftButton, {At(3, 3), At(6, 4)});
        Drag(Qt::LeftButton, {At(4, 4), At(6, 5), At(8, 7)});  // the piece moves by (4, 3)
        // The person was at view cell (4, 4) and is now at (8, 7), which is Cells[9][8]. The area
        // moves along, from (3, 3)-(6, 4) to (7, 6)-(10, 7).
        QCOMPARE(Cells[9][8].Person, std::int8_t{1});
        QCOMPARE(Cells[5][5].Person, std::int8_t{0});
        QCOMPARE(*tools.Selection(), (flarvik::editing::CellArea{7, 6, 10, 7}));
        // The area's columns are 7 to 10, so column 8 changes places with column 9, and the person
        // goes from Cells[9][8] to Cells[10][8].
        tools.Mirror(true);  // the second of four columns becomes the third
        QCOMPARE(Cells[9][8].Person, std::int8_t{0});
        QCOMPARE(Cells[10][8].Person, std::int8_t{1});
        // The mirroring is taken back first, then the move, which brings the person to the cell it
        // was put in.
        Editor().Undo();
        Editor().Undo();
        QCOMPARE(Cells[5][5].Person, std::int8_t{1});
    }

    void TheBoardAsAPicture()
    {
        QTemporaryDir dir;
        Form1->SetBoardSize(10, 6);
        Cells[3][3].Fire = 1;
        const QString png = dir.filePath("board.png");
        // The return value is the error text, and an empty string means that the picture was
        // written. The ending of the file name chooses between PNG and SVG.
        QCOMPARE(flarvik::editor::SaveBoardPicture(png, Cells, *Form1), QString());
        const QImage image(png);
        // Each cell is followed by a grid line one pixel wide. One more line closes the far side,
        // hence the + 1 in the size: ten cells make 10 * pitch + 1.
        constexpr int pitch = flarvik::editor::PictureCellSize + 1;
        QCOMPARE(image.size(), QSize(10 * pitch + 1, 6 * pitch + 1));
        // Skips the first line and two whole cells, then goes five pixels into view cell (2, 2),
        // which is the fire at Cells[3][3].
        QCOMPARE(image.pixelColor(1 + 2 * pitch + 5, 1 + 2 * pitch + 5), QColor(Qt::red));
        // The corner cell belongs to the frame and has the grey of a wall.
        QCOMPARE(image.pixelColor(1 + 5, 1 + 5), QColor(0x80, 0x80, 0x80));
        const QString svg = dir.filePath("board.svg");
        QCOMPARE(flarvik::editor::SaveBoardPicture(svg, Cells, *Form1), QString());
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<svg"));
        // The folder does not exist, so an error text has to come back.
        QVERIFY(!flarvik::editor::SaveBoardPicture(dir.filePath("no/such/folder.png"), Cells, *Form1).isEmpty());
    }

    void TheImportPreviewMakesTheBoardOfTheProgram()
    {
        flarvik::editor::ImportDialog dialog(Form1);
        // The literal is pasted to the FLARVIK_PLANS path when compiled, so that macro must itself
        // be a string literal.
        QVERIFY(dialog.SetPicture(QStringLiteral(FLARVIK_PLANS "/flat.png")));
        // At as many columns as fit (100) a door may be 13 cells wide.
        QVERIFY(dialog.Ready());
        QVERIFY2(dialog.Summary()->text().contains(QStringLiteral("Plansza 100 × 65 pól")),
                 qPrintable(dialog.Summary()->text()));
        // At the default door width nothing is walled off as outside the building, so the summary
        // must not mention it.
        QVERIFY(!dialog.Summary()->text().contains(QStringLiteral("poza budynkiem")));
        // A widest door of 5 cells leaves no building, and the summary says
        // what keeps one.
        dialog.MaxDoor()->setValue(5);
        QVERIFY(!dialog.Ready());
        QVERIFY2(dialog.Summary()->text().contains(QStringLiteral("Budynek zostaje przy drzwiach do 8 pól")),
                 qPrintable(dialog.Summary()->text()));
        // 0 gives the choice of the widest door back to the program, and the plan is usable again.
        dialog.MaxDoor()->setValue(0);
        // Fewer columns take the rows down in proportion: 65 * 60 / 100 = 39.
        dialog.Width()->setValue(60);
        flarvik::BoardText expected;
        flarvik::ReadBoardFile(FLARVIK_PLANS "/flat.txt", expected);
        // The preview's board must equal the one stored beside the picture, cell for cell.
        QCOMPARE(dialog.Board(), expected);
        QVERIFY(dialog.Summary()->text().contains(QStringLiteral("60 × 39")));
        // With no pixel dark enough to be a wall there is no board to import, and the dialog must
        // not offer one.
        dialog.Threshold()->setValue(0);  // nothing is darker than black
        QVERIFY(!dialog.Ready());
        dialog.Threshold()->setValue(128);
        // Without the exits the plan can still be imported, but the board is no longer the stored
        // one.
        dialog.Exits()->setChecked(false);
        QVERIFY(dialog.Ready());
        QVERIFY(dialog.Board() != expected);
    }

    void TheImportPreviewWallsTheOutsideOfAnLShapedPlan()
    {
        // At 30 columns the preview's cells are the program's of 0.5 m at 50
        // pixels a metre, and its widest door of 6 cells the program's 3 m.
        flarvik::editor::ImportDialog dialog(Form1);
        QVERIFY(dialog.SetPicture(QStringLiteral(FLARVIK_PLANS "/corner-flat.png")));
        dialog.Width()->setValue(30);
        QCOMPARE(dialog.MaxDoor()->value(), 0);  // the default, here 6 cells
        flarvik::BoardText expected;
        flarvik::ReadBoardFile(FLARVIK_PLANS "/corner-flat.txt", expected);
        // Compared before the texts of the summary, so that the counts below are known to describe
        // the right board.
        QCOMPARE(dialog.Board(), expected);
        const QString summary = dialog.Summary()->text();
        QVERIFY2(summary.contains(QStringLiteral("wyjść 2 (4 pól)")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Pola poza budynkiem zamienione w ścianę: 83.")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Przejścia od drzwi do krawędzi: 1 (pól: 16).")), qPrintable(summary));
        // The outside drawn light grey, the passage pale green.
        const QImage preview = dialog.BoardPreview()->pixmap().toImage();
        // The width of a cell is worked out from the picture itself, rounded down to whole pixels,
        // so the test does not depend on the scale of the preview.
        const int pitch = preview.width() / 30;
        // One pixel into each of three cells: (25, 18) lies outside the building, (25, 13) in the
        // passage from the door to the edge, and (5, 18) is floor inside.
        QCOMPARE(preview.pixelColor(25 * pitch + 1, 18 * pitch + 1), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(preview.pixelColor(25 * pitch + 1, 13 * pitch + 1), QColor(0xC8, 0xEC, 0xC8));
        QCOMPARE(preview.pixelColor(5 * pitch + 1, 18 * pitch + 1), QColor(Qt::white));

        // A widest door of one cell: the doors of two cells open the rooms to
        // the outside, and the board changes.
        dialog.MaxDoor()->setValue(1);
        // Either outcome is right: the plan may become unusable or give another board, but it must
        // not stay ready with the same one.
        QVERIFY(!dialog.Ready() || dialog.Board() != expected);
    }
};

}  // namespace

// The class is in an unnamed namespace, which works because main() and the included moc output are
// in this same source file.
QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
