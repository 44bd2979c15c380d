#pragma once
// "Parametry ludzików": the modal dialog that edits the exit-seeking
// percentage, the burns to death and the group effect.
#include <QDialog>

#include "ui/DialogLayout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }

    QPushButton* BitBtn1 = nullptr;  // Cancel
    QPushButton* BitBtn2 = nullptr;  // OK
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;  // ExitSeekPercent
    QLineEdit* Edit2 = nullptr;  // BurnsToDeath
    QCheckBox* CheckBox1 = nullptr;  // GroupEffect

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    OpeningFocus openingFocus_;
};

extern TForm4* Form4;
