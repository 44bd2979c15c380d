// The main panel's captions in the fonts of a Linux desktop, Liberation Sans
// and DejaVu Sans at 8 points: every caption whole, nothing overlapping,
// each labelled caption ending before its field (keeping its place where it
// fits and growing to the left where it does not), and the legend's rows
// clear of the group box's frame lines.
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "WindowFixture.h"

namespace {

void OpenWindowsIn(const QString& family)
{
    QFont font(family);
    font.setPointSize(8);
    QApplication::setFont(font);
    CreateApplicationForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

QList<QWidget*> Children(QWidget* parent)
{
    return parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QString Describe(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    const QRect g = w->geometry();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), label ? label->text() : QString())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// No two of the controls overlap, and each lies inside `area`.
void CheckPlacement(const QList<QWidget*>& controls, const QRect& area)
{
    for (int i = 0; i < controls.size(); ++i) {
        QVERIFY2(area.contains(controls[i]->geometry()), qPrintable(Describe(controls[i])));
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(Describe(controls[i]) + " / " + Describe(controls[j])));
    }
}

// The whole caption fits in the label: its width on one line, or, word
// wrapped, its height at the label's width.
void CheckWhole(const QLabel* label)
{
    if (label->wordWrap())
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(Describe(label)));
    else
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(Describe(label)));
}

// A button's caption fits in the area the style draws it in.
void CheckWhole(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= contents.width(),
             qPrintable(button->text() + " in " + QString::number(contents.width())));
}

// The rows of the grabbed group box image where its frame is drawn, found
// down and up a column right of the title and the legend's rows.
std::pair<int, int> FrameLines(const QImage& box)
{
    const int x = box.width() - 2 - 1;
    const QRgb outside = box.pixel(x, 0);
    int top = 0;
    while (top < box.height() && box.pixel(x, top) == outside)
        ++top;
    int bottom = box.height() - 1;
    while (bottom > top && box.pixel(x, bottom) == box.pixel(x, box.height() - 1))
        --bottom;
    return {top, bottom};
}

}  // namespace

class PanelLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { DestroyApplicationForms(); }

    void captionsStayWhole_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Liberation Sans") << "Liberation Sans";
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
    }
    void captionsStayWhole()
    {
        QFETCH(QString, family);
        OpenWindowsIn(family);
        if (QFontInfo(Form1->Label3->font()).family() != family)
            QSKIP(qPrintable(family + " is not installed"));

        for (QWidget* w : Children(Form1->Panel1) + Children(Form1->GroupBox1)) {
            if (const auto* label = qobject_cast<QLabel*>(w))
                CheckWhole(label);
            if (const auto* button = qobject_cast<QPushButton*>(w))
                CheckWhole(button);
        }
        // "STOP" and "Ściany", the other captions of the two buttons that change.
        Form1->Button2->setText(QStringLiteral("STOP"));
        Form1->Button3->setText(QStringLiteral("Ściany"));
        CheckWhole(Form1->Button2);
        CheckWhole(Form1->Button3);
        CheckPlacement(Children(Form1->Panel1), Form1->Panel1->contentsRect());
        CheckPlacement(Children(Form1->GroupBox1), Form1->GroupBox1->contentsRect());
    }

    void labelsEndBeforeTheirFields_data() { captionsStayWhole_data(); }
    void labelsEndBeforeTheirFields()
    {
        QFETCH(QString, family);
        OpenWindowsIn(family);
        struct Labelled {
            QLabel* label;
            QWidget* field;
            int designLeft;
        };
        const Labelled pairs[] = {
            {Form1->Label1, Form1->Edit4, 26},  {Form1->Label2, Form1->Edit1, 24},
            {Form1->Label3, Form1->Edit2, 232}, {Form1->Label4, Form1->Edit3, 208},
            {Form1->Label5, Form1->Edit5, 256}, {Form1->Label6, Form1->Button3, 178},
        };
        for (const Labelled& p : pairs) {
            const QRect label = p.label->geometry();
            QVERIFY2(label.right() < p.field->x(), qPrintable(Describe(p.label)));
            // The same line as the field, and the design's place unless the
            // caption needs more room.
            QVERIFY2(label.top() < p.field->geometry().bottom(), qPrintable(Describe(p.label)));
            // The wrapped caption keeps its right edge unless it has grown
            // left all the way to the legend.
            if (p.label->wordWrap())
                QVERIFY2(label.right() == 178 + 69 - 1 || label.left() == Form1->GroupBox1->geometry().right() + 1,
                         qPrintable(Describe(p.label)));
            else if (p.designLeft + p.label->fontMetrics().horizontalAdvance(p.label->text()) < p.field->x() - 2)
                QCOMPARE(label.left(), p.designLeft);
        }
    }

    void legendRowsClearOfTheFrame_data() { captionsStayWhole_data(); }
    void legendRowsClearOfTheFrame()
    {
        QFETCH(QString, family);
        OpenWindowsIn(family);
        const QImage box = Form1->GroupBox1->grab().toImage();
        const auto [topLine, bottomLine] = FrameLines(box);
        QVERIFY2(topLine > 0 && bottomLine < box.height(), qPrintable(QString::number(topLine)));
        QVERIFY2(Form1->Edit7->y() > topLine + 1, qPrintable(QStringLiteral("frame line at %1, first swatch at %2")
                                                                .arg(topLine)
                                                                .arg(Form1->Edit7->y())));
        QVERIFY(Form1->Edit10->geometry().bottom() < bottomLine - 1);
        // The rows keep their design spacing and left edges.
        QCOMPARE(Form1->Edit6->y() - Form1->Edit7->y(), 24);
        QCOMPARE(Form1->Edit10->y() - Form1->Edit7->y(), 96);
        QCOMPARE(Form1->Label7->y() - Form1->Edit7->y(), 2);
        QCOMPARE(Form1->Edit7->x(), 8);
        QCOMPARE(Form1->Label9->x(), 32);
        // The box keeps its right edge, top and height.
        QCOMPARE(Form1->GroupBox1->geometry().right(), 16 + 153 - 1);
        QCOMPARE(Form1->GroupBox1->y(), 70);
        QCOMPARE(Form1->GroupBox1->height(), 145);
    }
};

QTEST_MAIN(PanelLayoutTest)
#include "PanelLayoutTest.moc"
