/*
 * Turns a picture of a floor plan into a board while the user adjusts the settings and watches
 * both previews. SetPicture stores the picture and calls Remake, which each later change of a
 * setting calls again; Remake imports from the stored picture and brings the board preview, the
 * summary and the accept button into line with the result. A caller loads a picture first, then
 * runs the dialog, and takes the board once it was accepted.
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

#include "import/PlanImport.h"
#include "import/PlanPicture.h"
#include "ui/AppMessageBox.h"

namespace flarvik::editor {

namespace {

constexpr int PreviewSide = 360;

// The board as the import makes it: walls dark, floor white, exits green.
QImage DrawBoard(const BoardText& board)
{
    // Whole pixels per cell, taken from the longer side: a board of 100 by 50 gets 360 / 100 = 3
    // and an image of 300 by 150. Above 180 cells the division gives less than 2, so the lower
    // limit applies and the image grows past PreviewSide.
    const int pitch = std::max(2, PreviewSide / std::max(board.cols, board.rows));
    QImage image(board.cols * pitch, board.rows * pitch, QImage::Format_RGB32);
    QPainter p(&image);
    for (int c = 0; c < board.cols; ++c) {
        for (int r = 0; r < board.rows; ++r) {
            // An open cell in the outermost ring is shown as an exit; the wall test below comes
            // first, so a closed one stays dark.
            const bool frame = c == 0 || r == 0 || c == board.cols - 1 || r == board.rows - 1;
            const bool wall = board.cell[c][r] == '1';
            const QColor color = wall ? QColor(0x40, 0x40, 0x40) : frame ? QColor(0x20, 0xB0, 0x20) : Qt::white;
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
    chooser_.Filter = QStringLiteral("plan (*.png *.jpg *.jpeg *.bmp *.gif *.svg)");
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
    // Slider and spin box drive each other; the loop ends because setValue with the value already
    // held emits no signal.
    connect(slider_, &QSlider::valueChanged, threshold_, &QSpinBox::setValue);
    connect(threshold_, qOverload<int>(&QSpinBox::valueChanged), slider_, &QSlider::setValue);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(slider_, 1);
    thresholdRow->addWidget(threshold_);

    width_ = new QSpinBox(this);
    width_->setRange(AutoWidth, plan::MaxCells);
    // Qt shows this text at the minimum of the range, so AutoWidth has to stay that minimum. The
    // smallest width that can be asked for as a number is then 3.
    width_->setSpecialValueText(QStringLiteral("jak najwięcej"));
    width_->setValue(AutoWidth);
    invert_ = new QCheckBox(QStringLiteral("Jasne linie na ciemnym tle"), this);
    exits_ = new QCheckBox(QStringLiteral("Otwory w ścianie zewnętrznej są wyjściami"), this);
    exits_->setChecked(true);

    auto* form = new QFormLayout;
    auto* thresholdLabel = new QLabel(QStringLiteral("Próg &ciemności:"), this);
    thresholdLabel->setBuddy(threshold_);
    auto* widthLabel = new QLabel(QStringLiteral("&Szerokość (pola):"), this);
    widthLabel->setBuddy(width_);
    form->addRow(thresholdLabel, thresholdRow);
    form->addRow(widthLabel, width_);
    form->addRow(QString(), invert_);
    form->addRow(QString(), exits_);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);

    buttons_ = new QDialogButtonBox(this);
    buttons_->addButton(QStringLiteral("&Utwórz planszę"), QDialogButtonBox::AcceptRole);
    buttons_->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(previews);
    layout->addLayout(form);
    layout->addWidget(summary_);
    layout->addWidget(buttons_);

    // Connected last, so the starting values set above do not run Remake before there is a
    // picture. A slider move arrives through the threshold spin box, so the slider needs no
    // connection of its own.
    connect(threshold_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::Remake);
    connect(width_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::Remake);
    connect(invert_, &QCheckBox::toggled, this, &ImportDialog::Remake);
    connect(exits_, &QCheckBox::toggled, this, &ImportDialog::Remake);
}

bool ImportDialog::ChoosePicture()
{
    if (!chooser_.Execute(parentWidget()))
        return false;
    return SetPicture(chooser_.FileName);
}

bool ImportDialog::SetPicture(const QString& path)
{
    QImage picture;
    QString error;
    if (!plan::ReadPlanPicture(path, picture, error)) {
        // ImportPlan gets here before the dialog is shown, so the message belongs to the parent
        // window. An earlier picture and its board stay as they were.
        AppMessageBox(QStringLiteral("Nie można odczytać obrazu %1.").arg(path), QStringLiteral("Uwaga !!!"), MB_OK,
                      parentWidget());
        return false;
    }
    picture_ = picture;
    picturePreview_->setPixmap(QPixmap::fromImage(
        picture_.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    setWindowTitle(QStringLiteral("Importuj plan: %1").arg(QFileInfo(path).fileName()));
    Remake();
    // True means the picture was read, even if no board came of it: the dialog can still open for
    // other settings to be tried.
    return true;
}

void ImportDialog::Remake()
{
    plan::ImportOptions options;
    options.threshold = threshold_->value();
    // The import gets 0 for the automatic width, not the 2 that stands for it in the spin box.
    options.width = width_->value() == AutoWidth ? 0 : width_->value();
    options.invert = invert_->isChecked();
    options.autoExits = exits_->isChecked();
    plan::ImportedPlan made;
    std::string error;
    ready_ = plan::ImportPicture(picture_, options, made, error);
    // The first button is the accepting one, so settings that make no board cannot be accepted.
    buttons_->buttons().front()->setEnabled(ready_);
    if (!ready_) {
        // board_ is left alone here and still holds the last board made, which is why it counts
        // only while ready_ is true.
        boardPreview_->clear();
        summary_->setText(QStringLiteral("Z obrazu przy tych ustawieniach nie powstanie plansza."));
        summary_->setToolTip(QString::fromStdString(error));
        return;
    }
    board_ = made.board;
    boardPreview_->setPixmap(QPixmap::fromImage(DrawBoard(board_)));
    summary_->setText(QStringLiteral("Plansza %1 × %2 pól: %3 pól ściany, wyjść %4 (%5 pól).")
                          .arg(made.board.cols)
                          .arg(made.board.rows)
                          .arg(made.walls)
                          .arg(made.exits)
                          .arg(made.exitCells));
    summary_->setToolTip(QString());
}

}  // namespace flarvik::editor
