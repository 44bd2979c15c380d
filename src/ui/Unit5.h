#pragma once
// "Parametry programu": the modal dialog that sets the five display colours
// of the board, which must differ from each other.
#include <functional>

#include "ui/SettingsDialog.h"

class ColorBox;
class QLabel;
class QPushButton;

class TForm5 : public TSettingsDialog {
    Q_OBJECT
public:
    // `repaintBoard` repaints the whole board view at once, so that it shows
    // newly stored colours.
    TForm5(flarvik::Settings& settings, std::function<void()> repaintBoard, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // Cancel
    QPushButton* BitBtn2 = nullptr;  // OK
    ColorBox* ColorBox1 = nullptr;  // FireColor
    ColorBox* ColorBox2 = nullptr;  // PersonColor
    ColorBox* ColorBox3 = nullptr;  // BurningPersonColor
    ColorBox* ColorBox4 = nullptr;  // WallColor
    QLabel* Label5 = nullptr;
    ColorBox* ColorBox5 = nullptr;  // FloorColor

    void BitBtn1Click() override;
    void FormShow() override;
    void BitBtn2Click() override;

private:
    std::function<void()> repaintBoard_;
};

extern TForm5* Form5;
