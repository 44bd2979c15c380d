/*
 * Fills two number fields and a check box from the shared settings and writes them back when OK is
 * pressed. The constructor only builds the controls; FormShow loads the values, and BitBtn2Click
 * checks and stores them. Until OK is pressed, edits live in the controls alone.
 */
#include "ui/Unit4.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogButtons.h"
#include "ui/DialogValues.h"

TForm4* Form4 = nullptr;

namespace {

constexpr int FieldLeft = 351;

}  // namespace

TForm4::TForm4(flarvik::Settings& settings, QWidget* parent) : TSettingsDialog(settings, parent)
{
    PlaceDialog(this, QStringLiteral("Parametry ludzików"), 298, 94, 481, 193);
    BitBtn1 = MakeCancelButton(this, 150, 111, 83, 23);
    BitBtn2 = MakeOkButton(this, 234, 111, 85, 23);
    Label1 = MakeLabel(this, QStringLiteral("Prawdopodobieństwo z jakim człowiek dąży do wyjscia:"), 86, 26,
                       FieldLeft);
    Label2 = MakeLabel(this, QStringLiteral("Liczba popażeń po których następuje smierc:"), 135, 46, FieldLeft);
    Edit1 = MakeEdit(this, FieldLeft, 20, 66, 21);
    Edit2 = MakeEdit(this, FieldLeft, 39, 66, 21);
    CheckBox1 = new QCheckBox(QStringLiteral("Efekt grupowy"), this);
    CheckBox1->setGeometry(320, 80, 97, 17);
    SetTabOrder({BitBtn1, BitBtn2, Edit1, Edit2, CheckBox1});
    // The first opening starts on Cancel, so Enter pressed at once cancels.
    ConnectButtons(BitBtn1, BitBtn2, BitBtn1);
}

void TForm4::FormShow()
{
    SetNumber(Edit1, settings_.ExitSeekPercent);
    SetNumber(Edit2, settings_.BurnsToDeath);
    CheckBox1->setChecked(settings_.GroupEffect);
}

// Nothing to undo: this dialog writes the settings only in BitBtn2Click.
void TForm4::BitBtn1Click() {}

void TForm4::BitBtn2Click()
{
    const std::int32_t percent = ReadNumber(Edit1);
    // Both ends are valid: 0 and 100 pass, while -1 and 101 bring the message and leave the stored
    // percentage as it was.
    if (percent < 0 || percent > 100) {
        ShowBadNumber(this);
        return;
    }
    settings_.ExitSeekPercent = percent;
    const std::int32_t burns = ReadNumber(Edit2);
    // Zero is refused too, so the smallest count accepted is 1.
    if (burns <= 0) {
        ShowBadNumber(this);
        return;
    }
    settings_.BurnsToDeath = burns;
    settings_.GroupEffect = CheckBox1->isChecked();
}
