/*
 * Turns mouse strokes on the board view into edits of the board, and offers the clipboard, random
 * placement and exit assignment for the selected area. An event filter on the view's viewport
 * takes the mouse while a tool other than Mouse is set and leads it through Press, Drag and
 * Release. Press takes a snapshot of the board, from which shapes and a moved selection are drawn
 * again at each step. During a drag the view is only refreshed; the owner's callback runs once, on
 * release.
 */
#include "ui/editor/BoardTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <filesystem>
#include <set>

#include "editing/AreaPlacement.h"
#include "files/AtomicFileWrite.h"
#include "files/ExitAssignments.h"
#include "report/ReportPlan.h"
#include "study/Exits.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"

namespace flarvik::editor {

using editing::CellArea;
using editing::CellPos;

namespace {

// The selection's outline over the board view; mouse events pass through.
class SelectionOverlay final : public QWidget {
public:
    // Holds a reference to the owner's selection, not a copy, so an update() is enough to show a
    // new one. The selection must outlive the overlay's painting.
    SelectionOverlay(TStringGrid& grid, const std::optional<CellArea>& selection)
        : QWidget(grid.viewport()), grid_(grid), selection_(selection)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(grid.viewport()->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!selection_)
            return;
        const QRect first = grid_.CellRect(selection_->c0, selection_->r0);
        const QRect last = grid_.CellRect(selection_->c1, selection_->r1);
        const QRect around(first.topLeft() - QPoint(1, 1), last.bottomRight() + QPoint(1, 1));
        QPainter painter(this);
        // Black dashes over a solid white line leave white in the gaps, so the outline shows on
        // dark and light cells alike.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(around);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(around);
    }

private:
    TStringGrid& grid_;
    const std::optional<CellArea>& selection_;
};

// The tools whose result depends only on the anchor and the present cell, so ShowShape can restore
// the board and draw them afresh.
bool IsShapeTool(Tool tool)
{
    return tool == Tool::Line || tool == Tool::Rectangle || tool == Tool::FilledRectangle || tool == Tool::OpenExits ||
           tool == Tool::CloseExits;
}

}  // namespace

BoardTools::BoardTools(TForm1& form, std::function<void()> changed)
    : QObject(&form), form_(form), changed_(std::move(changed))
{
    TStringGrid& grid = *form.StringGrid1;
    viewport_ = grid.viewport();
    overlay_ = new SelectionOverlay(grid, selection_);
    viewport_->installEventFilter(this);
    // Scrolling moves the selected cells within the viewport, so the outline has to be painted
    // again at their new place.
    for (QScrollBar* bar : {grid.horizontalScrollBar(), grid.verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, overlay_, qOverload<>(&QWidget::update));
}

// Made anew for each use, so it carries the spans the form has now and not those of an earlier
// board size.
editing::Board BoardTools::CurrentBoard() const
{
    return {Cells, form_.SpanCols, form_.SpanRows};
}

// Ends a drag in progress: its later moves and release do nothing until the next press.
void BoardTools::SetTool(Tool tool)
{
    tool_ = tool;
    dragging_ = false;
}

// Keeps only the part on the board; an area wholly outside it clears the selection.
void BoardTools::Select(const CellArea& area)
{
    const CellArea a = CurrentBoard().Clip(area);
    if (a.Empty())
        selection_.reset();
    else
        selection_ = a;
    SelectionChanged();
}

void BoardTools::ClearSelection()
{
    selection_.reset();
    SelectionChanged();
}

void BoardTools::SelectionChanged()
{
    if (overlay_ != nullptr)
        overlay_->update();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// Clips again because the board may have become smaller since the selection was made. With nothing
// of it left, or no selection, the whole interior is used.
CellArea BoardTools::PlacementArea() const
{
    if (selection_) {
        const CellArea a = CurrentBoard().Clip(*selection_);
        if (!a.Empty())
            return a;
    }
    return CurrentBoard().Interior();
}

void BoardTools::Changed()
{
    form_.StringGrid1->Refresh();
    if (changed_)
        changed_();
}

// Without a selection the earlier clip stays, ready to be pasted again.
void BoardTools::Copy()
{
    if (selection_)
        clip_ = editing::CopyArea(CurrentBoard(), *selection_);
}

void BoardTools::Cut()
{
    if (!selection_)
        return;
    clip_ = editing::CutArea(CurrentBoard(), *selection_);
    Changed();
}

// The piece goes to the top left corner of the selection, or of the interior when there is none,
// and the area it took becomes the new selection.
void BoardTools::Paste()
{
    if (clip_.Empty())
        return;
    const CellArea at = selection_ ? CurrentBoard().Clip(*selection_) : CurrentBoard().Interior();
    Select(editing::PasteClip(CurrentBoard(), clip_, at.c0, at.r0));
    Changed();
}

void BoardTools::Mirror(bool leftToRight)
{
    if (!selection_)
        return;
    editing::MirrorArea(CurrentBoard(), *selection_, leftToRight);
    Changed();
}

int BoardTools::PlacePeople(int count, std::uint32_t seed)
{
    const int placed = editing::PlacePeople(CurrentBoard(), PlacementArea(), count, seed);
    Changed();
    return placed;
}

// The percentage is turned into a count over the same area that PlacePeople then fills.
int BoardTools::PlacePeopleByDensity(double percent, std::uint32_t seed)
{
    return PlacePeople(editing::PeopleForDensity(CurrentBoard(), PlacementArea(), percent), seed);
}

bool BoardTools::PlaceRandomFire(std::uint32_t seed)
{
    const bool placed = editing::PlaceFireAtRandom(CurrentBoard(), PlacementArea(), seed);
    Changed();
    return placed;
}

std::vector<BoardTools::ExitChoice> BoardTools::Exits() const
{
    const editing::Board board = CurrentBoard();
    const ExitMap exits(board.cells, board.spanCols, board.spanRows);
    std::vector<std::vector<CellPos>> cells(exits.Exits().size());
    for (int c = 0; c < board.Cols(); ++c) {
        for (int r = 0; r < board.Rows(); ++r) {
            // The exit map's indices are one higher than the board's, so cell (0, 4) is looked up
            // as (1, 5). Interior cells are left out: only cells of the edge can be offered as
            // exits.
            const int k = board.IsInterior(c, r) ? -1 : exits.At(c + 1, r + 1);
            if (k >= 0)
                cells[static_cast<std::size_t>(k)].push_back({c, r});
        }
    }
    std::vector<ExitChoice> choices;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (cells[k].empty())
            continue;
        // Column by column, then row by row: the middle one is the middle of the run.
        choices.push_back({report::ExitLabel(exits.Exits()[k].Column()), cells[k][cells[k].size() / 2]});
    }
    return choices;
}

// Gives every person standing in the placement area the exit, and rewrites the file with these and
// the earlier assignments that still hold. Kept and Dropped count earlier entries only; one
// replaced by the new exit is in neither.
BoardTools::Assignment BoardTools::AssignExit(CellPos exit, const std::string& path) const
{
    const editing::Board board = CurrentBoard();
    const CellArea area = PlacementArea();
    const auto standing = [&](int c, int r) {
        return board.IsInterior(c, r) && board.At(c, r).Person != 0 && board.At(c, r).Wall == 0;
    };
    const auto open = [&](int c, int r) {
        return board.IsCell(c, r) && !board.IsInterior(c, r) && board.At(c, r).Wall == 0;
    };
    std::vector<AssignedPerson> held;
    std::error_code error;
    if (std::filesystem::exists(path, error))
        held = ReadExitAssignments(path);
    Assignment done;
    for (int r = area.r0; r <= area.r1; ++r) {
        for (int c = area.c0; c <= area.c1; ++c)
            done.Assigned += standing(c, r) ? 1 : 0;
    }
    // Returns before the write, so an existing file stays as it is.
    if (done.Assigned == 0)
        return done;  // nothing to write
    std::vector<AssignedPerson> people;
    std::set<std::pair<int, int>> named;
    for (const AssignedPerson& p : held) {
        if (area.Contains(p.X, p.Y) && standing(p.X, p.Y))
            continue;  // given the new exit below
        // The insert comes last, so an entry refused for its person or exit does not claim the
        // cell. Of two valid entries for (3, 4) the first is kept and the second counted as
        // dropped.
        if (!standing(p.X, p.Y) || !open(p.ExitX, p.ExitY) || !named.insert({p.X, p.Y}).second) {
            ++done.Dropped;
            continue;
        }
        people.push_back(p);
        ++done.Kept;
    }
    for (int r = area.r0; r <= area.r1; ++r) {
        for (int c = area.c0; c <= area.c1; ++c) {
            if (standing(c, r))
                people.push_back({c, r, exit.c, exit.r});
        }
    }
    WriteFileAtomically(path, FormatExitAssignments(people));
    return done;
}

CellPos BoardTools::CellAt(const QPoint& p) const
{
    const TStringGrid& grid = *form_.StringGrid1;
    // Divides rounding down, also left of or above the view, where plain division would round
    // towards zero. With a step of 13, -1 and -13 give -1 and -14 gives -2, while 0 to 12 give 0.
    const auto down = [](int v, int step) { return v >= 0 ? v / step : -((-v + step - 1) / step); };
    const editing::Board b = CurrentBoard();
    // A drag off the board keeps to its edge.
    return {std::clamp(grid.LeftCol() + down(p.x(), grid.PitchPx()), 0, b.Cols() - 1),
            std::clamp(grid.TopRow() + down(p.y(), grid.PitchPx()), 0, b.Rows() - 1)};
}

bool BoardTools::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's own pointer is compared: while the window is being
    // destroyed the view may no longer be whole.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    // Handled before the tool is looked at, so the overlay keeps the viewport's size with the
    // plain mouse too.
    if (event->type() == QEvent::Resize && overlay_ != nullptr)
        overlay_->setGeometry(static_cast<QWidget*>(watched)->rect());
    if (tool_ == Tool::Mouse)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case the second of two
    // quick strokes would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A second button pressed during a drag is swallowed and changes neither the anchor nor
        // the stroke.
        if (!dragging_ && (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton))
            Press(mouse->button(), CellAt(mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_)
            Drag(CellAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::MouseButtonRelease:
        // The drag lasts until no button is held: with left and right down, letting go of one does
        // not end it.
        if (dragging_ && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            Release();
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}

void BoardTools::Press(Qt::MouseButton button, CellPos at)
{
    if (CurrentBoard().Cols() <= 0 || CurrentBoard().Rows() <= 0)
        return;
    // The view takes the focus on a press, as with the plain mouse.
    form_.StringGrid1->setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    anchor_ = last_ = at;
    // The right button erases with every drawing tool; for the exit tools Erase means the opposite
    // action.
    stroke_ = (button == Qt::RightButton || tool_ == Tool::Eraser) ? editing::Stroke::Erase : editing::Stroke::Draw;
    // Must come before the first change below, since Drag and ShowShape return to this state.
    before_ = editing::TakeSnapshot(Cells, form_.SpanCols, form_.SpanRows);
    const editing::Board b = CurrentBoard();
    switch (tool_) {
    case Tool::Pencil:
    case Tool::Eraser:
        editing::ApplyAt(b, at.c, at.r, material_, stroke_);
        form_.StringGrid1->Refresh();
        break;
    case Tool::Fill:
        editing::FloodFill(b, at.c, at.r, material_, stroke_);
        form_.StringGrid1->Refresh();
        break;
    case Tool::Select:
        // Only a left press inside the selection moves it; any other press starts a new selection
        // of one cell.
        movingSelection_ = selection_ && selection_->Contains(at.c, at.r) && button == Qt::LeftButton;
        if (movingSelection_) {
            moveFrom_ = *selection_;
            moveClip_ = editing::CopyArea(b, moveFrom_);
        } else {
            Select({at.c, at.r, at.c, at.r});
        }
        break;
    default: ShowShape(at); break;
    }
}

void BoardTools::Drag(CellPos at)
{
    // Moves within one cell change nothing, so the board is not drawn again for them.
    if (at == last_)
        return;
    // The board changed its size under the drag: the drag ends.
    if (before_.cols != form_.SpanCols - 2 || before_.rows != form_.SpanRows - 2) {
        // The snapshot's sizes are two less than the spans: 50 columns match a SpanCols of 52.
        // Stopping here keeps a snapshot of another size from being put back.
        dragging_ = false;
        return;
    }
    const editing::Board b = CurrentBoard();
    switch (tool_) {
    case Tool::Pencil:
    case Tool::Eraser:
        // Joins the last cell to this one, as a fast pointer skips cells: from (2, 2) to (6, 2)
        // those between are drawn too.
        editing::DrawLine(b, last_, at, material_, stroke_);
        form_.StringGrid1->Refresh();
        break;
    case Tool::Select:
        if (movingSelection_) {
            // From the board before the move each time, so cells the piece
            // passed over come back as they were.
            editing::PlaceSnapshot(before_, Cells);
            editing::CutArea(b, moveFrom_);
            // Shifts the piece by the pointer's way from the anchor: a selection starting at
            // column 5, pressed at 7 and dragged to 10, lands at 5 + 10 - 7 = 8.
            Select(editing::PasteClip(b, moveClip_, moveFrom_.c0 + at.c - anchor_.c, moveFrom_.r0 + at.r - anchor_.r));
            form_.StringGrid1->Refresh();
        } else {
            Select(CellArea::Spanning(anchor_.c, anchor_.r, at.c, at.r));
        }
        break;
    case Tool::Fill: break;
    default: ShowShape(at); break;
    }
    last_ = at;
}

void BoardTools::ShowShape(CellPos to)
{
    if (!IsShapeTool(tool_))
        return;
    const editing::Board b = CurrentBoard();
    // Takes back the shape of the previous step, so it can shrink as well as grow while the
    // pointer moves.
    editing::PlaceSnapshot(before_, Cells);
    const CellArea area = CellArea::Spanning(anchor_.c, anchor_.r, to.c, to.r);
    switch (tool_) {
    case Tool::Line: editing::DrawLine(b, anchor_, to, material_, stroke_); break;
    case Tool::Rectangle: editing::DrawRectangle(b, area, false, material_, stroke_); break;
    case Tool::FilledRectangle: editing::DrawRectangle(b, area, true, material_, stroke_); break;
    // The flag says whether to open: a left drag opens and a right drag closes, and the next tool
    // has the two the other way round.
    case Tool::OpenExits: editing::SetExits(b, area, stroke_ == editing::Stroke::Draw); break;
    case Tool::CloseExits: editing::SetExits(b, area, stroke_ != editing::Stroke::Draw); break;
    default: break;
    }
    form_.StringGrid1->Refresh();
}

void BoardTools::Release()
{
    dragging_ = false;
    movingSelection_ = false;
    if (tool_ != Tool::Select)
        Changed();
    else if (changed_)
        changed_();  // a moved selection
}

}  // namespace flarvik::editor
