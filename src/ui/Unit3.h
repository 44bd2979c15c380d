#pragma once
// "Parametry planszy": the modal dialog that sets the board's width and
// height in visible cells, 3 to 100 each, and builds a new board of that size.
#include <functional>

#include "ui/SettingsDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public TSettingsDialog {
    Q_OBJECT
public:
    // Sets the spans to the given visible size, sizes the board view to
    // match and builds a new board (TForm1::SetBoardSize).
    using BoardSizeOperation = std::function<void(int visibleCols, int visibleRows)>;

    TForm3(flarvik::Settings& settings, BoardSizeOperation setBoardSize, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // width: SpanCols - 2
    QLineEdit* Edit2 = nullptr;  // height: SpanRows - 2
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // OK
    QPushButton* BitBtn1 = nullptr;  // Cancel

    void BitBtn1Click() override;
    void BitBtn2Click() override;
    void FormShow() override;

private:
    BoardSizeOperation setBoardSize_;
};

extern TForm3* Form3;
