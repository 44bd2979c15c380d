#pragma once
// "Parametry ognia": the modal dialog that edits the four thresholds of the
// fire rule.
#include "ui/SettingsDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm2 : public TSettingsDialog {
    Q_OBJECT
public:
    explicit TForm2(flarvik::Settings& settings, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // FireLonelyBelow
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;  // FireCrowdAbove
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;  // FireBirthMin
    QLabel* Label4 = nullptr;
    QLineEdit* Edit4 = nullptr;  // FireBirthMax
    QPushButton* BitBtn1 = nullptr;  // Cancel
    QPushButton* BitBtn2 = nullptr;  // OK

    void FormShow() override;
    void BitBtn1Click() override;
    void BitBtn2Click() override;
};

extern TForm2* Form2;
