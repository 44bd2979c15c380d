#pragma once
// Placeholder until the dialog is built.
#include <QDialog>

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm2* Form2;
