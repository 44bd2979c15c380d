/*
 * Builds a form for choosing between the default movement model and the one registered as
 * "extended", with a spin box for each parameter row of the catalogue that has an option text. The
 * constructor fills the boxes from the setting it is given and keeps each box paired with its row;
 * Setting goes back through the same pairs, so the widgets are the only store of the choice. A
 * change of a value or of the model runs UpdateEnabled, which works out the generation time again.
 * OK passes through accept, which keeps the dialog open while the chosen model reports a problem.
 */
#include "ui/movement/MovementDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/AppMessageBox.h"

namespace flarvik::movement {

namespace {

// The model of the dialog's second choice.
const MovementModel* ExtendedModel()
{
    // The constructor and UpdateEnabled dereference the result, so a model must stay registered
    // under exactly this name.
    return FindMovementModel("extended");
}

}  // namespace

MovementDialog::MovementDialog(QWidget* parent, const MovementSetting& setting, bool runInProgress)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Model ruchu"));
    // Its numbers with decimal commas, shown and typed, as every Polish text has them.
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    auto* layout = new QVBoxLayout(this);
    classic_ = new QRadioButton(QStringLiteral("&Klasyczny (jak dotąd: każdy krok w każdym pokoleniu)"), this);
    extended_ = new QRadioButton(QStringLiteral("&Rozszerzony (pole odległości, metry i sekundy)"), this);
    layout->addWidget(classic_);
    layout->addWidget(extended_);
    (setting.Model == ExtendedModel() ? extended_ : classic_)->setChecked(true);

    auto* box = new QGroupBox(QStringLiteral("Parametry modelu rozszerzonego"), this);
    auto* form = new QFormLayout(box);
    // The catalogue's rows read and write a whole StudySetting, so the parameters are wrapped in
    // one for Get and Set.
    StudySetting values;
    values.Movement = setting.Parameters;
    for (const SettingRow* row : ModelParameterRows(*ExtendedModel())) {
        // Rows with an empty option text get no field, so an index into fields_ counts only the
        // rows kept here.
        if (*row->Option == '\0')
            continue;
        auto* field = new QDoubleSpinBox(box);
        // Set before the range and the value, as the spin box rounds both to its decimals. A row
        // that reaches 100 or more gets one decimal and steps of 1, a smaller one two decimals and
        // steps of 0.05.
        field->setDecimals(row->High >= 100 ? 1 : 2);
        field->setRange(row->Low, row->High);
        field->setSingleStep(row->High >= 100 ? 1.0 : 0.05);
        field->setValue(row->Get(values));
        if (*row->Unit != '\0')
            field->setSuffix(QStringLiteral(" ") + QString::fromUtf8(row->Unit));
        field->setObjectName(QString::fromLatin1(row->Column));
        // A field's label starts with a capital letter.
        QString label = QString::fromUtf8(row->Label);
        label[0] = label[0].toUpper();
        form->addRow(label + QStringLiteral(":"), field);
        fields_.push_back({row, field});
        // Connected after setValue, so filling the boxes does not run UpdateEnabled while
        // stepTime_ is still null.
        connect(field, &QDoubleSpinBox::valueChanged, this, &MovementDialog::UpdateEnabled);
    }
    stepTime_ = new QLabel(box);
    form->addRow(QStringLiteral("Czas pokolenia:"), stepTime_);
    layout->addWidget(box);
    auto* note = new QLabel(QStringLiteral("W modelu rozszerzonym nikt nie ginie z zagniecenia: kto nie może zrobić kroku, "
                                           "czeka. Prawdopodobieństwo dążenia do wyjścia i efekt grupowy nie są w nim "
                                           "używane."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    if (runInProgress) {
        auto* running = new QLabel(QStringLiteral("Model można zmienić, gdy symulacja nie trwa."), this);
        running->setObjectName(QStringLiteral("RunInProgress"));
        layout->addWidget(running);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    // During a run the values can be looked at, but the dialog can only be cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!runInProgress);
    connect(buttons, &QDialogButtonBox::accepted, this, &MovementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MovementDialog::reject);
    layout->addWidget(buttons);
    // One button is enough: the two exclude each other, so choosing either toggles extended_. The
    // first setChecked came before this connection, hence the direct call that follows.
    connect(extended_, &QRadioButton::toggled, this, &MovementDialog::UpdateEnabled);
    UpdateEnabled();
}

// The fields are read whichever model is chosen, so the extended model's numbers are kept through
// a switch to the classic one and back.
MovementSetting MovementDialog::Setting() const
{
    MovementSetting setting;
    setting.Model = extended_->isChecked() ? ExtendedModel() : &DefaultMovementModel();
    StudySetting values;
    values.Movement = setting.Parameters;
    for (const auto& [row, field] : fields_)
        row->Set(values, field->value());
    setting.Parameters = values.Movement;
    return setting;
}

void MovementDialog::UpdateEnabled()
{
    for (const auto& [row, field] : fields_)
        field->setEnabled(extended_->isChecked());
    const MovementSetting setting = Setting();
    const MovementModel& extended = *ExtendedModel();
    // StepTime is asked only for parameters in which Problem finds nothing. Three significant
    // digits are shown: 0.3333 gives "0,333 s".
    stepTime_->setText(extended.Problem(setting.Parameters).empty()
                           ? QStringLiteral("%1 s").arg(locale().toString(extended.StepTime(setting.Parameters), 'g', 3))
                           : QStringLiteral("—"));
}

// A model may have no Problem function, and is then accepted as it is. After an error the dialog
// stays open with the values as typed.
void MovementDialog::accept()
{
    const MovementSetting setting = Setting();
    if (setting.Model->Problem != nullptr) {
        if (const std::string problem = setting.Model->Problem(setting.Parameters); !problem.empty()) {
            AppMessageBox(QStringLiteral("Błędne parametry modelu rozszerzonego: %1.").arg(QString::fromStdString(problem)),
                          QStringLiteral("Model ruchu"), 0, this);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace flarvik::movement
