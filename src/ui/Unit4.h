#pragma once
// Placeholder until the dialog is built.
#include <QDialog>

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm4* Form4;
