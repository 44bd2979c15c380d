/*
 * Asks for a board size in visible cells and hands it to a callback instead of changing the
 * settings itself. FormShow derives the shown numbers from the spans, and BitBtn2Click passes on a
 * pair only when both are in range.
 */
#include "ui/Unit3.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogButtons.h"
#include "ui/DialogValues.h"

TForm3* Form3 = nullptr;

namespace {

constexpr int FieldLeft = 164;
constexpr int MinSide = 3;
constexpr int MaxSide = 100;

// Both ends are included: 3 and 100 pass, 2 and 101 do not.
bool IsSide(std::int32_t cells) { return cells >= MinSide && cells <= MaxSide; }

}  // namespace

TForm3::TForm3(flarvik::Settings& settings, BoardSizeOperation setBoardSize, QWidget* parent)
    : TSettingsDialog(settings, parent), setBoardSize_(std::move(setBoardSize))
{
    PlaceDialog(this, QStringLiteral("Parametry planszy"), 925, 184, 282, 162);
    Label1 = MakeLabel(this, QStringLiteral("Szerokość planszy <3,100>: "), 28, 39, FieldLeft);
    Label2 = MakeLabel(this, QStringLiteral("Wysokość planszy <3,100>:"), 26, 59, FieldLeft);
    Edit1 = MakeEdit(this, FieldLeft, 33, 66, 21);
    Edit2 = MakeEdit(this, FieldLeft, 52, 66, 21);
    BitBtn2 = MakeOkButton(this, 150, 85, 85, 23);
    BitBtn1 = MakeCancelButton(this, 65, 85, 84, 23);
    SetTabOrder({Edit1, Edit2, BitBtn2, BitBtn1});
    ConnectButtons(BitBtn1, BitBtn2, Edit1);
}

void TForm3::FormShow()
{
    // The spans count a frame cell on either side, so a span of 52 shows as 50.
    SetNumber(Edit1, settings_.SpanCols - 2);
    SetNumber(Edit2, settings_.SpanRows - 2);
}

void TForm3::BitBtn1Click() {}

void TForm3::BitBtn2Click()
{
    // Both sides are checked before anything changes: applying a width while
    // refusing the height would leave a board whose frame no longer matches
    // its size.
    const std::int32_t width = ReadNumber(Edit1);
    if (!IsSide(width)) {
        ShowBadNumber(this);
        return;
    }
    const std::int32_t height = ReadNumber(Edit2);
    if (!IsSide(height)) {
        ShowBadNumber(this);
        return;
    }
    // Takes visible sizes; the frame is added by the callee. Even an unchanged size builds a new
    // board, replacing the current one.
    setBoardSize_(width, height);
}
