#pragma once
// "Parametry ludzików": the modal dialog that edits the exit-seeking
// percentage, the burns to death and the group effect.
#include "ui/SettingsDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm4 : public TSettingsDialog {
    Q_OBJECT
public:
    explicit TForm4(flarvik::Settings& settings, QWidget* parent = nullptr);

    QPushButton* BitBtn1 = nullptr;  // Cancel
    QPushButton* BitBtn2 = nullptr;  // OK
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;  // ExitSeekPercent
    QLineEdit* Edit2 = nullptr;  // BurnsToDeath
    QCheckBox* CheckBox1 = nullptr;  // GroupEffect

    void FormShow() override;
    void BitBtn1Click() override;
    void BitBtn2Click() override;
};

extern TForm4* Form4;
