#pragma once
// Placeholder until the dialog is built.
#include <QDialog>

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm5* Form5;
