// The main window's controls: the board view filling the space above a
// raised panel of 222 pixels docked to the bottom, the panel's controls at
// fixed positions, the colour legend and the menu bar. The positions are
// the design's; captions that the desktop's font makes wider than their
// room keep their right edge and grow to the left, as in the dialogs.

#include <algorithm>

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Colors.h"
#include "ui/DialogLayout.h"
#include "ui/Unit1.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/view/ViewMenu.h"
#include "ui/movement/MovementMenu.h"

namespace {

constexpr int ClientWidth = 454;
constexpr int ClientHeight = 675;
constexpr int PanelHeight = 222;
constexpr int WindowLeft = 264;
constexpr int WindowTop = 22;

constexpr int LegendFirstRowTop = 18;
constexpr int LegendClearance = 3;  // between the frame line and the first swatch

QLabel* MakeLegendLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(left, top);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& text, QRect geometry, bool readOnly)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(geometry);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setFixedHeight(21);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// A swatch: a disabled, empty edit field showing a colour.
QLineEdit* MakeSwatch(QWidget* parent, int top, const QColor& color)
{
    auto* swatch = new QLineEdit(parent);
    swatch->setGeometry(8, top, 22, 21);
    swatch->setEnabled(false);
    QPalette palette = swatch->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, color);
        palette.setColor(group, QPalette::Window, color);
    }
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
    return swatch;
}

// Fits the legend to this desktop's style and font. The design's rows start
// 18 pixels below the box's top, well below a frame line drawn through the
// middle of the title; where the style draws the line lower, under the
// title, the rows move down to keep clear of it. Where a caption is wider
// than the box, the box grows to the left, keeping its right edge, as far as
// the panel allows.
void FitLegend(QGroupBox* box, const QWidget* panel)
{
    const QRect inside = box->contentsRect();
    int rowsBottom = 0;
    int rowsRight = 0;
    const QList<QWidget*> rows = box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* row : rows) {
        rowsBottom = std::max(rowsBottom, row->geometry().bottom() + 1);
        rowsRight = std::max(rowsRight, row->geometry().right() + 1);
    }
    const int down = std::min(std::max(0, inside.top() + LegendClearance - LegendFirstRowTop),
                              std::max(0, inside.bottom() + 1 - rowsBottom));
    for (QWidget* row : rows)
        row->move(row->x(), row->y() + down);

    const int rightMargin = box->width() - (inside.right() + 1);
    const int wider = std::min(std::max(0, rowsRight + rightMargin - box->width()),
                               std::max(0, box->x() - panel->contentsRect().left()));
    box->setGeometry(box->x() - wider, box->y(), box->width() + wider, box->height());
}

}  // namespace

void TForm1::BuildPanel()
{
    QPalette face = palette();
    face.setColor(QPalette::Window, ResolveColor(clBtnFace));
    setPalette(face);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    StringGrid1 = new TStringGrid(client);
    layout->addWidget(StringGrid1, 1);

    Panel1 = new QFrame(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(PanelHeight);
    layout->addWidget(Panel1, 0);
    setCentralWidget(client);

    QWidget* p = Panel1;
    Label1 = MakeLabel(p, QStringLiteral("ilość pokoleń: "), 26, 16, 101);
    Edit4 = MakeEdit(p, QStringLiteral("50"), {101, 11, 97, 21}, false);
    Button2 = MakeButton(p, QStringLiteral("START"), {214, 7, 97, 33});
    Button1 = MakeButton(p, QStringLiteral("Zeruj statystyki"), {320, 8, 97, 33});
    Label2 = MakeLabel(p, QStringLiteral("Liczba ludzi na planszy"), 24, 48, 144);
    Edit1 = MakeEdit(p, QStringLiteral("0"), {144, 48, 57, 21}, false);
    Label3 = MakeLabel(p, QStringLiteral("Liczba ludzi zmarlych w pożarze"), 232, 56, 384);
    Edit2 = MakeEdit(p, QStringLiteral("0"), {384, 56, 57, 21}, true);
    Label4 = MakeLabel(p, QStringLiteral("Liczba ludzi zmarłych z zagniecenia"), 208, 80, 384);
    Edit3 = MakeEdit(p, QStringLiteral("0"), {384, 80, 57, 21}, true);
    Label5 = MakeLabel(p, QStringLiteral("Liczba uratowanych ludzi"), 256, 104, 384);
    Edit5 = MakeEdit(p, QStringLiteral("0"), {384, 104, 57, 21}, true);

    // The legend first: the brush button's caption stays clear of it.
    BuildLegend();
    constexpr int Button3Left = 248;
    Label6 = MakeWrappedLabel(p, QStringLiteral("Lewy przycisk myszy tworzy:"), {178, 144, 69, 26},
                              GroupBox1->geometry().right() + 1, Button3Left - 1);
    Button3 = MakeButton(p, QStringLiteral("Ogień"), {Button3Left, 143, 79, 34});
    Button4 = MakeButton(p, QStringLiteral("ZAKOŃCZ"), {336, 143, 83, 34});

    // The board view first, then the panel's controls in their order.
    setTabOrder(StringGrid1, Edit4);
    setTabOrder(Edit4, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Edit5);
    setTabOrder(Edit5, Button3);
    setTabOrder(Button3, Button4);
    StringGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm1::BuildLegend()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Legenda"), Panel1);
    GroupBox1->setGeometry(16, 70, 153, 145);
    QWidget* g = GroupBox1;
    // Fixed colours: the default display colours and the window colour,
    // not tied to the settings.
    Edit7 = MakeSwatch(g, 18, ResolveColor(0x0000FF));
    Label7 = MakeLegendLabel(g, QStringLiteral("Kolor ognia"), 32, 20);
    Edit6 = MakeSwatch(g, 42, ResolveColor(0xFF0000));
    Label8 = MakeLegendLabel(g, QStringLiteral("Kolor człowieka"), 32, 44);
    Edit8 = MakeSwatch(g, 66, ResolveColor(0x00FFFF));
    Label9 = MakeLegendLabel(g, QStringLiteral("Kolor człowieka w ogniu"), 32, 69);
    Edit9 = MakeSwatch(g, 90, ResolveColor(0x808080));
    Label10 = MakeLegendLabel(g, QStringLiteral("Kolor scian"), 32, 92);
    Edit10 = MakeSwatch(g, 114, ResolveColor(clWindow));
    Label11 = MakeLegendLabel(g, QStringLiteral("Kolor tła"), 32, 117);
    FitLegend(GroupBox1, Panel1);
}

void TForm1::BuildMenu()
{
    QMenuBar* bar = menuBar();
    plik1 = bar->addMenu(QStringLiteral("&Plik"));
    Nowaplansza1 = plik1->addAction(QStringLiteral("&Nowa plansza"));
    Zapiszplansz1 = plik1->addAction(QStringLiteral("&Zapisz planszę"));
    Wczytajplansz1 = plik1->addAction(QStringLiteral("&Wczytaj planszę"));
    Koniecpracy1 = plik1->addAction(QStringLiteral("&Koniec pracy"));
    opcje1 = bar->addMenu(QStringLiteral("&Konfiguracja"));
    Rozmiarplanszy1 = opcje1->addAction(QStringLiteral("&Rozmiar planszy"));
    Parametryewolucji1 = opcje1->addAction(QStringLiteral("Parametry ognia"));
    Parametrykomrki1 = opcje1->addAction(QStringLiteral("Parametry ludzików"));
    Parametryprogramu1 = opcje1->addAction(QStringLiteral("Parametry programu"));
    Pomoc1 = bar->addAction(QStringLiteral("&O programie"));
    new flarvik::analysis::AnalysisMenu(*this);
    new flarvik::view::ViewMenu(*this);
    new flarvik::movement::MovementMenu(*this);

    // The client area of the design size lies below the menu bar.
    move(WindowLeft, WindowTop);
    resize(ClientWidth, ClientHeight + bar->sizeHint().height());
}
