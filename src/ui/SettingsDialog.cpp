/*
 * Runs the shared open and close sequence of the settings dialogs; ConnectButtons must come before
 * the first showing, as the opening focus is null until then.
 */
#include "ui/SettingsDialog.h"

#include <QPushButton>

void TSettingsDialog::ConnectButtons(QPushButton* cancel, QPushButton* ok, QWidget* first)
{
    openingFocus_ = OpeningFocus(first);
    connect(cancel, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        reject();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        BitBtn2Click();
        accept();
    });
}

void TSettingsDialog::showEvent(QShowEvent* event)
{
    FormShow();
    openingFocus_.Restore();
    QDialog::showEvent(event);
}

void TSettingsDialog::done(int result)
{
    // Both accept() and reject() end here.
    openingFocus_.Remember(this);
    QDialog::done(result);
}
