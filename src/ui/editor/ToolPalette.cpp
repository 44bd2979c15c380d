/*
 * Builds the tool window beside the board and passes what the user does in it to BoardTools, which
 * holds the chosen tool, the material and the selection. Radio buttons set the tool and the
 * material, push buttons act on the selection or fill the placement area, and the outcome of
 * placing or assigning is written in the label at the bottom. In the other direction BoardTools
 * calls OnSelectionChanged, on which the area's text and the list of exits are renewed. The exits
 * are also read again when their list opens and before one is assigned, because the board can
 * change without the palette being told.
 */
#include "ui/editor/ToolPalette.h"

#include <functional>

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editing/DrawingTools.h"
#include "platform/Exceptions.h"
#include "ui/Unit1.h"
#include "ui/editor/BoardTools.h"

namespace flarvik::editor {

namespace {

// Every mnemonic of the palette differs from the others and from those of
// the main window's menus (P, K, O and the additions' A, E, W), which work
// in the palette too.
const std::pair<Tool, const char*> ToolNames[] = {
    {Tool::Mouse, "Zwykła &mysz"},
    {Tool::Pencil, "Ołówek"},
    {Tool::Line, "Li&nia"},
    {Tool::Rectangle, "P&rostokąt"},
    {Tool::FilledRectangle, "Prostokąt w&ypełniony"},
    {Tool::Fill, "Wypełnianie o&bszaru"},
    {Tool::Eraser, "&Gumka"},
    {Tool::OpenExits, "Otwieranie wy&jść"},
    {Tool::CloseExits, "Zamykanie wyjść"},
    {Tool::Select, "Za&znaczenie"},
};

// The enum values become the button ids, so each material that BoardTools may hold as its current
// one needs a row here, or the palette finds no button to check at the start. The order fills a
// grid of two columns.
const std::pair<editing::Material, const char*> MaterialNames[] = {
    {editing::Material::Walls, "Ś&ciany"},
    {editing::Material::Fire, "Og&ień"},
    {editing::Material::Floor, "Po&dłoga"},
    {editing::Material::People, "Ludzie"},
};

// The exits' list, read again from the board each time it opens.
class ExitBox final : public QComboBox {
public:
    ExitBox(QWidget* parent, std::function<void()> beforePopup)
        : QComboBox(parent), beforePopup_(std::move(beforePopup))
    {
    }
    void showPopup() override
    {
        // The items have to be replaced before the base class opens the list, or the popup would
        // show the exits of an earlier board.
        beforePopup_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> beforePopup_;
};

}  // namespace

// The window belongs to the main form and, as a Qt::Tool window, floats with it. The Build
// functions come first because ShowArea and RefreshExits write to widgets that BuildPlacement
// creates.
ToolPalette::ToolPalette(TForm1& form, BoardTools& tools) : QWidget(&form, Qt::Tool), tools_(tools), form_(form)
{
    setObjectName(QStringLiteral("ToolPalette"));
    setWindowTitle(QStringLiteral("Narzędzia"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildTools());
    layout->addWidget(BuildMaterials());
    layout->addWidget(BuildSelection());
    layout->addWidget(BuildPlacement());
    outcome_ = new QLabel(this);
    outcome_->setWordWrap(true);
    layout->addWidget(outcome_);
    layout->addStretch(1);
    // There is one such callback, not a list of listeners: setting it elsewhere would replace this
    // one and leave the palette's area and exits stale.
    tools_.OnSelectionChanged = [this] {
        ShowArea();
        RefreshExits();
    };
    // The callback reports later changes only, so the first state is filled in by hand.
    ShowArea();
    RefreshExits();
}

QWidget* ToolPalette::BuildTools()
{
    auto* box = new QGroupBox(QStringLiteral("Narzędzie"), this);
    auto* grid = new QGridLayout(box);
    toolGroup_ = new QButtonGroup(this);
    int k = 0;
    for (const auto& [tool, name] : ToolNames) {
        auto* button = new QRadioButton(QString::fromUtf8(name), box);
        // The enum value serves as the id; the handler below casts it back and ToolButton looks
        // buttons up by it.
        toolGroup_->addButton(button, static_cast<int>(tool));
        grid->addWidget(button, k, 0);
        ++k;
    }
    // Checked before the signal is connected, so it does not call SetTool; BoardTools starts with
    // the same tool.
    toolGroup_->button(static_cast<int>(Tool::Mouse))->setChecked(true);
    // A change of choice sends this signal twice, for the button going off and for the one going
    // on. Only the second carries the new tool.
    connect(toolGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            tools_.SetTool(static_cast<Tool>(id));
    });
    box->setToolTip(QStringLiteral("Lewy przycisk rysuje, prawy wymazuje; zwykła mysz edytuje planszę jak dotąd."));
    return box;
}

QWidget* ToolPalette::BuildMaterials()
{
    auto* box = new QGroupBox(QStringLiteral("Materiał"), this);
    auto* grid = new QGridLayout(box);
    materialGroup_ = new QButtonGroup(this);
    int k = 0;
    for (const auto& [material, name] : MaterialNames) {
        auto* button = new QRadioButton(QString::fromUtf8(name), box);
        materialGroup_->addButton(button, static_cast<int>(material));
        // Two to a row: the third entry has k = 2 and lands in row 1, column 0.
        grid->addWidget(button, k / 2, k % 2);
        ++k;
    }
    // Taken from BoardTools rather than fixed, so the palette opens with the material that is
    // really in use.
    materialGroup_->button(static_cast<int>(tools_.CurrentMaterial()))->setChecked(true);
    connect(materialGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            tools_.SetMaterial(static_cast<editing::Material>(id));
    });
    return box;
}

QWidget* ToolPalette::BuildSelection()
{
    auto* box = new QGroupBox(QStringLiteral("Zaznaczenie"), this);
    auto* grid = new QGridLayout(box);
    int k = 0;
    // Adds a button at the next free place, three to a row: the fifth has k = 4 and goes to row 1,
    // column 1. `k` is captured by reference so that it advances from call to call.
    const auto add = [&](const char* text, const char* tip, auto action) {
        auto* button = new QPushButton(QString::fromUtf8(text), box);
        button->setToolTip(QString::fromUtf8(tip));
        button->setAutoDefault(false);
        grid->addWidget(button, k / 3, k % 3);
        ++k;
        connect(button, &QPushButton::clicked, this, action);
    };
    add("Kopiuj", "Kopiuje zaznaczone pola.", [this] { tools_.Copy(); });
    add("Wytnij", "Kopiuje zaznaczone pola i czyści je.", [this] { tools_.Cut(); });
    add("Wklej", "Wkleja skopiowane pola w lewym górnym rogu zaznaczenia.", [this] { tools_.Paste(); });
    add("Odbij ↔", "Odbija zaznaczenie w poziomie.", [this] { tools_.Mirror(true); });
    add("Odbij ↕", "Odbija zaznaczenie w pionie.", [this] { tools_.Mirror(false); });
    box->setToolTip(QStringLiteral("Zaznaczenie przesuwa się, przeciągając je narzędziem „Zaznaczenie”."));
    return box;
}

QWidget* ToolPalette::BuildPlacement()
{
    auto* box = new QGroupBox(QStringLiteral("Ludzie i ogień w obszarze"), this);
    auto* grid = new QGridLayout(box);
    area_ = new QLabel(box);
    area_->setWordWrap(true);
    grid->addWidget(area_, 0, 0, 1, 2);

    // The two radio buttons exclude each other because they share `box` as parent; no button group
    // is needed. PlacePeople looks at byDensity_ alone to choose between them.
    byCount_ = new QRadioButton(QStringLiteral("&Liczba ludzi"), box);
    count_ = new QSpinBox(box);
    count_->setRange(0, 10000);
    count_->setValue(10);
    byDensity_ = new QRadioButton(QStringLiteral("Gęs&tość (%)"), box);
    density_ = new QDoubleSpinBox(box);
    // A percentage, not a fraction, passed on as it stands: 12.5 means 12.5 %.
    density_->setRange(0, 100);
    density_->setDecimals(1);
    density_->setValue(10);
    byCount_->setChecked(true);
    grid->addWidget(byCount_, 1, 0);
    grid->addWidget(count_, 1, 1);
    grid->addWidget(byDensity_, 2, 0);
    grid->addWidget(density_, 2, 1);
    // Choosing how many puts the cursor into the number, ready to type.
    connect(byCount_, &QRadioButton::clicked, this, [this] {
        // The signal is clicked, not toggled: a mouse press or the mnemonic moves the focus, while
        // a setChecked from code leaves it where it is.
        count_->setFocus();
        count_->selectAll();
    });
    connect(byDensity_, &QRadioButton::clicked, this, [this] {
        density_->setFocus();
        density_->selectAll();
    });

    auto* seedLabel = new QLabel(QStringLiteral("Ziarno lo&sowania"), box);
    seed_ = new QSpinBox(box);
    // Never negative, so the cast to an unsigned seed keeps the number. People and fire use the
    // same seed, and it stays as typed after a placement.
    seed_->setRange(0, 999999);
    seed_->setValue(1);
    seedLabel->setBuddy(seed_);
    grid->addWidget(seedLabel, 3, 0);
    grid->addWidget(seed_, 3, 1);

    placePeople_ = new QPushButton(QStringLiteral("Rozmieść l&udzi"), box);
    randomFire_ = new QPushButton(QStringLiteral("Ogień w losowym miejscu"), box);
    for (QPushButton* b : {placePeople_, randomFire_})
        b->setAutoDefault(false);
    grid->addWidget(placePeople_, 4, 0, 1, 2);
    grid->addWidget(randomFire_, 5, 0, 1, 2);
    connect(placePeople_, &QPushButton::clicked, this, &ToolPalette::PlacePeople);
    connect(randomFire_, &QPushButton::clicked, this, &ToolPalette::PlaceFire);

    // One row: the exit, and the button that gives it to the area's people.
    exit_ = new ExitBox(box, [this] { RefreshExits(); });
    exit_->setToolTip(QStringLiteral("Wyjście, którym mają wyjść ludzie stojący w obszarze."));
    assignExit_ = new QPushButton(QStringLiteral("Przydziel to wyjście…"), box);
    assignExit_->setAutoDefault(false);
    assignExit_->setToolTip(
        QStringLiteral("Zapisuje w pliku obok planszy, że wszyscy stojący w obszarze wychodzą wybranym wyjściem. "
                       "Plik czyta model rozszerzony: flarvik-batch --model extended --assign PLIK. Przydziały "
                       "ludzi spoza obszaru zostają w pliku."));
    grid->addWidget(exit_, 6, 0);
    grid->addWidget(assignExit_, 6, 1);
    connect(assignExit_, &QPushButton::clicked, this, &ToolPalette::AssignExit);
    return box;
}

// Null when no button has the id; ToolNames has a row for every Tool.
QAbstractButton* ToolPalette::ToolButton(Tool tool) const
{
    return toolGroup_->button(static_cast<int>(tool));
}

// Takes the number of the enum value, the id given in BuildMaterials, and returns null for one
// that has no button.
QAbstractButton* ToolPalette::MaterialButton(int material) const
{
    return materialGroup_->button(material);
}

void ToolPalette::ShowArea()
{
    const std::optional<editing::CellArea> s = tools_.Selection();
    // A selection of 5 columns and 3 rows that starts at column 2, row 4 reads "5 × 3 od pola (2,
    // 4)". With no selection, people and fire go to the board's interior.
    area_->setText(s ? QStringLiteral("Obszar: zaznaczenie %1 × %2 od pola (%3, %4)")
                           .arg(s->Cols())
                           .arg(s->Rows())
                           .arg(s->c0)
                           .arg(s->r0)
                     : QStringLiteral("Obszar: cała plansza (nic nie zaznaczono)"));
}

void ToolPalette::PlacePeople()
{
    const auto seed = static_cast<std::uint32_t>(seed_->value());
    const int placed = byDensity_->isChecked() ? tools_.PlacePeopleByDensity(density_->value(), seed)
                                               : tools_.PlacePeople(count_->value(), seed);
    // This is the number BoardTools returns as placed, not the number asked for.
    outcome_->setText(QStringLiteral("Rozmieszczono ludzi: %1").arg(placed));
}

void ToolPalette::PlaceFire()
{
    const bool placed = tools_.PlaceRandomFire(static_cast<std::uint32_t>(seed_->value()));
    outcome_->setText(placed ? QStringLiteral("Podłożono ogień.") : QStringLiteral("W obszarze nie ma wolnego pola."));
}

// Reads the exits from the board and keeps the user's choice where it can. It replaces all items,
// so anything held from the list, such as an index, is out of date afterwards.
void ToolPalette::RefreshExits()
{
    // Remembered by name, since clear() drops the current item and the indexes may shift.
    const QString chosen = exit_->currentText();
    exit_->clear();
    // Each item carries its cell as a QPoint with the column in x and the row in y; AssignExit
    // unpacks it in that order.
    for (const BoardTools::ExitChoice& e : tools_.Exits())
        exit_->addItem(QString::fromStdString(e.Name), QPoint(e.Cell.c, e.Cell.r));
    // findText gives -1 for a name that is gone, and max turns that into the first exit. When
    // "góra 12–14" has grown to "góra 12–15", the old name is not found and the choice falls to
    // the first entry.
    exit_->setCurrentIndex(std::max(exit_->findText(chosen), 0));
    assignExit_->setEnabled(exit_->count() > 0);
}

// Gives the chosen exit to the people of the area: renews the list, asks for the file, lets
// BoardTools write it and reports the counts or the error in the label.
void ToolPalette::AssignExit()
{
    RefreshExits();
    // The button may still be enabled from an earlier refresh although the board has lost its last
    // exit since, so the count is tested again here.
    if (exit_->count() == 0) {
        outcome_->setText(QStringLiteral("Plansza nie ma wyjścia."));
        return;
    }
    // Cell and name are copied out before the file chooser opens, so the message names the exit
    // that was sent to BoardTools.
    const QPoint cell = exit_->currentData().toPoint();
    const QString exitName = exit_->currentText();
    // A name is proposed only while there is none; afterwards the chooser starts from the one it
    // holds.
    if (assignFile_.FileName.isEmpty()) {
        // Beside the board last loaded or saved: plansza.txt gives plansza.assign.txt.
        const QString board =
            !form_.SaveDialog1.FileName.isEmpty() ? form_.SaveDialog1.FileName : form_.OpenDialog1.FileName;
        if (!board.isEmpty()) {
            const QFileInfo info(board);
            // completeBaseName drops only the last suffix: plan.v2.txt gives plan.v2.assign.txt.
            assignFile_.FileName =
                info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".assign.txt");
        } else {
            // With no board file to go by, the proposal is a file in the current working
            // directory.
            assignFile_.FileName = QFileInfo(QStringLiteral("assign.txt")).absoluteFilePath();
        }
    }
    if (!assignFile_.Execute(this))
        return;
    const QString path = assignFile_.FileName;
    try {
        // AssignExit takes the path as bytes, so it is converted to the encoding of the system's
        // file names; otherwise a path with Polish letters might not be found.
        const BoardTools::Assignment done =
            tools_.AssignExit({cell.x(), cell.y()}, QFile::encodeName(path).toStdString());
        // With nobody in the area the file was not written, so the message must not claim that it
        // was.
        if (done.Assigned == 0) {
            outcome_->setText(QStringLiteral("W obszarze nikt nie stoi."));
            return;
        }
        QString text = QStringLiteral("Przydzielono wyjście %1 osobom z obszaru: %2 (plik %3, w nim też "
                                      "przydziały innych osób: %4).")
                           .arg(exitName)
                           .arg(done.Assigned)
                           .arg(QFileInfo(path).fileName())
                           .arg(done.Kept);
        if (done.Dropped > 0)
            text += QStringLiteral(" Usunięte przydziały pól, na których nikt już nie stoi: %1.").arg(done.Dropped);
        outcome_->setText(text);
    } catch (const flarvik::Exception& e) {
        // An assignment file that cannot be read as one, or cannot be written, ends as a message
        // here and the palette stays usable for another try.
        outcome_->setText(QStringLiteral("Nie zapisano przydziałów: %1").arg(QString::fromStdString(e.what())));
    }
}

}  // namespace flarvik::editor
