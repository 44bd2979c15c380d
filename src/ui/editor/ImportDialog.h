#pragma once
// "Importuj plan...": a picture of a floor plan chosen and shown beside the
// board it makes, with the threshold, the width, the widest door and the
// exits adjustable before the board is made.

#include <QDialog>
#include <QImage>

#include "files/BoardFile.h"
#include "ui/FileChooser.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace flarvik::editor {

class ImportDialog final : public QDialog {
public:
    explicit ImportDialog(QWidget* parent);

    // Asks for the picture and reads it; false when the user cancelled or
    // the picture could not be read (which a message says).
    bool ChoosePicture();
    // Takes the picture directly, as ChoosePicture does after its chooser.
    bool SetPicture(const QString& path);

    // The board as the controls stand; valid when Ready().
    const BoardText& Board() const { return board_; }
    bool Ready() const { return ready_; }

    QSpinBox* Threshold() const { return threshold_; }
    QSpinBox* Width() const { return width_; }
    QCheckBox* Invert() const { return invert_; }
    QCheckBox* Exits() const { return exits_; }
    QSpinBox* MaxDoor() const { return maxDoor_; }
    QLabel* Summary() const { return summary_; }
    QLabel* BoardPreview() const { return boardPreview_; }

    // The width spin box's value that stands for "as many as fit".
    static constexpr int AutoWidth = 2;

private:
    void Remake();

    TFileChooser chooser_{TFileChooser::Open};
    QImage picture_;
    BoardText board_;
    bool ready_ = false;
    QLabel* picturePreview_ = nullptr;
    QLabel* boardPreview_ = nullptr;
    QLabel* summary_ = nullptr;
    QSlider* slider_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QSpinBox* width_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QCheckBox* exits_ = nullptr;
    QSpinBox* maxDoor_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace flarvik::editor
