// Mouse editing of the board: the brush button and the board view's press,
// move and release handlers. What they do to the board is in
// editing/PointerEditing, which the page shares.
#include <optional>

#include <QPushButton>

#include "board/MouseEditing.h"
#include "editing/PointerEditing.h"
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
    const flarvik::Brush brush = flarvik::BrushFromCaption(Button3->text().toStdString());
    if (!flarvik::editing::PointerPress(Cells, SpanCols, SpanRows, {DragMode, LastCol, LastRow}, c, r, *pressed, brush))
        return;
    StringGrid1->SelectCell(c, r);
    // The cell may have been selected already, when selecting repaints nothing.
    StringGrid1->InvalidateCell(c, r);
}

void TForm1::StringGrid1MouseMove(int x, int y)
{
    int c = -1;
    int r = -1;
    StringGrid1->MouseToCell(x, y, c, r);
    if (!flarvik::editing::PointerMove(Cells, SpanCols, SpanRows, {DragMode, LastCol, LastRow}, c, r))
        return;
    StringGrid1->SelectCell(c, r);
    StringGrid1->InvalidateCell(c, r);
}

void TForm1::StringGrid1MouseUp(Qt::MouseButton button, int, int)
{
    if (!EditingButton(button))
        return;
    flarvik::editing::PointerRelease({DragMode, LastCol, LastRow});
}
