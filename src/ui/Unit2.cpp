/*
 * Edits four fire thresholds held in a settings object that the dialog only refers to. FormShow
 * copies the current values into the edit fields, and BitBtn2Click writes them back, so until OK
 * is handled the typed numbers live only in the fields. Values go straight into the settings, with
 * no call to rebuild or repaint the board.
 */
#include "ui/Unit2.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogButtons.h"
#include "ui/DialogValues.h"

TForm2* Form2 = nullptr;

namespace {

// Both the left edge of the edit fields and the limit given to each caption, so the two columns
// move together.
constexpr int FieldLeft = 351;

}  // namespace

TForm2::TForm2(flarvik::Settings& settings, QWidget* parent) : TSettingsDialog(settings, parent)
{
    PlaceDialog(this, QStringLiteral("Parametry ognia"), 455, 60, 481, 193);
    Label1 = MakeLabel(this, QStringLiteral("Ogień wygasa z osamotnienia gdy sąsiadów jest mniej niż"), 78, 26,
                       FieldLeft);
    Label2 = MakeLabel(this, QStringLiteral("Ogień wygasa z przeludnienia gdy sąsiadów jest więcej niż"), 71, 46,
                       FieldLeft);
    Label3 = MakeLabel(this, QStringLiteral("Nowy ogień powstaje gdy sąsiadów jest conajmniej"), 104, 65, FieldLeft);
    Label4 = MakeLabel(this, QStringLiteral("ale nie więcej niż:"), 260, 85, FieldLeft);
    Edit1 = MakeEdit(this, FieldLeft, 20, 66, 21);
    Edit2 = MakeEdit(this, FieldLeft, 39, 66, 21);
    Edit3 = MakeEdit(this, FieldLeft, 59, 66, 21);
    Edit4 = MakeEdit(this, FieldLeft, 78, 66, 21);
    BitBtn1 = MakeCancelButton(this, 150, 111, 83, 23);
    BitBtn2 = MakeOkButton(this, 234, 111, 85, 23);
    SetTabOrder({Edit1, Edit2, Edit3, Edit4, BitBtn1, BitBtn2});
    ConnectButtons(BitBtn1, BitBtn2, Edit1);
}

void TForm2::FormShow()
{
    SetNumber(Edit1, settings_.FireLonelyBelow);
    SetNumber(Edit2, settings_.FireCrowdAbove);
    SetNumber(Edit3, settings_.FireBirthMin);
    SetNumber(Edit4, settings_.FireBirthMax);
}

// Nothing to undo: typing never touches the settings.
void TForm2::BitBtn1Click() {}

void TForm2::BitBtn2Click()
{
    // Stored one by one; the first bad value stops the rest.
    const std::pair<QLineEdit*, std::int32_t*> fields[] = {
        {Edit1, &settings_.FireLonelyBelow},
        {Edit2, &settings_.FireCrowdAbove},
        {Edit3, &settings_.FireBirthMin},
        {Edit4, &settings_.FireBirthMax},
    };
    for (const auto& [edit, setting] : fields) {
        const std::int32_t value = ReadNumber(edit);
        // Zero is refused like a negative number. With 2, 3, 0, 3 entered, the first two settings
        // are stored, while FireBirthMin and FireBirthMax keep their values.
        if (value <= 0) {
            ShowBadNumber(this);
            return;
        }
        *setting = value;
    }
}
