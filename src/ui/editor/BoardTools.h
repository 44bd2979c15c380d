#pragma once
// The tools of the palette on the board view: while one other than the
// plain mouse is chosen, the view's mouse events go to the tool instead of
// the mouse editing. Lines, rectangles and stretches of exits are shown on
// the board as they are dragged and become one step when the button is
// released; the left button draws, the right one erases. The selection is
// drawn over the board and moved by dragging it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "editing/BoardSnapshot.h"
#include "editing/DrawingTools.h"
#include "editing/Selection.h"

class QWidget;
class TForm1;

namespace flarvik::editor {

enum class Tool { Mouse, Pencil, Line, Rectangle, FilledRectangle, Fill, Eraser, OpenExits, CloseExits, Select };

class BoardTools final : public QObject {
public:
    // `changed` is called after every change a tool has made.
    BoardTools(TForm1& form, std::function<void()> changed);

    void SetTool(Tool tool);
    Tool CurrentTool() const { return tool_; }
    void SetMaterial(editing::Material material) { material_ = material; }
    editing::Material CurrentMaterial() const { return material_; }

    // The selection, if any, clipped to the board.
    std::optional<editing::CellArea> Selection() const { return selection_; }
    void Select(const editing::CellArea& area);
    void ClearSelection();
    // The area that people and random fire go to: the selection, or the
    // board's interior when nothing is selected.
    editing::CellArea PlacementArea() const;

    void Copy();
    void Cut();
    void Paste();  // at the selection's top left, or the interior's
    bool HasClip() const { return !clip_.Empty(); }
    void Mirror(bool leftToRight);

    int PlacePeople(int count, std::uint32_t seed);
    int PlacePeopleByDensity(double percent, std::uint32_t seed);
    bool PlaceRandomFire(std::uint32_t seed);

    // An exit of the board (a run of open frame cells) as the palette
    // offers it: its name, "góra 12–14", and the cell of its middle, in
    // visible cells.
    struct ExitChoice {
        std::string Name;
        editing::CellPos Cell;
    };
    std::vector<ExitChoice> Exits() const;

    // What AssignExit did.
    struct Assignment {
        int Assigned = 0;  // people of the area given the exit
        int Kept = 0;      // lines of the file kept for people elsewhere
        int Dropped = 0;   // lines of the file for cells where nobody stands now
    };
    // Gives everyone standing in the placement area the exit with the cell
    // `exit`, in the file of assignments at `path` (--assign, files/
    // ExitAssignments.h), written whole or not at all. The lines the file
    // held for people elsewhere on the board stay; those for the area's
    // people are replaced, and those for cells where nobody stands now, or
    // for an exit no longer open, are dropped. Throws EAssignmentError when
    // the file holds no assignments, EFCreateError when it cannot be written;
    // with nobody in the area the file is left alone.
    Assignment AssignExit(editing::CellPos exit, const std::string& path) const;

    // Called whenever the selection changes.
    std::function<void()> OnSelectionChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    editing::Board CurrentBoard() const;
    editing::CellPos CellAt(const QPoint& p) const;
    void Press(Qt::MouseButton button, editing::CellPos at);
    void Drag(editing::CellPos at);
    void Release();
    void ShowShape(editing::CellPos to);
    void Changed();
    void SelectionChanged();

    TForm1& form_;
    std::function<void()> changed_;
    QObject* viewport_ = nullptr;
    QPointer<QWidget> overlay_;
    Tool tool_ = Tool::Mouse;
    editing::Material material_ = editing::Material::Walls;

    // The drag under way.
    bool dragging_ = false;
    bool movingSelection_ = false;
    editing::Stroke stroke_ = editing::Stroke::Draw;
    editing::CellPos anchor_;
    editing::CellPos last_;
    editing::BoardSnapshot before_;
    editing::CellArea moveFrom_;
    editing::CellClip moveClip_;

    std::optional<editing::CellArea> selection_;
    editing::CellClip clip_;
};

}  // namespace flarvik::editor
