/*
 * Lets the user pick five colours and stores them only when no two are equal. FormShow copies the
 * settings into the colour boxes, and BitBtn2Click reads the boxes back, compares them, writes the
 * settings and calls repaintBoard_. A refused set leaves the settings untouched and does not
 * repaint.
 */
#include "ui/Unit5.h"

#include <utility>

#include <QLabel>
#include <QPushButton>

#include "ui/AppMessageBox.h"
#include "ui/ColorBox.h"
#include "ui/DialogButtons.h"

TForm5* Form5 = nullptr;

namespace {

constexpr int BoxLeft = 152;

ColorBox* MakeColorBox(QWidget* parent, int top)
{
    auto* box = new ColorBox(parent);
    box->setGeometry(BoxLeft, top, 145, 22);
    return box;
}

}  // namespace

TForm5::TForm5(flarvik::Settings& settings, std::function<void()> repaintBoard, QWidget* parent)
    : TSettingsDialog(settings, parent), repaintBoard_(std::move(repaintBoard))
{
    PlaceDialog(this, QStringLiteral("Parametry programu"), 546, 192, 366, 252);
    Label1 = MakeLabel(this, QStringLiteral("Kolor ognia:"), 94, 26, BoxLeft);
    Label2 = MakeLabel(this, QStringLiteral("Kolor człowieka:"), 71, 48, BoxLeft);
    Label3 = MakeLabel(this, QStringLiteral("Kolor człowieka w ogniu:"), 32, 73, BoxLeft);
    Label4 = MakeLabel(this, QStringLiteral("Kolor scian:"), 92, 96, BoxLeft);
    BitBtn1 = MakeCancelButton(this, 86, 167, 83, 23);
    BitBtn2 = MakeOkButton(this, 170, 167, 85, 23);
    ColorBox1 = MakeColorBox(this, 24);
    ColorBox2 = MakeColorBox(this, 48);
    ColorBox3 = MakeColorBox(this, 72);
    ColorBox4 = MakeColorBox(this, 96);
    Label5 = MakeLabel(this, QStringLiteral("Kolor tła"), 108, 120, BoxLeft);
    ColorBox5 = MakeColorBox(this, 120);
    SetTabOrder({BitBtn1, BitBtn2, ColorBox1, ColorBox2, ColorBox3, ColorBox4, ColorBox5});
    // The first opening starts on Cancel, so Enter pressed at once cancels.
    ConnectButtons(BitBtn1, BitBtn2, BitBtn1);
}

// The boxes hold the choice until OK, so cancelling has nothing to restore.
void TForm5::BitBtn1Click() {}

void TForm5::FormShow()
{
    ColorBox1->SetSelected(settings_.FireColor);
    ColorBox2->SetSelected(settings_.PersonColor);
    ColorBox3->SetSelected(settings_.BurningPersonColor);
    ColorBox4->SetSelected(settings_.WallColor);
    ColorBox5->SetSelected(settings_.FloorColor);
}

void TForm5::BitBtn2Click()
{
    // The index ties a box to its setting: 0 is the fire, 1 the person, 2 the burning person, 3
    // the wall and 4 the floor, in the order they are stored below.
    const TColor chosen[] = {ColorBox1->Selected(), ColorBox2->Selected(), ColorBox3->Selected(),
                             ColorBox4->Selected(), ColorBox5->Selected()};
    // All ten pairs, 1-2, 1-3, ... 4-5.
    for (int i = 0; i < 5; ++i) {
        // Starting at i + 1 compares no box with itself and no pair twice: 4 + 3 + 2 + 1 = 10.
        for (int j = i + 1; j < 5; ++j) {
            if (chosen[i] == chosen[j]) {
                AppMessageBox(QStringLiteral("Kolory muszą się różnic"), QStringLiteral("Uwaga !!!"), MB_OK, this);
                return;
            }
        }
    }
    settings_.FireColor = chosen[0];
    settings_.PersonColor = chosen[1];
    settings_.BurningPersonColor = chosen[2];
    settings_.WallColor = chosen[3];
    settings_.FloorColor = chosen[4];
    // Comes last, so that the repaint finds all five new colours in the settings. The callback has
    // to be set, as calling an empty std::function throws.
    repaintBoard_();
}
