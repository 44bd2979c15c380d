#include "ui/DialogLayout.h"

#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int FrameBorder = 4;
constexpr int TitleBar = 19;
constexpr int LabelGap = 2;

}  // namespace

void PlaceDialog(QDialog* dialog, const QString& caption, int left, int top, int outerWidth, int outerHeight)
{
    dialog->setWindowTitle(caption);
    dialog->resize(outerWidth - 2 * FrameBorder, outerHeight - 2 * FrameBorder - TitleBar);
    dialog->move(left, top);
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int controlLeft)
{
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    const int width = label->width();
    const int overrun = left + width - (controlLeft - LabelGap);
    label->move(std::max(0, overrun > 0 ? left - overrun : left), top);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width, int height)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setGeometry(left, top, width, height);
    return edit;
}

void SetTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void OpeningFocus::Restore() { widget_->setFocus(Qt::OtherFocusReason); }

void OpeningFocus::Remember(const QDialog* dialog)
{
    if (QWidget* focused = dialog->focusWidget())
        widget_ = focused;
}
