#pragma once
// "Parametry ognia": the modal dialog that edits the four thresholds of the
// fire rule.
#include <QDialog>

#include "ui/DialogLayout.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }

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

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    OpeningFocus openingFocus_;
};

extern TForm2* Form2;
