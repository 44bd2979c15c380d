// The main window: its storage, its construction and the handlers of the
// menu and the buttons. The run lives in Unit1Run.cpp, the layout in
// Unit1Layout.cpp.

#include "ui/Unit1.h"

#include <cstdlib>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "board/ExitDistance.h"
#include "board/NewBoard.h"
#include "files/BoardFile.h"
#include "ui/AppMessageBox.h"
#include "ui/BoardBlockPainter.h"
#include "ui/CellColor.h"
#include "ui/Colors.h"
#include "ui/ExceptionReport.h"
#include "ui/Unit1State.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/BoardMapOverlay.h"
#include "ui/editor/EditorMenu.h"
#include "ui/view/ViewMenu.h"

flarvik::CellGrid Cells{};
flarvik::CellGrid NextCells{};
flarvik::DistanceGrid ExitDistance{};
std::int32_t DragMode = DragNone;
std::int32_t LastCol = 0;
std::int32_t LastRow = 0;
bool StopRequested = false;

TForm1* Form1 = nullptr;

namespace {

// The board text of the file being loaded; kept here so a load allocates
// nothing.
flarvik::BoardText LoadedBoard;

std::string LocalFileName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    // Handlers that run during the creation already reach the window
    // through Form1.
    Form1 = this;
    CreateRunController();
    setWindowTitle(QStringLiteral("-"));
    BuildPanel();  // with the legend
    BuildMenu();
    ConnectHandlers();
    FormCreate();
    // After the handlers, so the editor sees each command once it is done.
    new flarvik::editor::EditorMenu(*this);
}

TForm1::~TForm1()
{
    // The analysis and view menus watch the run controller, which goes with
    // this object's members; as children they would only be deleted after them.
    delete flarvik::view::ViewMenu::Of(*this);
    delete flarvik::analysis::AnalysisMenu::Of(*this);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::ConnectHandlers()
{
    const auto on = [this](QAction* action, void (TForm1::*handler)()) {
        QObject::connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(Nowaplansza1, &TForm1::Nowaplansza1Click);
    on(Zapiszplansz1, &TForm1::Zapiszplansz1Click);
    on(Wczytajplansz1, &TForm1::Wczytajplansz1Click);
    on(Koniecpracy1, &TForm1::Koniecpracy1Click);
    on(Rozmiarplanszy1, &TForm1::Rozmiarplanszy1Click);
    on(Parametryewolucji1, &TForm1::Parametryewolucji1Click);
    on(Parametrykomrki1, &TForm1::Parametrykomrki1Click);
    on(Parametryprogramu1, &TForm1::Parametryprogramu1Click);
    on(Pomoc1, &TForm1::Pomoc1Click);
    onClick(Button1, &TForm1::Button1Click);
    onClick(Button2, &TForm1::Button2Click);
    onClick(Button3, &TForm1::Button3Click);
    onClick(Button4, &TForm1::Button4Click);

    // The view guards these calls itself. Its paints go through
    // StringGrid1DrawCell, or through the same pixels a block at a time.
    StringGrid1->OnDrawCell = BlockCellHandler{new BoardBlockPainter(*this)};
    StringGrid1->OnMouseDown = [this](Qt::MouseButton button, int x, int y) { StringGrid1MouseDown(button, x, y); };
    StringGrid1->OnMouseMove = [this](int x, int y) { StringGrid1MouseMove(x, y); };
    StringGrid1->OnMouseUp = [this](Qt::MouseButton button, int x, int y) { StringGrid1MouseUp(button, x, y); };
}

void TForm1::FormCreate()
{
    flarvik::SetDefaultSettings(*this);
    SetBoardSize(SpanCols - 2, SpanRows - 2);
}

void TForm1::SetBoardSize(int visibleCols, int visibleRows)
{
    SpanCols = visibleCols + 2;
    SpanRows = visibleRows + 2;
    StringGrid1->SetColCount(visibleCols);
    StringGrid1->SetRowCount(visibleRows);
    Nowaplansza1Click();
}

void TForm1::Wylicz_odleglosci()
{
    flarvik::ComputeExitDistance(Cells, SpanCols, SpanRows, ExitDistance);
}

void TForm1::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    if (flarvik::analysis::PaintMapCell(painter, col, row, rect))
        return;
    painter.fillRect(rect, ResolveColor(CellColor(Cells[col + 1][row + 1], *this)));
}

void TForm1::Nowaplansza1Click()
{
    flarvik::NewBoard(Cells, NextCells, SpanCols, SpanRows);
    StringGrid1->Refresh();
}

void TForm1::Zapiszplansz1Click()
{
    if (!SaveDialog1.Execute(this))
        return;
    flarvik::SaveBoardFile(LocalFileName(SaveDialog1.FileName), Cells, SpanCols, SpanRows);
}

void TForm1::Wczytajplansz1Click()
{
    if (!OpenDialog1.Execute(this))
        return;
    OpenBoardFile(LocalFileName(OpenDialog1.FileName));
}

void TForm1::OpenBoardFile(const std::string& path)
{
    // The whole file is read and checked first, so a refused file changes
    // nothing; only a regular file is read, so nothing can keep the window
    // waiting.
    flarvik::ReadRegularBoardFile(path, LoadedBoard);
    SetBoardSize(LoadedBoard.cols, LoadedBoard.rows);
    flarvik::PlaceBoardText(LoadedBoard, Cells);
    StringGrid1->Refresh();
}

void TForm1::Koniecpracy1Click()
{
    close();
}

// During a run the close only takes effect once the run has returned to the
// event loop; the window stays on screen until then.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (RunInProgress()) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::Button4Click()
{
    std::exit(0);
}

void TForm1::Rozmiarplanszy1Click()
{
    Form3->ShowModal();
}

void TForm1::Parametryewolucji1Click()
{
    Form2->ShowModal();
}

void TForm1::Parametrykomrki1Click()
{
    Form4->ShowModal();
}

void TForm1::Parametryprogramu1Click()
{
    Form5->ShowModal();
}

void TForm1::Pomoc1Click()
{
    AppMessageBox(QStringLiteral("Flarvik"), QStringLiteral("O programie..."), MB_OK, this);
}

void TForm1::Button1Click()
{
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit5->setText(QStringLiteral("0"));
}
