#pragma once
// "Parametry planszy": the modal dialog that sets the board's width and
// height in visible cells, 3 to 100 each, and builds a new board of that size.
#include <QDialog>

#include "ui/DialogLayout.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // width: SpanCols - 2
    QLineEdit* Edit2 = nullptr;  // height: SpanRows - 2
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // OK
    QPushButton* BitBtn1 = nullptr;  // Cancel

    void BitBtn1Click();
    void BitBtn2Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    OpeningFocus openingFocus_;
};

extern TForm3* Form3;
