/*
 * Draws the two button glyphs in memory and builds the buttons that carry them. Both public makers
 * go through MakeButton, which sets glyph, caption, position and Enter handling; the OK maker then
 * also marks its button as the default. The parent widget owns the result, so callers do not
 * delete it.
 */
#include "ui/DialogButtons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int GlyphSize = 16;

QPixmap BlankGlyph()
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    // A new pixmap's contents are undefined until filled; without this the glyph's background
    // could show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Drawn here rather than taken from the style, whose icon theme may lack them.
QIcon CheckMarkGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // The stroke runs from 3 to 13 across and 4 to 12 down; half the 2.5 pen adds 1.25 on each
    // side, so nothing is clipped at 16 pixels.
    tick.moveTo(3, 8.5);
    tick.lineTo(6.5, 12);
    tick.lineTo(13, 4);
    p.drawPath(tick);
    return QIcon(pixmap);
}

QIcon CrossGlyph()
{
    QPixmap pixmap = BlankGlyph();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(192, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pixmap);
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QIcon& glyph, int left, int top,
                        int width, int height)
{
    auto* button = new QPushButton(glyph, caption, parent);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(true);  // Enter presses the button that has the focus
    return button;
}

}  // namespace

QPushButton* MakeOkButton(QWidget* parent, int left, int top, int width, int height)
{
    QPushButton* button = MakeButton(parent, QStringLiteral("OK"), CheckMarkGlyph(), left, top, width, height);
    // Enter then presses OK while the focus is in an edit field.
    button->setDefault(true);
    return button;
}

QPushButton* MakeCancelButton(QWidget* parent, int left, int top, int width, int height)
{
    return MakeButton(parent, QStringLiteral("Cancel"), CrossGlyph(), left, top, width, height);
}
