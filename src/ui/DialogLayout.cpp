/*
 * Computes where settings dialogs and their controls go, measuring label texts in the current font
 * so that they fit beside fixed control positions. OpeningFocus carries a dialog's focused control
 * from one closing to the next opening.
 */
#include "ui/DialogLayout.h"

#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int FrameBorder = 4;
constexpr int TitleBar = 19;
constexpr int LabelGap = 2;
constexpr int DesignTextHeight = 13;

}  // namespace

void PlaceDialog(QDialog* dialog, const QString& caption, int left, int top, int outerWidth, int outerHeight)
{
    dialog->setWindowTitle(caption);
    // An outer size of 308 by 227 gives a client area of 300 by 200.
    dialog->resize(outerWidth - 2 * FrameBorder, outerHeight - 2 * FrameBorder - TitleBar);
    dialog->move(left, top);
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int controlLeft)
{
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    const int width = label->width();
    // With left 10, width 50 and controlLeft 55 the overrun is 60 - 53 = 7, so the label moves to
    // 3. It stops at 0 even if it still overlaps.
    const int overrun = left + width - (controlLeft - LabelGap);
    label->move(std::max(0, overrun > 0 ? left - overrun : left), top);
    return label;
}

QLabel* MakeWrappedLabel(QWidget* parent, const QString& caption, const QRect& room, int leftLimit, int rightLimit)
{
    auto* label = new QLabel(caption, parent);
    label->setWordWrap(true);
    const int lines = std::max(1, room.height() / DesignTextHeight);
    const int fits = std::max(lines * label->fontMetrics().lineSpacing(), room.height());
    const int right = std::max(room.right(), rightLimit);
    int width = room.width();
    // Widening moves the left edge, which is the room's right side minus the width.
    while (room.left() + room.width() - width > leftLimit && label->heightForWidth(width) > fits)
        ++width;
    // QRect::right() is left + width - 1, hence the + 1 here and the - 1 below. From here on the
    // left edge is fixed, so further width extends to the right.
    int left = room.right() + 1 - width;
    while (left + width - 1 < right && label->heightForWidth(width) > fits)
        ++width;
    const int height = std::max(room.height(), label->heightForWidth(width));
    label->setGeometry(left, room.top(), width, height);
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
    // With no focused widget the earlier choice is kept, so Restore() does not lose its target.
    if (QWidget* focused = dialog->focusWidget())
        widget_ = focused;
}
