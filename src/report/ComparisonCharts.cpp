/*
 * Draws two pictures that compare the variants of a study: rescue curves over time, and one
 * box-and-whisker row per variant for a chosen outcome. Each picture has a size function and a
 * paint function that repeat the same layout sums, so the caller asks for the size first and
 * paints with that size and the same variants. A variant's position in the vector picks its colour
 * and, in the spread picture, its row. Painting goes from background to title, axes and data, and
 * leaves the painter's font, pen and brush changed.
 */
#include "report/ComparisonCharts.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "report/ChartColors.h"
#include "report/ReportPage.h"
#include "report/Statistics.h"
#include "report/TimeScale.h"

namespace flarvik::report {

namespace {

constexpr int Margin = 12;
constexpr int TitleHeight = 30;
constexpr int LegendRow = 18;
constexpr int LegendMark = 22;  // the line sample and the gap after it

QFont LabelFont()
{
    return QFont(ChartFontFamily, 9);
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void PaintTitle(QPainter& painter, QSize size, const std::string& title)
{
    QFont font(ChartFontFamily, 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 4, size.width(), TitleHeight - 4), Qt::AlignCenter, Q(title));
}

// The legend's entries laid out in rows of the width: the row of each.
std::vector<int> LegendRows(const std::vector<Variant>& variants, int width, int* rows)
{
    // Measured in the font the legend is drawn with; another font here would wrap entries at other
    // places than the painted text needs.
    const QFontMetrics metrics(LabelFont());
    std::vector<int> rowOf;
    int x = 0;
    int row = 0;
    for (const Variant& v : variants) {
        const int w = LegendMark + metrics.horizontalAdvance(Q(v.name)) + 16;
        // An entry wraps only when something already stands in the row, so a name wider than the
        // picture still gets a row and no row stays empty. With a width of 320 there are 296
        // pixels to fill: names 60 wide take 98 each, three reach 294 and the fourth starts row 1.
        if (x > 0 && x + w > width - 2 * Margin) {
            ++row;
            x = 0;
        }
        rowOf.push_back(row);
        x += w;
    }
    *rows = variants.empty() ? 0 : row + 1;
    return rowOf;
}

// An axis number with a decimal comma.
QString AxisText(double value)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'g', 6);
}

// A "nice" step for about `ticks` ticks over `range`.
double NiceStep(double range, int ticks)
{
    // The floor of 1e-9 keeps the logarithm finite and the step above zero, so the tick loops
    // always advance. A range of 100 with 5 ticks gives raw 20, power 10 and step 20; with 8 ticks
    // raw is 12.5 and the step is again 20.
    const double raw = std::max(range, 1e-9) / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    // The factor 10 normally ends the loop; this covers rounding in the logarithm or the power.
    return 10 * power;
}

// Draws the grid, tick labels, frame and axis titles around `plot`. Both ranges must have a high
// above the low, because positions are divided by their difference.
void PaintAxes(QPainter& painter, const QRect& plot, double xLow, double xHigh, double yLow, double yHigh,
               const QString& xTitle, const QString& yTitle, bool xTicks)
{
    painter.setFont(QFont(ChartFontFamily, 8));
    const double yStep = NiceStep(yHigh - yLow, 5);
    // Starts at the first multiple of the step inside the range, and the 1e-9 keeps the last tick
    // when the repeated additions overshoot slightly.
    for (double y = std::ceil(yLow / yStep) * yStep; y <= yHigh + 1e-9; y += yStep) {
        const int py = plot.bottom() - static_cast<int>((y - yLow) / (yHigh - yLow) * plot.height());
        painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
        painter.drawLine(plot.left(), py, plot.right(), py);
        painter.setPen(Qt::black);
        painter.drawText(QRect(plot.left() - 50, py - 8, 44, 16), Qt::AlignRight | Qt::AlignVCenter,
                         AxisText(y));
    }
    if (xTicks) {
        const double xStep = NiceStep(xHigh - xLow, 8);
        // Ticks sit on multiples of the step, not on the low end: a range from 1 to 100 has step
        // 20 and its first tick at 20.
        for (double x = std::ceil(xLow / xStep) * xStep; x <= xHigh + 1e-9; x += xStep) {
            const int px = plot.left() + static_cast<int>((x - xLow) / (xHigh - xLow) * plot.width());
            painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            painter.drawLine(px, plot.top(), px, plot.bottom());
            painter.setPen(Qt::black);
            painter.drawText(QRect(px - 30, plot.bottom() + 2, 60, 14), Qt::AlignCenter, AxisText(x));
        }
    }
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    // Without this the frame would be filled with whatever brush the painter holds and cover the
    // grid.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.setFont(QFont(ChartFontFamily, 9));
    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.left(), plot.bottom() + 16, plot.width(), 16), Qt::AlignCenter, xTitle);
    // The title is turned to read upwards, so its rectangle takes the plot's height as its width.
    // The restore brings back the unturned coordinates for everything drawn later.
    painter.save();
    painter.translate(Margin + 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -2, plot.height(), 16), Qt::AlignCenter, yTitle);
    painter.restore();
}

constexpr int CurvesPlotHeight = 300;

}  // namespace

QSize CurvesSize(const std::vector<Variant>& variants, int width)
{
    int rows = 0;
    LegendRows(variants, width, &rows);
    // The 44 pixels hold the tick labels and the axis title under the plot, before the legend. One
    // legend row gives a height of 30 + 300 + 44 + 18 + 12 = 404.
    return {width, TitleHeight + CurvesPlotHeight + 44 + rows * LegendRow + Margin};
}

void PaintCurves(QPainter& painter, QSize size, const std::string& title, const std::vector<Variant>& variants,
                 std::optional<double> stepTime)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintTitle(painter, size, title);
    // At least 2, since the curve points are divided by generations - 1. The longest variant sets
    // the axis, and shorter ones end before the right edge.
    int generations = 2;
    for (const Variant& v : variants) {
        generations = std::max(generations, static_cast<int>(v.study->Info.Generations));
    }
    const QRect plot(Margin + 58, TitleHeight + 4, size.width() - 2 * Margin - 62, CurvesPlotHeight);
    const TimeScale time(stepTime);
    PaintAxes(painter, plot, time.Of(1), time.Of(generations), 0, 100, time.Seconds() ? "Czas [s]" : "Pokolenie",
              "Uratowani [% ludzi na początku]", true);
    for (std::size_t k = 0; k < variants.size(); ++k) {
        const ShareCurve curve = EvacuationCurve(*variants[k].study, variants[k].setting);
        QPolygonF line;
        for (std::size_t g = 0; g < curve.mean.size(); ++g) {
            // Index 0 is generation 1 and lies on the left edge; with 101 generations index 50
            // lands in the middle. The means are shares, so 0.5 meets the axis at 50 %. Points are
            // placed by generation and not through `time`, which fits the axis only while the time
            // scale is linear.
            line << QPointF(plot.left() + (static_cast<double>(g + 1) - 1) / (generations - 1) * plot.width(),
                            plot.bottom() - curve.mean[g] * plot.height());
        }
        painter.setPen(QPen(SeriesColour(static_cast<int>(k)), 2));
        painter.drawPolyline(line);
    }
    int rows = 0;
    // The width must be the one given to CurvesSize, or the legend may need more rows than the
    // height allows for.
    const std::vector<int> rowOf = LegendRows(variants, size.width(), &rows);
    painter.setFont(LabelFont());
    const QFontMetrics metrics(LabelFont());
    int x = Margin;
    int row = 0;
    for (std::size_t k = 0; k < variants.size(); ++k) {
        if (rowOf[k] != row) {
            row = rowOf[k];
            x = Margin;
        }
        const int y = plot.bottom() + 40 + row * LegendRow;
        painter.setPen(QPen(SeriesColour(static_cast<int>(k)), 3));
        painter.drawLine(x, y + 9, x + 16, y + 9);
        painter.setPen(Qt::black);
        const QString name = Q(variants[k].name);
        painter.drawText(QPoint(x + LegendMark, y + 13), name);
        // The same advance as in LegendRows; change both together or entries run past the edge.
        x += LegendMark + metrics.horizontalAdvance(name) + 16;
    }
}

QSize SpreadSize(const std::vector<Variant>& variants, int width)
{
    // Each variant takes a row 30 pixels high, the same 30 that PaintSpread uses for the plot and
    // the row centres; three variants give 180 in all.
    return {width, TitleHeight + 16 + static_cast<int>(variants.size()) * 30 + 44};
}

void PaintSpread(QPainter& painter, QSize size, const std::string& title, const std::vector<Variant>& variants,
                 Outcome outcome, std::optional<double> stepTime)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintTitle(painter, size, title);
    // Only the clear time is converted: a value of 120 with a step time of 0.5 is plotted at 60.
    // Counts of people keep the factor 1.
    const double scale = outcome == Outcome::ClearTime && stepTime ? *stepTime : 1.0;
    std::vector<std::vector<double>> values(variants.size());
    double low = 0;
    // Starting from 1 keeps the range above zero when no run has a value or all values are 0.
    double high = 1;
    for (std::size_t k = 0; k < variants.size(); ++k) {
        for (const RunRow& run : variants[k].Runs()) {
            // Runs without a value for this outcome are left out, so a row may summarise fewer
            // runs than the variant has.
            if (const auto v = OutcomeOf(run, outcome)) {
                values[k].push_back(*v * scale);
                high = std::max(high, *v * scale);
            }
        }
        // The whiskers take the first and last value as the extremes, and the percentiles are read
        // from the same sorted list.
        std::sort(values[k].begin(), values[k].end());
    }
    const QFontMetrics metrics(LabelFont());
    int labelWidth = 40;
    for (const Variant& v : variants) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(Q(v.name)) + 12);
    }
    const QRect plot(Margin + labelWidth, TitleHeight + 8, size.width() - 2 * Margin - labelWidth - 8,
                     static_cast<int>(variants.size()) * 30);
    // Maps a scaled value to a pixel: with a high of 40 and a plot 400 wide, 10 lies 100 pixels
    // from the left edge. All marks and ticks go through it and so stay aligned.
    const auto px = [&](double v) { return plot.left() + (v - low) / (high - low) * plot.width(); };
    // Ticks along the bottom.
    painter.setFont(QFont(ChartFontFamily, 8));
    const double step = NiceStep(high - low, 8);
    for (double v = 0; v <= high + 1e-9; v += step) {
        painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
        painter.drawLine(QPointF(px(v), plot.top()), QPointF(px(v), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(px(v) - 30, plot.bottom() + 2, 60, 14), Qt::AlignCenter, QString::number(v, 'g', 6));
    }
    painter.setFont(QFont(ChartFontFamily, 9));
    const QString unit = outcome == Outcome::ClearTime ? (stepTime ? " [s]" : " [pokolenie]") : " [ludzie w przebiegu]";
    painter.drawText(QRect(plot.left(), plot.bottom() + 16, plot.width(), 16), Qt::AlignCenter,
                     Q(OutcomeTitle(outcome)) + unit);
    for (std::size_t k = 0; k < variants.size(); ++k) {
        const int y = plot.top() + static_cast<int>(k) * 30 + 15;
        painter.setPen(Qt::black);
        painter.setFont(LabelFont());
        painter.drawText(QRect(Margin, y - 10, labelWidth - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                         Q(variants[k].name));
        const std::vector<double>& sorted = values[k];
        // A variant with no values keeps its row and gets a note instead; the extremes below need
        // at least one value.
        if (sorted.empty()) {
            painter.drawText(QRect(plot.left() + 6, y - 10, plot.width(), 20), Qt::AlignVCenter, "w żadnym przebiegu");
            continue;
        }
        const QColor colour = SeriesColour(static_cast<int>(k));
        const double q1 = NearestRankPercentile(sorted, 25);
        const double median = NearestRankPercentile(sorted, 50);
        const double q3 = NearestRankPercentile(sorted, 75);
        painter.setPen(QPen(colour.darker(130), 1.5));
        painter.drawLine(QPointF(px(sorted.front()), y), QPointF(px(sorted.back()), y));
        painter.drawLine(QPointF(px(sorted.front()), y - 6), QPointF(px(sorted.front()), y + 6));
        painter.drawLine(QPointF(px(sorted.back()), y - 6), QPointF(px(sorted.back()), y + 6));
        QColor fill = colour;
        // Half transparent, so the whisker line and the grid stay visible through the box.
        fill.setAlpha(110);
        painter.setBrush(fill);
        // At least 1.5 pixels wide, so the box does not vanish when both quartiles are equal.
        painter.drawRect(QRectF(px(q1), y - 9, std::max(px(q3) - px(q1), 1.5), 18));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(px(median), y - 9), QPointF(px(median), y + 9));
        const double mean = Mean(sorted);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Qt::black, 1.2));
        // Drawn last in the row, so that the mean stays visible even where it falls on the median
        // line.
        painter.drawEllipse(QPointF(px(mean), y), 3.5, 3.5);
    }
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    // The mean's circle leaves a white brush behind, which would paint over all the rows when the
    // frame is drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.setFont(QFont(ChartFontFamily, 8));
    painter.setPen(QColor(0x55, 0x55, 0x55));
    // Explains the marks drawn above (whiskers, box, median line, mean circle) and has to change
    // along with them.
    painter.drawText(QRect(Margin, size.height() - 14, size.width() - 2 * Margin, 14), Qt::AlignRight,
                     "kreski: najmniej i najwięcej; pudełko: 25.–75. centyl; pionowa kreska: mediana; kółko: średnia");
}

}  // namespace flarvik::report
