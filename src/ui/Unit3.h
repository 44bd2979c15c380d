#pragma once
// Placeholder until the dialog is built.
#include <QDialog>

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm3* Form3;
