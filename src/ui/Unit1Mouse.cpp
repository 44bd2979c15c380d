// Mouse editing of the board: the brush button and the board view's press,
// move and release handlers. The board edits themselves are in
// board/MouseEditing.
#include <optional>

#include <QPushButton>

#include "board/MouseEditing.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"

namespace {

// Left, right and middle are told apart; other buttons do not edit the
// board at all, as the desktop grid never reported them.
std::optional<flarvik::PressButton> EditingButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return flarvik::PressButton::Left;
    case Qt::RightButton: return flarvik::PressButton::Right;
    case Qt::MiddleButton: return flarvik::PressButton::Middle;
    default: return std::nullopt;
    }
}

}  // namespace

void TForm1::Button3Click()
{
    const std::string caption = Button3->text().toStdString();
    const std::string_view next = flarvik::NextBrushCaption(caption);
    Button3->setText(QString::fromUtf8(next.data(), static_cast<qsizetype>(next.size())));
}

void TForm1::StringGrid1MouseDown(Qt::MouseButton button, int x, int y)
{
    const std::optional<flarvik::PressButton> pressed = EditingButton(button);
    if (!pressed)
        return;
    int c = -1;
    int r = -1;
    StringGrid1->MouseToCell(x, y, c, r);
    // Stored before the test, so a press off the cells leaves (-1, -1).
    LastCol = c;
    LastRow = r;
    if (!flarvik::IsBoardCell(c, r, SpanCols, SpanRows))
        return;
    StringGrid1->SelectCell(c, r);
    const flarvik::Brush brush = flarvik::BrushFromCaption(Button3->text().toStdString());
    DragMode = flarvik::PressEdit(Cells, c, r, SpanCols, SpanRows, *pressed, brush, DragMode);
    // The cell may have been selected already, when selecting repaints nothing.
    StringGrid1->InvalidateCell(c, r);
}

void TForm1::StringGrid1MouseMove(int x, int y)
{
    int c = -1;
    int r = -1;
    StringGrid1->MouseToCell(x, y, c, r);
    if (!flarvik::IsBoardCell(c, r, SpanCols, SpanRows))
        return;
    // A cell is handled once each time the pointer enters it.
    if (c == LastCol && r == LastRow)
        return;
    LastCol = c;
    LastRow = r;
    StringGrid1->SelectCell(c, r);
    flarvik::MoveEdit(Cells, c, r, SpanCols, SpanRows, DragMode);
    StringGrid1->InvalidateCell(c, r);
}

void TForm1::StringGrid1MouseUp(Qt::MouseButton button, int, int)
{
    if (!EditingButton(button))
        return;
    DragMode = DragNone;
}
