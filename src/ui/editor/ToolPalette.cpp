/*
 * Builds the palette window from four group boxes and passes what the user does in them to
 * BoardTools, which does the work on the board. The tool and material buttons carry their enum
 * values as ids, so a choice travels as a number and is cast back on arrival. In the other
 * direction, BoardTools reports a changed selection through OnSelectionChanged, and the area label
 * follows it. The palette keeps only a reference to BoardTools, which must therefore exist for as
 * long as the palette is used.
 */
#include "ui/editor/ToolPalette.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editing/DrawingTools.h"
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

// The order here is the order on screen, two to a row: walls and fire above, floor and people
// below. The names are UTF-8 and are decoded as such when the buttons are made.
const std::pair<editing::Material, const char*> MaterialNames[] = {
    {editing::Material::Walls, "Ś&ciany"},
    {editing::Material::Fire, "Og&ień"},
    {editing::Material::Floor, "Po&dłoga"},
    {editing::Material::People, "Ludzie"},
};

}  // namespace

ToolPalette::ToolPalette(TForm1& form, BoardTools& tools) : QWidget(&form, Qt::Tool), tools_(tools)
{
    setObjectName(QStringLiteral("ToolPalette"));
    setWindowTitle(QStringLiteral("Narzędzia"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildTools());
    layout->addWidget(BuildMaterials());
    layout->addWidget(BuildSelection());
    layout->addWidget(BuildPlacement());
    outcome_ = new QLabel(this);
    layout->addWidget(outcome_);
    layout->addStretch(1);
    // Set after BuildPlacement, since ShowArea writes to the label made there. OnSelectionChanged
    // holds a single function, so this assignment replaces any set before.
    tools_.OnSelectionChanged = [this] { ShowArea(); };
    // Fills the label for the first time; a selection may have been made before the palette was.
    ShowArea();
}

QWidget* ToolPalette::BuildTools()
{
    auto* box = new QGroupBox(QStringLiteral("Narzędzie"), this);
    auto* grid = new QGridLayout(box);
    toolGroup_ = new QButtonGroup(this);
    int k = 0;
    for (const auto& [tool, name] : ToolNames) {
        auto* button = new QRadioButton(QString::fromUtf8(name), box);
        toolGroup_->addButton(button, static_cast<int>(tool));
        grid->addWidget(button, k, 0);
        ++k;
    }
    // Checked before the connection below, so SetTool is not called for it; BoardTools itself
    // starts with the plain mouse.
    toolGroup_->button(static_cast<int>(Tool::Mouse))->setChecked(true);
    // A change of tool emits this twice, once for the button that goes off and once for the one
    // that comes on; only the second may set the tool. Buttons checked from code emit it too.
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
        grid->addWidget(button, k / 2, k % 2);
        ++k;
    }
    // The material is read from BoardTools, so the palette opens on the one in force even if it
    // was set earlier.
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
    // Adds a button in the next free place, three to a row: the fourth, with k = 3, starts row 1
    // at column 0. The references it captures are used only while this method runs; the action is
    // handed to connect by value and outlives it.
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

    // The two radio buttons exclude each other without a button group, because Qt does that for
    // radio buttons with the same parent; both must stay children of this box.
    byCount_ = new QRadioButton(QStringLiteral("&Liczba ludzi"), box);
    count_ = new QSpinBox(box);
    count_->setRange(0, 10000);
    count_->setValue(10);
    byDensity_ = new QRadioButton(QStringLiteral("Gęs&tość (%)"), box);
    density_ = new QDoubleSpinBox(box);
    density_->setRange(0, 100);
    density_->setDecimals(1);
    density_->setValue(10);
    byCount_->setChecked(true);
    grid->addWidget(byCount_, 1, 0);
    grid->addWidget(count_, 1, 1);
    grid->addWidget(byDensity_, 2, 0);
    grid->addWidget(density_, 2, 1);
    // Choosing how many puts the cursor into the number, ready to type.
    connect(byCount_, &QRadioButton::clicked, this, [this] { count_->setFocus(); count_->selectAll(); });
    // Uses clicked, which setChecked does not emit, so a choice made from code leaves the focus
    // where it is.
    connect(byDensity_, &QRadioButton::clicked, this, [this] { density_->setFocus(); density_->selectAll(); });

    auto* seedLabel = new QLabel(QStringLiteral("Ziarno lo&sowania"), box);
    seed_ = new QSpinBox(box);
    // The range has no negative numbers, so the casts to an unsigned seed keep the value. Placing
    // people or fire does not advance it: another click passes the same seed until the user
    // changes it.
    seed_->setRange(0, 999999);
    seed_->setValue(1);
    // The label cannot take the focus itself; as its buddy, the spin box gets it when the label's
    // mnemonic is pressed.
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
    return box;
}

QAbstractButton* ToolPalette::ToolButton(Tool tool) const
{
    // Null when no button has the id; each value of Tool has one through ToolNames.
    return toolGroup_->button(static_cast<int>(tool));
}

QAbstractButton* ToolPalette::MaterialButton(int material) const
{
    // The number is that of an editing::Material value; one without a button gives null.
    return materialGroup_->button(material);
}

void ToolPalette::ShowArea()
{
    const std::optional<editing::CellArea> s = tools_.Selection();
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
    // Only the number whose radio button is checked is used; the other keeps its value unread. The
    // density goes on as a percentage, so 12.5 is passed as 12.5 and not as 0.125. The message
    // shows the count that BoardTools returns, not the one asked for.
    const int placed = byDensity_->isChecked() ? tools_.PlacePeopleByDensity(density_->value(), seed)
                                               : tools_.PlacePeople(count_->value(), seed);
    outcome_->setText(QStringLiteral("Rozmieszczono ludzi: %1").arg(placed));
}

void ToolPalette::PlaceFire()
{
    // The seed is shared with the placing of people. A false result is reported as an area without
    // a free cell.
    const bool placed = tools_.PlaceRandomFire(static_cast<std::uint32_t>(seed_->value()));
    outcome_->setText(placed ? QStringLiteral("Podłożono ogień.") : QStringLiteral("W obszarze nie ma wolnego pola."));
}

}  // namespace flarvik::editor
