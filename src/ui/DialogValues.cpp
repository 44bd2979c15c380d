/*
 * Moves integers between settings and edit fields as text, and shows the message for a rejected
 * one.
 */
#include "ui/DialogValues.h"

#include <QLineEdit>

#include "platform/Conversions.h"
#include "ui/AppMessageBox.h"

void SetNumber(QLineEdit* edit, std::int32_t value)
{
    edit->setText(QString::fromStdString(flarvik::IntToStr(value)));
}

// A typed -1 gives the same result as bad text.
std::int32_t ReadNumber(const QLineEdit* edit)
{
    return flarvik::StrToIntDef(edit->text().toStdString(), -1);
}

void ShowBadNumber(QWidget* parent)
{
    AppMessageBox(QStringLiteral("Błędna  wartość liczbowa"), QStringLiteral("Uwaga !!!"), MB_OK, parent);
}
