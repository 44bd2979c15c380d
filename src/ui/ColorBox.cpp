/*
 * Offers the named colours in a combo box and paints each as a swatch beside its name. The
 * constructor stores every colour value with its entry; selection, search and painting read it
 * back from there rather than from the table. PaintSwatch serves both the drop-down's delegate and
 * the closed box, and resolves the colour at the moment of drawing.
 */
#include "ui/ColorBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// addItem files its user data under Qt::UserRole, so reading has to use the same role.
constexpr int ColorRole = Qt::UserRole;

// A square swatch with a black outline, filled with the colour as the
// desktop shows it now.
void PaintSwatch(QPainter& p, const QRect& square, TColor color)
{
    p.fillRect(square, ResolveColor(color));
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(square.adjusted(0, 0, -1, -1));
}

QRect SwatchSquare(const QRect& item)
{
    // Two pixels of margin on each side: an item 16 pixels high gets a swatch of 12.
    const int side = item.height() - 4;
    return QRect(item.left() + 2, item.top() + 2, side, side);
}

class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its other entries with the same painter, so pen, brush and font are
        // restored at the end.
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const QRect square = SwatchSquare(option.rect);
        PaintSwatch(*painter, square, ColorBox::EntryColor(index));
        // The text starts 5 pixels past the swatch and ends at the item's right edge. In an item
        // 100 wide and 16 high at x = 0 the swatch ends at pixel 13, so the text starts at 18 and
        // is 81 wide.
        const QRect textRect(square.right() + 5, option.rect.top(), option.rect.right() - square.right() - 5,
                             option.rect.height());
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + ColorBox::ItemHeight,
                     ColorBox::ItemHeight);
    }
};

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // A list of eight entries that drops down below the box, rather than a
    // menu of all fifty laid over it.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(8);
    for (const NamedColor& entry : NamedColors)
        addItem(QString::fromLatin1(entry.name), QVariant::fromValue(static_cast<uint>(entry.value)));
    // The box is the delegate's parent and deletes it with itself.
    setItemDelegate(new ColorItemDelegate(this));
}

TColor ColorBox::EntryColor(const QModelIndex& index)
{
    return static_cast<TColor>(index.data(ColorRole).toUInt());
}

TColor ColorBox::Selected() const
{
    if (currentIndex() < 0)
        return unlisted_;
    return static_cast<TColor>(currentData(ColorRole).toUInt());
}

void ColorBox::SetSelected(TColor color)
{
    // Stored even when a match follows, but read only while no entry is selected.
    unlisted_ = color;
    for (int i = 0; i < count(); ++i) {
        if (static_cast<TColor>(itemData(i, ColorRole).toUInt()) == color) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void ColorBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no entry selected only the empty frame is drawn, although Selected() still gives a
    // colour.
    if (currentIndex() < 0)
        return;

    // The selected entry, drawn like the list's entries: swatch, then name.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The cap keeps the swatch as large as in the list: a field 20 pixels high still gives 16 - 4
    // = 12.
    const int side = std::min(field.height(), ItemHeight) - 4;
    QPixmap swatch(side, side);
    {
        // The inner block ends this painter before the pixmap is made into an icon.
        QPainter p(&swatch);
        PaintSwatch(p, QRect(0, 0, side, side), Selected());
    }
    option.currentIcon = QIcon(swatch);
    option.iconSize = QSize(side, side);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
