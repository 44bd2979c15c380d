#include "ui/editor/EditorMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "engine/RunController.h"
#include "ui/AppMessageBox.h"
#include "ui/FileChooser.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/editor/BoardPictureFile.h"
#include "ui/editor/BoardTools.h"
#include "ui/editor/ImportDialog.h"
#include "ui/editor/ToolPalette.h"

namespace flarvik::editor {

namespace {

// Records the board on the board view's mouse presses (before they edit)
// and releases (after the drag), for the plain mouse editing.
class MouseWatch final : public QObject {
public:
    MouseWatch(QObject* parent, std::function<void()> record) : QObject(parent), record_(std::move(record)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: record_(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> record_;
};

// The bar in the window's menu-bar corner that holds the additions' menus,
// made by whichever addition comes first.
QMenuBar* AdditionsBar(TForm1& form)
{
    if (auto* bar = qobject_cast<QMenuBar*>(form.menuBar()->cornerWidget(Qt::TopRightCorner)))
        return bar;
    auto* bar = new QMenuBar(form.menuBar());
    form.menuBar()->setCornerWidget(bar, Qt::TopRightCorner);
    return bar;
}

}  // namespace

EditorMenu::EditorMenu(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("EditorMenu"));
    QMenuBar* bar = AdditionsBar(form);
    menu_ = bar->addMenu(QStringLiteral("&Edycja"));
    undo_ = menu_->addAction(QStringLiteral("&Cofnij"));
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = menu_->addAction(QStringLiteral("&Ponów"));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    menu_->addSeparator();
    palette_ = menu_->addAction(QStringLiteral("&Narzędzia..."));
    import_ = menu_->addAction(QStringLiteral("&Importuj plan..."));
    picture_ = menu_->addAction(QStringLiteral("Zapisz &obraz planszy..."));
    // The shortcuts work in the main window and in the palette beside it,
    // not under a modal dialog.
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        form.addAction(action);
    }
    bar->adjustSize();

    connect(undo_, &QAction::triggered, this, &EditorMenu::Undo);
    connect(redo_, &QAction::triggered, this, &EditorMenu::Redo);
    connect(palette_, &QAction::triggered, this, &EditorMenu::OpenPalette);
    connect(import_, &QAction::triggered, this, &EditorMenu::ImportPlan);
    connect(picture_, &QAction::triggered, this, &EditorMenu::SavePicture);
    // The open menu shows what can be undone; closed, the shortcuts stay
    // live, since the board changes without the menu seeing it.
    connect(menu_, &QMenu::aboutToShow, this, &EditorMenu::UpdateActions);
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : {undo_, redo_, import_})
            action->setEnabled(true);
    });

    HookWindow();
    tools_ = new BoardTools(form, [this] { Record(); });
    ResetHistory();
}

EditorMenu::~EditorMenu() = default;

EditorMenu* EditorMenu::Of(const TForm1& form)
{
    return form.findChild<EditorMenu*>(QStringLiteral("EditorMenu"), Qt::FindDirectChildrenOnly);
}

// Everything here runs after the window's own handler of the same signal.
void EditorMenu::HookWindow()
{
    for (QAction* changesBoard : {form_.Nowaplansza1, form_.Wczytajplansz1, form_.Rozmiarplanszy1}) {
        connect(changesBoard, &QAction::triggered, this, &EditorMenu::Record);
        connect(changesBoard, &QAction::triggered, this, &EditorMenu::KeepSelectionOnBoard);
    }
    // The board as START finds it is a step; so is the board the run leaves,
    // recorded when the press that started it returns.
    connect(form_.Button2, &QPushButton::pressed, this, &EditorMenu::Record);
    connect(form_.Button2, &QPushButton::clicked, this, &EditorMenu::Record);
    form_.StringGrid1->viewport()->installEventFilter(new MouseWatch(this, [this] { Record(); }));
}

void EditorMenu::Record()
{
    if (form_.RunInProgress())
        return;
    history_.Record(Cells, form_.SpanCols, form_.SpanRows);
}

void EditorMenu::ResetHistory()
{
    history_.Reset(Cells, form_.SpanCols, form_.SpanRows);
}

void EditorMenu::PutBoard(const editing::BoardSnapshot& board)
{
    form_.SetBoardSize(board.cols, board.rows);
    editing::PlaceSnapshot(board, Cells);
    form_.StringGrid1->Refresh();
    KeepSelectionOnBoard();
}

// After a change of size the selection keeps only what is still on the board.
void EditorMenu::KeepSelectionOnBoard()
{
    if (const auto s = tools_->Selection())
        tools_->Select(*s);
}

void EditorMenu::Undo()
{
    // The run goes on with the board it has; its steps are made when it ends.
    if (form_.RunInProgress())
        return;
    if (const editing::BoardSnapshot* board = history_.Undo(Cells, form_.SpanCols, form_.SpanRows))
        PutBoard(*board);
}

void EditorMenu::Redo()
{
    if (form_.RunInProgress())
        return;
    if (const editing::BoardSnapshot* board = history_.Redo(Cells, form_.SpanCols, form_.SpanRows))
        PutBoard(*board);
}

void EditorMenu::UpdateActions()
{
    const bool idle = !form_.RunInProgress();
    undo_->setEnabled(idle && history_.CanUndo(Cells, form_.SpanCols, form_.SpanRows));
    redo_->setEnabled(idle && history_.CanRedo(Cells, form_.SpanCols, form_.SpanRows));
    import_->setEnabled(idle);
}

ToolPalette& EditorMenu::Palette()
{
    if (paletteWindow_ == nullptr)
        paletteWindow_ = new ToolPalette(form_, *tools_);
    return *paletteWindow_;
}

void EditorMenu::OpenPalette()
{
    const bool first = paletteWindow_ == nullptr;
    ToolPalette& palette = Palette();
    if (first) {
        palette.adjustSize();
        // Beside the main window, on the right where the screen has room,
        // else on the left, so neither hides the other.
        const QRect frame = form_.frameGeometry();
        const QSize size = palette.frameGeometry().size();
        if (form_.screen() != nullptr) {
            const QRect screen = form_.screen()->availableGeometry();
            for (const QPoint at : {QPoint(frame.right() + 8, frame.top()),
                                    QPoint(frame.left() - 8 - size.width(), frame.top())}) {
                if (screen.contains(QRect(at, size))) {
                    palette.move(at);
                    break;
                }
            }
        }
    }
    palette.show();
    palette.raise();
    palette.activateWindow();
}

void EditorMenu::ImportPlan()
{
    if (form_.RunInProgress())
        return;
    ImportDialog dialog(&form_);
    if (!dialog.ChoosePicture())
        return;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const BoardText& board = dialog.Board();
    editing::BoardSnapshot snapshot;
    snapshot.cols = board.cols;
    snapshot.rows = board.rows;
    for (int c = 0; c < board.cols; ++c)
        for (int r = 0; r < board.rows; ++r)
            snapshot.cells.push_back(Cell{0, 0, board.cell[c][r] == '1' ? WallSolid : WallNone});
    Record();
    PutBoard(snapshot);
    Record();
}

void EditorMenu::SavePicture()
{
    TFileChooser& chooser = pictureChooser_;
    chooser.Filter = QStringLiteral("png (*.png);;svg (*.svg)");
    chooser.DefaultExt = QStringLiteral("png");
    if (!chooser.Execute(&form_))
        return;
    const QString problem = SaveBoardPicture(chooser.FileName, Cells, form_);
    if (!problem.isEmpty())
        AppMessageBox(problem, QStringLiteral("Uwaga !!!"), MB_OK, &form_);
}

}  // namespace flarvik::editor
