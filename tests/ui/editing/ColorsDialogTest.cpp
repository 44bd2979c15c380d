// The colours dialog and its colour boxes.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "ui/ColorBox.h"
#include "ui/Unit5.h"

namespace {

// Opens the colours dialog modally, picks entries in its five boxes by name, and checks which
// colours reach the fields of Form1. RunModal shows the dialog, runs the given steps while it is
// up and reports how it closed and which messages appeared. Boxes, StoredColors and Defaults must
// keep one order (fire, person, burning person, wall, floor), because the tests match them by
// position. Form5 lives through all the tests and remembers its focus, so the test of the first
// opening has to stay first.
QList<ColorBox*> Boxes()
{
    return {Form5->ColorBox1, Form5->ColorBox2, Form5->ColorBox3, Form5->ColorBox4, Form5->ColorBox5};
}

QStringList ShownNames()
{
    QStringList names;
    for (ColorBox* box : Boxes())
        names.append(box->currentText());
    return names;
}

QList<TColor> StoredColors()
{
    return {Form1->FireColor, Form1->PersonColor, Form1->BurningPersonColor, Form1->WallColor, Form1->FloorColor};
}

// The place in NamedColors is also the entry's index in each box, which boxesListTheFiftyColours
// checks. An unknown name gives -1; ValuesOf uses the result as an array index, so it must be
// given names from the table.
int IndexOfName(const QString& name)
{
    for (int i = 0; i < NamedColorCount; ++i)
        if (name == QLatin1String(NamedColors[i].name))
            return i;
    return -1;
}

// Picks entries by name, as the user does in the lists.
void Choose(const QStringList& names)
{
    const QList<ColorBox*> boxes = Boxes();
    for (int i = 0; i < 5; ++i)
        boxes[i]->setCurrentIndex(IndexOfName(names[i]));
}

QList<TColor> ValuesOf(const QStringList& names)
{
    QList<TColor> values;
    for (const QString& name : names)
        values.append(NamedColors[IndexOfName(name)].value);
    return values;
}

// These must name the colours that ResetWindow puts back, since the tests expect to find them
// stored when nothing was accepted.
const QStringList Defaults{"clRed", "clBlue", "clYellow", "clGray", "clWhite"};

// The colour a list entry's swatch is painted in.
QColor ListSwatch(ColorBox* box, int entry)
{
    QImage image(145, ColorBox::ItemHeight, QImage::Format_RGB32);
    // Filled with a colour the tests do not expect, so a delegate that painted nothing cannot pass
    // for a swatch.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // Takes over the palette of the box's list, so the entry is painted as it would be there.
    option.initFrom(box->view());
    option.rect = image.rect();
    box->itemDelegate()->paint(&painter, option, box->model()->index(entry, 0));
    painter.end();
    // Half an item's height in from the left and from the top, which falls inside the swatch at
    // the start of the entry.
    return image.pixelColor(ColorBox::ItemHeight / 2, ColorBox::ItemHeight / 2);
}

}  // namespace

class ColorsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init() { ResetWindow(); }

    // Must stay the first test to open Form5: later openings start on the control that last had
    // the focus. Enter goes to the focused Cancel button even though OK is the default one, and
    // the black picked beforehand gives Cancel something to discard.
    void enterAtTheFirstOpeningCancels()
    {
        QWidget* focused = nullptr;
        const ModalOutcome outcome = RunModal(Form5, [] { return Form5->ShowModal(); }, [&] {
            focused = Form5->focusWidget();
            Choose({"clBlack", "clBlue", "clYellow", "clGray", "clWhite"});
            TypeKey(Form5, Qt::Key_Return);
        });
        QCOMPARE(focused, Form5->BitBtn1);
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QCOMPARE(StoredColors(), ValuesOf(Defaults));
    }

    void openingSelectsTheStoredColours()
    {
        QStringList shown;
        RunModal(Form5, [] { return Form5->ShowModal(); }, [&] {
            shown = ShownNames();
            Choose({"clBlack", "clLime", "clNavy", "clMaroon", "clSilver"});
            Form5->BitBtn1->click();
        });
        QCOMPARE(shown, Defaults);

        // Cancel stored nothing, so the next opening shows the same again.
        Form1->FloorColor = clWindow;
        RunModal(Form5, [] { return Form5->ShowModal(); }, [&] {
            shown = ShownNames();
            Form5->BitBtn1->click();
        });
        QCOMPARE(shown, QStringList({"clRed", "clBlue", "clYellow", "clGray", "clWindow"}));
    }

    void okChecksAllTenPairs_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("defaults") << Defaults << true;
        QTest::newRow("all new") << QStringList{"clBlack", "clLime", "clNavy", "clMaroon", "clSilver"} << true;
        // The pair is judged by stored values: clWindow is a system colour with a value of its
        // own, so it differs from clWhite even on a desktop whose windows are white.
        QTest::newRow("white and window differ")
            << QStringList{"clWhite", "clBlue", "clYellow", "clGray", "clWindow"} << true;
        QTest::newRow("two system colours") << QStringList{"clBtnFace", "clHighlight", "clInfoBk", "clMenu",
                                                           "clWindowText"}
                                            << true;
        // Fire and walls clash while the other boxes hold new colours, which shows that a refusal
        // stores none of the five.
        QTest::newRow("red walls, others changed too")
            << QStringList{"clRed", "clLime", "clNavy", "clRed", "clSilver"} << false;
        const QStringList distinct{"clBlack", "clLime", "clNavy", "clMaroon", "clSilver"};
        // Taking j above i gives 4 + 3 + 2 + 1 = 10 pairs. For i = 0 and j = 3 the fourth name
        // becomes clBlack like the first, and the row is called "pair 1-4".
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) {
                QStringList names = distinct;
                names[j] = names[i];
                QTest::newRow(qPrintable(QString("pair %1-%2").arg(i + 1).arg(j + 1))) << names << false;
            }
    }
    void okChecksAllTenPairs()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        const ModalOutcome outcome = RunModal(Form5, [] { return Form5->ShowModal(); }, [&] {
            Choose(names);
            Form5->BitBtn2->click();
        });
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(StoredColors(), accepted ? ValuesOf(names) : ValuesOf(Defaults));
        QCOMPARE(outcome.messages.size(), accepted ? 0 : 1);
        if (!accepted) {
            QCOMPARE(outcome.messages[0].caption, QStringLiteral("Uwaga !!!"));
            QCOMPARE(outcome.messages[0].text, QStringLiteral("Kolory muszą się różnic"));
            QCOMPARE(outcome.messages[0].icon, QMessageBox::NoIcon);
            QCOMPARE(outcome.messages[0].buttons, 1);
        }
    }

    // A closed box does not use up Enter, so the key reaches the default button, OK. The focus is
    // set by hand because it would otherwise start where an earlier test left it.
    void enterOnAClosedBoxPressesOk()
    {
        const ModalOutcome outcome = RunModal(Form5, [] { return Form5->ShowModal(); }, [&] {
            Choose({"clBlack", "clBlue", "clYellow", "clGray", "clWhite"});
            Form5->ColorBox3->setFocus();
            TypeKey(Form5, Qt::Key_Return);
        });
        QCOMPARE(outcome.result, int(QDialog::Accepted));
        QCOMPARE(Form1->FireColor, TColor(0x000000));
    }

    void okRepaintsTheBoardAtOnce()
    {
        Cells[3][3].Fire = 1;
        // Lets paints that are already pending happen now, so they are not counted below.
        QCoreApplication::processEvents();
        // Watch the board being drawn during the OK handler itself, with no
        // event processing in between.
        const auto original = Form1->StringGrid1->OnDrawCell;
        TColor fireColorWhenDrawn = 0;
        int cellsDrawn = 0;
        Form1->StringGrid1->OnDrawCell = [&](QPainter& p, int col, int row, const QRect& rect) {
            ++cellsDrawn;
            // Grid cell (2, 2) is Cells[3][3], the one set on fire above.
            if (col == 2 && row == 2)
                fireColorWhenDrawn = Form1->FireColor;
            original(p, col, row, rect);
        };
        // The handlers are called directly, without a modal loop, so the counted drawing can come
        // only from a repaint made inside them.
        Form5->FormShow();
        Form5->ColorBox1->setCurrentIndex(IndexOfName("clLime"));
        Form5->BitBtn2Click();
        Form1->StringGrid1->OnDrawCell = original;
        // Each cell of the 50 by 50 board is drawn exactly once, 2500 in all.
        QCOMPARE(cellsDrawn, 50 * 50);
        // Seeing the new colour here proves that it was stored before the repaint; the other order
        // would draw the fire in the old one.
        QCOMPARE(fireColorWhenDrawn, TColor(0x00FF00));
    }

    void boxesListTheFiftyColours()
    {
        for (ColorBox* box : Boxes()) {
            QVERIFY(!box->isEditable());
            QCOMPARE(box->count(), NamedColorCount);
            for (int i = 0; i < NamedColorCount; ++i)
                QCOMPARE(box->itemText(i), QLatin1String(NamedColors[i].name));
        }
        ColorBox* box = Form5->ColorBox1;
        box->SetSelected(clInfoBk);
        QCOMPARE(box->currentText(), QStringLiteral("clInfoBk"));
        QCOMPARE(box->Selected(), TColor(clInfoBk));
        // A plain number selects its named entry too, so the match goes by value.
        box->SetSelected(0xA4A0A0);
        QCOMPARE(box->currentText(), QStringLiteral("clMedGray"));
    }

    void systemColoursShowTheDesktopsCurrentColours()
    {
        ColorBox* box = Form5->ColorBox5;
        const int window = IndexOfName("clWindow");
        const int red = IndexOfName("clRed");
        // The palette belongs to the whole application, so it is kept in order to be put back at
        // the end.
        const QPalette saved = QApplication::palette();
        QCOMPARE(ListSwatch(box, red), QColor(255, 0, 0));
        QCOMPARE(ListSwatch(box, window), ResolveColor(clWindow));

        QPalette changed = saved;
        // clWindow follows the palette's Base role, so changing that role alone must change the
        // swatch.
        changed.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
        QApplication::setPalette(changed);
        QCOMPARE(ListSwatch(box, window), QColor(0x12, 0x34, 0x56));

        // The closed box shows the selected entry's swatch in the same colour.
        box->SetSelected(clWindow);
        const QImage closed = box->grab().toImage();
        int swatchPixels = 0;
        for (int y = 0; y < closed.height(); ++y)
            for (int x = 0; x < closed.width(); ++x)
                swatchPixels += closed.pixelColor(x, y) == QColor(0x12, 0x34, 0x56);
        // Put back before the check, since a failing QVERIFY2 leaves the function at once.
        QApplication::setPalette(saved);
        QVERIFY2(swatchPixels >= 64, qPrintable(QString::number(swatchPixels)));
    }

    void layout()
    {
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Parametry programu"));
        QCOMPARE(Form5->ColorBox1->geometry(), QRect(152, 24, 145, 22));
        QCOMPARE(Form5->ColorBox5->geometry(), QRect(152, 120, 145, 22));
        QCOMPARE(Form5->BitBtn1->geometry(), QRect(86, 167, 83, 23));
        QCOMPARE(Form5->BitBtn2->geometry(), QRect(170, 167, 85, 23));
        QVERIFY(Form5->BitBtn2->isDefault());
        // Cancel heads the tab order, which is why the first opening starts on it, while OK is the
        // default button for Enter elsewhere.
        QCOMPARE(TabOrder(Form5), (QList<QWidget*>{Form5->BitBtn1, Form5->BitBtn2, Form5->ColorBox1, Form5->ColorBox2,
                                                   Form5->ColorBox3, Form5->ColorBox4, Form5->ColorBox5}));
    }
};

QTEST_MAIN(ColorsDialogTest)
#include "ColorsDialogTest.moc"
