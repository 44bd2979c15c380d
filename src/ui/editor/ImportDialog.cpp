/*
 * Turns a picture of a floor plan into a board and lets the user adjust the result before
 * accepting it. SetPicture keeps the picture at full size and calls Remake; a later change of a
 * setting calls Remake again, which imports anew from that same picture, not from the last board.
 * The outcome goes to board_, ready_, the right-hand preview and the summary, and the accept
 * button follows ready_. A picture has to be taken before the dialog is run, since the constructor
 * imports nothing.
 */
#include "ui/editor/ImportDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editing/BuildingOutline.h"
#include "import/PlanImport.h"
#include "import/PlanPicture.h"
#include "ui/AppMessageBox.h"

namespace flarvik::editor {

namespace {

// In pixels: the smallest side of both preview labels, the box the picture is scaled into and the
// size the board's drawing aims at.
constexpr int PreviewSide = 360;

// The board as the import makes it: walls dark, floor white, exits green;
// what was outside the building light grey, and a door's passage to the
// frame pale green.
QImage DrawBoard(const plan::ImportedPlan& made)
{
    const BoardText& board = made.board;
    // Whole pixels per cell, so all cells are drawn equally large: 50 cells on the longer side
    // give 360 / 50 = 7 and a drawing of 350 pixels. The pitch never falls below 2, so a board of
    // more than 180 cells is drawn larger than PreviewSide.
    const int pitch = std::max(2, PreviewSide / std::max(board.cols, board.rows));
    // The image starts with undefined pixels; the loops below paint the square of every cell and
    // so cover it completely.
    QImage image(board.cols * pitch, board.rows * pitch, QImage::Format_RGB32);
    QPainter p(&image);
    for (int c = 0; c < board.cols; ++c) {
        for (int r = 0; r < board.rows; ++r) {
            // The order of the tests matters: a wall is settled first, then an open frame cell
            // counts as an exit, and only an open cell inside the frame can show as a passage.
            const bool frame = c == 0 || r == 0 || c == board.cols - 1 || r == board.rows - 1;
            const bool wall = board.cell[c][r] == '1';
            const plan::PlanPlace place = made.Place(c, r);
            QColor color = Qt::white;
            if (wall)
                color = place == plan::PlanPlace::Outside ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x40, 0x40, 0x40);
            else if (frame)
                color = QColor(0x20, 0xB0, 0x20);
            else if (place == plan::PlanPlace::Passage)
                color = QColor(0xC8, 0xEC, 0xC8);
            p.fillRect(c * pitch, r * pitch, pitch, pitch, color);
        }
    }
    return image;
}

}  // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Importuj plan"));
    chooser_.Filter = QStringLiteral("plan (*.png *.jpg *.jpeg *.svg *.svgz)");
    chooser_.DefaultExt = QStringLiteral("png");

    picturePreview_ = new QLabel(this);
    boardPreview_ = new QLabel(this);
    for (QLabel* l : {picturePreview_, boardPreview_}) {
        l->setMinimumSize(PreviewSide, PreviewSide);
        l->setAlignment(Qt::AlignCenter);
    }
    auto* previews = new QHBoxLayout;
    previews->addWidget(picturePreview_);
    previews->addWidget(boardPreview_);

    threshold_ = new QSpinBox(this);
    threshold_->setRange(0, 255);
    threshold_->setValue(128);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 255);
    slider_->setValue(128);
    // The slider and the spin box set each other. This ends after one round because Qt sends
    // valueChanged only when the value really changes, and since only the spin box is connected to
    // Remake, one move of the slider makes one import.
    connect(slider_, &QSlider::valueChanged, threshold_, &QSpinBox::setValue);
    connect(threshold_, qOverload<int>(&QSpinBox::valueChanged), slider_, &QSlider::setValue);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(slider_, 1);
    thresholdRow->addWidget(threshold_);

    width_ = new QSpinBox(this);
    // Qt shows the special text at the minimum of the range, so AutoWidth has to stay the lower
    // end. The smallest width that can be asked for by number is therefore 3.
    width_->setRange(AutoWidth, plan::MaxCells);
    width_->setSpecialValueText(QStringLiteral("jak najwięcej"));
    width_->setValue(AutoWidth);
    invert_ = new QCheckBox(QStringLiteral("Jasne linie na ciemnym tle"), this);
    exits_ = new QCheckBox(QStringLiteral("Otwory w ścianie zewnętrznej są wyjściami"), this);
    exits_->setChecked(true);
    maxDoor_ = new QSpinBox(this);
    // Here the minimum, 0, stands for the default and is handed to the import as it is.
    maxDoor_->setRange(0, plan::MaxCells);
    maxDoor_->setSpecialValueText(QStringLiteral("domyślne"));
    maxDoor_->setValue(0);
    maxDoor_->setToolTip(QStringLiteral("Szerszy otwór w obrysie budynku nie jest drzwiami: to, co za nim, "
                                        "leży poza budynkiem i staje się ścianą. Domyślne: %1 pól albo jedna ósma "
                                        "dłuższego boku planszy, gdy to więcej.")
                             .arg(editing::DefaultMaxDoorCells));

    auto* form = new QFormLayout;
    auto* thresholdLabel = new QLabel(QStringLiteral("Próg &ciemności:"), this);
    thresholdLabel->setBuddy(threshold_);
    auto* widthLabel = new QLabel(QStringLiteral("&Szerokość (pola):"), this);
    widthLabel->setBuddy(width_);
    auto* maxDoorLabel = new QLabel(QStringLiteral("Najszersze &drzwi (pola):"), this);
    maxDoorLabel->setBuddy(maxDoor_);
    form->addRow(thresholdLabel, thresholdRow);
    form->addRow(widthLabel, width_);
    form->addRow(maxDoorLabel, maxDoor_);
    form->addRow(QString(), invert_);
    form->addRow(QString(), exits_);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);

    buttons_ = new QDialogButtonBox(this);
    // Remake reaches this button as buttons().front(); a button that came before it in that list
    // would be switched on and off in its place.
    buttons_->addButton(QStringLiteral("&Utwórz planszę"), QDialogButtonBox::AcceptRole);
    buttons_->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(previews);
    layout->addLayout(form);
    layout->addWidget(summary_);
    layout->addWidget(buttons_);

    // Connected last, after the starting values are set and all widgets exist, so that building
    // the dialog does not start an import without a picture.
    connect(threshold_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::Remake);
    connect(width_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::Remake);
    connect(maxDoor_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::Remake);
    connect(invert_, &QCheckBox::toggled, this, &ImportDialog::Remake);
    connect(exits_, &QCheckBox::toggled, this, &ImportDialog::Remake);
}

bool ImportDialog::ChoosePicture()
{
    // The chooser opens over the parent, because the dialog itself is not on the screen yet when
    // the menu calls this.
    if (!chooser_.Execute(parentWidget()))
        return false;
    return SetPicture(chooser_.FileName);
}

// When reading fails, the former picture, its preview and its board stay as they were. True means
// only that the picture was read; whether it makes a board is told by Ready().
bool ImportDialog::SetPicture(const QString& path)
{
    QImage picture;
    QString error;
    if (!plan::ReadPlanPicture(path, picture, error)) {
        AppMessageBox(QStringLiteral("Nie można odczytać obrazu %1.").arg(path), QStringLiteral("Uwaga !!!"), MB_OK,
                      parentWidget());
        return false;
    }
    picture_ = picture;
    // Only the preview is scaled, 720 × 360 to 360 × 180 for instance; the import works on
    // picture_ itself.
    picturePreview_->setPixmap(QPixmap::fromImage(
        picture_.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    setWindowTitle(QStringLiteral("Importuj plan: %1").arg(QFileInfo(path).fileName()));
    Remake();
    return true;
}

void ImportDialog::Remake()
{
    plan::ImportOptions options;
    options.threshold = threshold_->value();
    // The import takes 0 as "as many as fit", so the spin box's 2 is translated here.
    options.width = width_->value() == AutoWidth ? 0 : width_->value();
    options.invert = invert_->isChecked();
    options.autoExits = exits_->isChecked();
    options.maxDoor = maxDoor_->value();
    plan::ImportedPlan made;
    std::string error;
    ready_ = plan::ImportPicture(picture_, options, made, error);
    // Without a board the user cannot accept, so the caller that reads Board() after an accepted
    // dialog gets the board of a successful import.
    buttons_->buttons().front()->setEnabled(ready_);
    // The fields of `made` are read after a failure too: maxDoorCells above 0 picks the message
    // about doors, and doorKeepingABuilding above 0 adds the widest door that would still leave a
    // building. board_ keeps the last good board meanwhile, hence the need to ask Ready().
    if (!ready_) {
        boardPreview_->clear();
        if (made.maxDoorCells > 0)
            summary_->setText(
                QStringLiteral(
                    "Z obrazu przy tych ustawieniach nie powstanie plansza: cała podłoga leży poza "
                    "budynkiem, bo każdy otwór w jego obrysie jest szerszy niż najszersze drzwi (%1 pól). %2")
                    .arg(made.maxDoorCells)
                    .arg(made.doorKeepingABuilding > 0
                             ? QStringLiteral("Budynek zostaje przy drzwiach do %1 pól albo przy mniejszej szerokości "
                                              "planszy.")
                                   .arg(made.doorKeepingABuilding)
                             : QStringLiteral("Obraz nie ma zamkniętego obrysu.")));
        else
            summary_->setText(QStringLiteral("Z obrazu przy tych ustawieniach nie powstanie plansza."));
        // The import's own error text is only a tooltip; the next success clears it.
        summary_->setToolTip(QString::fromStdString(error));
        return;
    }
    board_ = made.board;
    boardPreview_->setPixmap(QPixmap::fromImage(DrawBoard(made)));
    QString text = QStringLiteral("Plansza %1 × %2 pól: %3 pól ściany, wyjść %4 (%5 pól).")
                       .arg(made.board.cols)
                       .arg(made.board.rows)
                       .arg(made.walls)
                       .arg(made.exits)
                       .arg(made.exitCells);
    // The sentences on outside cells and passages appear only when there is something to count.
    if (made.outsideCells > 0)
        text += QStringLiteral(" Pola poza budynkiem zamienione w ścianę: %1.").arg(made.outsideCells);
    if (made.ledDoors > 0)
        text +=
            QStringLiteral(" Przejścia od drzwi do krawędzi: %1 (pól: %2).").arg(made.ledDoors).arg(made.passageCells);
    summary_->setText(text);
    summary_->setToolTip(QString());
}

}  // namespace flarvik::editor
