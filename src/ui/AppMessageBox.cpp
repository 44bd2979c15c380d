#include "ui/AppMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A title bar's icon and its close, maximise and minimise buttons, with
// their margins, as common window managers draw them.
constexpr int TitleBarButtons = 4;
constexpr int TitleBarButtonRoom = 32;

}  // namespace

QFont CaptionFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return font;
}

int CaptionMinimumWidth(const QString& caption)
{
    return QFontMetrics(CaptionFont()).horizontalAdvance(caption) + TitleBarButtons * TitleBarButtonRoom;
}

int AppMessageBox(const QString& text, const QString& caption, int flags, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // The box sizes itself to its layout's minimum when shown; an empty row
    // of the caption's width widens it. Added last, as setting the icon
    // rebuilds the layout.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(CaptionMinimumWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}
