#pragma once
// What the four settings dialogs have in common: each edits the settings
// handed to it at its creation, is shown only modally (ShowModal), copies
// the settings into its controls every time it opens (FormShow), starts with
// the focus of OpeningFocus, and closes after every press of OK
// (BitBtn2Click, then accept) or Cancel (BitBtn1Click, then reject).
#include <QDialog>

#include "board/Settings.h"
#include "ui/DialogLayout.h"

class QPushButton;

class TSettingsDialog : public QDialog {
    Q_OBJECT
public:
    int ShowModal() { return exec(); }

    virtual void FormShow() = 0;
    virtual void BitBtn1Click() = 0;
    virtual void BitBtn2Click() = 0;

protected:
    TSettingsDialog(flarvik::Settings& settings, QWidget* parent)
        : QDialog(parent), settings_(settings), openingFocus_(nullptr)
    {
    }

    // Wires Cancel and OK; `first` is the control focused at the first opening.
    void ConnectButtons(QPushButton* cancel, QPushButton* ok, QWidget* first);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // The settings this dialog shows and stores.
    flarvik::Settings& settings_;

private:
    OpeningFocus openingFocus_;
};
