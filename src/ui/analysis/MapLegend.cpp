/*
 * Draws a one-line strip from left to right: the title, the low end 1, a gradient bar and the
 * largest count. Set stores the two values that the wording, the size hint and the painting all
 * read, so the three stay in step. A largest count of 0 leaves just a sentence, with no bar.
 */
#include "ui/analysis/MapLegend.h"

#include <QLinearGradient>
#include <QPainter>

#include "paint/MapScale.h"

namespace flarvik::analysis {

namespace {

constexpr int BarWidth = 140;
constexpr int BarHeight = 12;
constexpr int Gap = 6;

}  // namespace

MapLegend::MapLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapLegend"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

void MapLegend::Set(const QString& title, std::int64_t most)
{
    title_ = title;
    most_ = most;
    // The text width depends on both values, so the layout has to ask sizeHint again; update alone
    // would repaint at the old width.
    updateGeometry();
    update();
}

QString MapLegend::Text() const
{
    if (most_ == 0)
        return QStringLiteral("%1: brak w badaniu").arg(title_);
    return QStringLiteral("%1 w komórce: 1 … %2%3")
        .arg(title_)
        .arg(most_)
        .arg(paint::LogarithmicScale(most_) ? QStringLiteral(" (skala logarytmiczna)") : QString());
}

QSize MapLegend::sizeHint() const
{
    // Text stands in for the separately drawn pieces, and four gaps (24 pixels) cover the 19 that
    // paintEvent puts between them.
    return {BarWidth + fontMetrics().horizontalAdvance(Text()) + 4 * Gap, fontMetrics().height() + 8};
}

void MapLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int middle = height() / 2;
    int x = Gap;
    const QString head = most_ == 0 ? Text() : QStringLiteral("%1 w komórce:").arg(title_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(x, middle + metrics.ascent() / 2 - 1), head);
    if (most_ == 0)
        return;
    x += metrics.horizontalAdvance(head) + Gap;
    const QString low = QStringLiteral("1");
    painter.drawText(QPoint(x, middle + metrics.ascent() / 2 - 1), low);
    x += metrics.horizontalAdvance(low) + Gap / 2;
    const QRect bar(x, middle - BarHeight / 2, BarWidth, BarHeight);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setStops(paint::ScaleStops());
    painter.fillRect(bar, gradient);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so shrinking it
    // keeps the frame on the filled bar.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    x = bar.right() + Gap / 2 + 1;
    QString high = QString::number(most_);
    if (paint::LogarithmicScale(most_))
        high += QStringLiteral(" (skala logarytmiczna)");
    painter.drawText(QPoint(x, middle + metrics.ascent() / 2 - 1), high);
}

}  // namespace flarvik::analysis
