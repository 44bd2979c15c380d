/*
 * Turns a planned picture of a study into a Qt chart and paints it. The constructor of
 * ChartDrawing picks a builder by the picture's kind; the builder starts from NewChart, gathers
 * its numbers, adds the axes and then the series, and hands the chart to a scene that Paint
 * renders. Axes must be in the chart before Attach ties a series to them, and ranges are worked
 * out before the axes are made. Generations count from 1 while the vectors of values count from 0,
 * and TimeScale places both on the time axis.
 */
#include "report/Charts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLocale>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cmath>
#include <memory>
#include <string_view>

#include "report/ChartColors.h"
#include "report/Outcomes.h"
#include "report/CurvePoints.h"
#include "report/ReportPlan.h"
#include "report/TimeScale.h"
#include "report/Statistics.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::unique_ptr<QChart> NewChart(const Picture& picture)
{
    auto chart = std::make_unique<QChart>();
    // The scene is rendered without an event loop, so an animation would have no chance to run to
    // its end.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setBackgroundBrush(Qt::white);
    QFont titleFont(ChartFontFamily, 11);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitle(Q(picture.title));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(QFont(ChartFontFamily, 9));
    chart->layout()->setContentsMargins(2, 2, 2, 2);
    chart->resize(picture.width, picture.height);  // curves are thinned to this width
    return chart;
}

// An on/off setting on an axis: its two values as the categories
// "wyłączony" and "włączony", not as numbers with ticks between them.
QCategoryAxis* AddOnOffAxis(QChart& chart, const QString& title)
{
    auto* axis = new QCategoryAxis;
    axis->setTitleText(title);
    axis->setTitleFont(QFont(ChartFontFamily, 9));
    axis->setLabelsFont(QFont(ChartFontFamily, 8));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a unit beyond 0 and 1 is the same room SweepChart leaves around whole-number settings,
    // enough for its shifted lines and the caps of their intervals.
    axis->setRange(-0.5, 1.5);
    axis->setStartValue(-0.5);
    axis->append(QStringLiteral("wyłączony"), 0);
    axis->append(QStringLiteral("włączony"), 1);
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

// A second, smaller title line.
void AddSubtitle(QChart& chart, const QString& text)
{
    // Adds to the title already there, so it must come after NewChart has set one, and each
    // further call adds another line. The text is read as markup.
    chart.setTitle(chart.title() + "<br><small>" + text + "</small>");
}

// A number as a person reads it here: with a decimal comma.
QString AxisNumber(double value, int decimals)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', decimals);
}

// The decimals the steps of an axis need: none for whole steps, else as
// few as show every tick apart.
int StepDecimals(double step)
{
    for (int decimals = 0; decimals < 6; ++decimals) {
        // A step of 0.25 is tried as 0.25, 2.5 and 25, so it needs two decimals. The tolerance
        // absorbs the rounding of the multiplication, and a step such as 1/3 that never comes out
        // whole ends at six.
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6)
            return decimals;
    }
    return 6;
}

// Makes an axis, adds it to the chart, which then owns it, and returns it for Attach. The format
// also picks the kind of axis: exactly "%d" gives plain counts, anything else an axis with written
// labels. The range is set first, then the ticks, and the labels last, because they are read off
// the finished ticks.
QValueAxis* AddValueAxis(QChart& chart, Qt::Alignment where, const QString& title, double low, double high,
                         const char* format)
{
    const bool counts = std::string_view(format) == "%d";
    // Axes whose ticks may fall between whole numbers carry their numbers as
    // labels of their own, written with a decimal comma.
    QValueAxis* axis = counts ? new QValueAxis : new QCategoryAxis;
    axis->setTitleText(title);
    axis->setTitleFont(QFont(ChartFontFamily, 9));
    axis->setLabelsFont(QFont(ChartFontFamily, 8));
    axis->setLabelFormat(format);
    // An empty or reversed range would leave nothing to divide into ticks, so it becomes one unit
    // wide.
    if (high <= low) {
        high = low + 1;
    }
    axis->setRange(low, high);
    // Counts up to ten get a tick at every whole number; larger ranges nice round steps.
    if (counts && low == std::floor(low) && high == std::floor(high) && high - low <= 10) {
        // Both ends carry a tick, so a range from 0 to 7 needs eight of them.
        axis->setTickCount(static_cast<int>(high - low) + 1);
    } else {
        // This may move both ends outward, so a caller that needs its exact range must set it
        // again, as HistogramChart does.
        axis->applyNiceNumbers();
    }
    if (auto* labelled = qobject_cast<QCategoryAxis*>(axis)) {
        const double first = labelled->min();
        const double last = labelled->max();
        const int ticks = std::max(2, labelled->tickCount());
        // With n ticks there are n - 1 steps: 0 to 1 with five ticks gives a step of 0.25 and the
        // labels 0,00 to 1,00.
        const double step = (last - first) / (ticks - 1);
        const int decimals = std::string_view(format) == "%.0f" ? 0 : StepDecimals(step);
        // Labels have to be appended in rising order from this start. Each one stands at the end
        // value of its category, so the first category, which ends where it starts, only carries
        // the first label.
        labelled->setStartValue(first);
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (int k = 0; k < ticks; ++k) {
            // The last label takes the end of the range itself, since a sum of rounded steps could
            // land just beyond it and be lost.
            const double value = k + 1 == ticks ? last : first + k * step;
            labelled->append(AxisNumber(value, decimals), value);
        }
    }
    chart.addAxis(axis, where);
    return axis;
}

void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    // A series can only be attached to axes of the chart it belongs to, so it is added first. The
    // chart owns it from then on.
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

void HideFromLegend(QChart& chart, QAbstractSeries* series)
{
    // Markers exist only for series already in the chart, so this must follow Attach.
    for (QLegendMarker* marker : chart.legend()->markers(series)) {
        marker->setVisible(false);
    }
}

// The axis of the generations 1 to G of the study: their time in seconds
// with its scale, else the generations.
QValueAxis* AddTimeAxis(QChart& chart, const Study& study)
{
    const TimeScale time(study);
    // At least 2, so that a study of no or one generation still gets an axis with some width.
    const double last = std::max(study.Info.Generations, 2);
    if (time.Seconds()) {
        return AddValueAxis(chart, Qt::AlignBottom, "Czas [s]", time.Of(1), time.Of(last), "%g");
    }
    return AddValueAxis(chart, Qt::AlignBottom, "Pokolenie", 1, last, "%d");
}

// The curve of values at generations 1, 2, ..., at `time`'s positions,
// with no more points than the chart's pixels across can show.
void AppendCurve(QLineSeries& series, const std::vector<double>& values, double scale, const TimeScale& time,
                 const QChart& chart)
{
    // Two pixels a column: the lowest and highest point of each pair of pixels.
    const auto columns = static_cast<std::size_t>(std::max(1.0, chart.size().width() / 2));
    QList<QPointF> points;
    for (const std::size_t g : CurvePoints(values, columns)) {
        // The index g counts from 0 and the generation from 1, hence the shift. The factor applies
        // to the values only: 100 turns a share of 0.25 into 25 percent.
        points.append(QPointF(time.Of(static_cast<double>(g + 1)), values[g] * scale));
    }
    series.append(points);
}

// A mean line with a translucent band from low to high, drawn on the chart's axes.
void AddBand(QChart& chart, QAbstractAxis* x, QAbstractAxis* y, const QString& name, QColor colour,
             const std::vector<double>& mean, const std::vector<double>& low, const std::vector<double>& high,
             double scale, const TimeScale& time)
{
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    auto* line = new QLineSeries;
    // Each curve is thinned by its own values, so the points of the three need not fall on the
    // same generations.
    AppendCurve(*upper, high, scale, time, chart);
    AppendCurve(*lower, low, scale, time, chart);
    AppendCurve(*line, mean, scale, time, chart);
    auto* band = new QAreaSeries(upper, lower);
    QColor fill = colour;
    fill.setAlpha(55);
    band->setBrush(fill);
    band->setPen(Qt::NoPen);
    Attach(chart, band, x, y);
    // Only the mean line is named, so the legend has one entry for line and band together.
    HideFromLegend(chart, band);
    line->setName(name);
    line->setPen(QPen(colour, 2));
    Attach(chart, line, x, y);
}

std::unique_ptr<QChart> StatisticsChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    const int generations = study.Info.Generations;
    // The four figures share one vertical axis, so the highest 95th percentile among them is found
    // before the axis is made. Starting at 1 keeps a height for a study in which everything is
    // zero.
    double top = 1;
    const GenerationFigure shown[] = {GenerationFigure::People, GenerationFigure::Dead, GenerationFigure::Crushed, GenerationFigure::Rescued};
    for (const GenerationFigure f : shown) {
        for (int g = 1; g <= generations; ++g) {
            top = std::max(top, study.FigureOf(picture.setting, g, f).P95);
        }
    }
    QValueAxis* x = AddTimeAxis(*chart, study);
    QValueAxis* y = AddValueAxis(*chart, Qt::AlignLeft, "Liczba ludzi", 0, top, "%d");
    for (const GenerationFigure f : shown) {
        std::vector<double> mean, low, high;
        for (int g = 1; g <= generations; ++g) {
            const FigureSummary& row = study.FigureOf(picture.setting, g, f);
            mean.push_back(row.Mean);
            low.push_back(row.P5);
            high.push_back(row.P95);
        }
        AddBand(*chart, x, y, Q(StatisticTitle(f)), StatisticColour(f), mean, low, high, 1, TimeScale(study));
    }
    return chart;
}

std::unique_ptr<QChart> EvacuationChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    // The shares come as fractions, hence the factor of 100 below. The axes are added before the
    // test for an empty curve, so a study with nothing to show still gets a framed chart, with the
    // reason in its subtitle.
    const ShareCurve curve = EvacuationCurve(study, picture.setting);
    QValueAxis* x = AddTimeAxis(*chart, study);
    QValueAxis* y = AddValueAxis(*chart, Qt::AlignLeft, "Uratowani [% ludzi na początku]", 0, 100, "%d");
    if (curve.mean.empty()) {
        AddSubtitle(*chart, study.Info.Generations == 0 ? "badanie bez pokoleń" : "na planszy nie było ludzi");
        return chart;
    }
    AddBand(*chart, x, y, "Średnio uratowani (pasmo 5.–95. centyla)", StatisticColour(GenerationFigure::Rescued), curve.mean,
            curve.p5, curve.p95, 100, TimeScale(study));
    return chart;
}

std::unique_ptr<QChart> EvacuationComparedChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    QValueAxis* x = AddTimeAxis(*chart, study);
    QValueAxis* y = AddValueAxis(*chart, Qt::AlignLeft, "Uratowani [% ludzi na początku]", 0, 100, "%d");
    for (const int s : DrawnSettings(study)) {
        const ShareCurve curve = EvacuationCurve(study, s);
        if (curve.mean.empty()) {
            continue;
        }
        auto* line = new QLineSeries;
        AppendCurve(*line, curve.mean, 100, TimeScale(study), *chart);
        line->setName(QString::number(s) + ": " + Q(SettingLabel(study, s)));
        // The colour follows the setting's number, not its place among the drawn lines, so leaving
        // out a setting without a curve does not recolour the rest. Setting 11 has the colour of
        // setting 1.
        line->setPen(QPen(SeriesColour(s - 1), 2));
        Attach(*chart, line, x, y);
    }
    // Beyond 20 lines a legend no longer fits; the colours then go round as in the table's order.
    if (study.SettingCount() > 20) {
        chart->legend()->hide();
    } else if (study.SettingCount() > 8) {
        chart->legend()->setFont(QFont(ChartFontFamily, 7));
    }
    return chart;
}

std::unique_ptr<QChart> HistogramChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    chart->legend()->hide();
    const std::span<const RunRow> runs = study.RunsOf(picture.setting);
    const std::vector<std::int64_t> values = MeasureValues(runs, picture.measure);
    const IntegerBins bins = BinWholeNumbers(values, 20);
    const bool time = picture.measure == Measure::EvacuationTime;
    // Bins of whole generations; with a scale they stand at their seconds.
    const TimeScale scale(study);
    // The factor from whole numbers to axis positions. Only the evacuation time is scaled; counts
    // of people stay as they are.
    const double at = time ? scale.Factor() : 1.0;
    const QString xTitle = !time              ? "Liczba ludzi w przebiegu"
                           : scale.Seconds() ? "Czas ostatniego ratunku [s]"
                                             : "Pokolenie ostatniego ratunku";
    // No run may have a value for this measure, for instance when nobody was rescued. Returning
    // here also keeps the search for the highest bar below from running on an empty list.
    if (bins.counts.empty()) {
        AddValueAxis(*chart, Qt::AlignBottom, xTitle, 0, 1, "%d");
        AddValueAxis(*chart, Qt::AlignLeft, "Przebiegi", 0, 1, "%d");
        AddSubtitle(*chart, "w żadnym przebiegu");
        return chart;
    }
    const auto binCount = static_cast<std::int64_t>(bins.counts.size());
    // A bar covers its whole numbers from half below the first to half above
    // the last, so a tick (at a bin's first value) stands over that value.
    const double left = (static_cast<double>(bins.first) - 0.5) * at;
    // Three bins of width 2 from 4 on hold 4-5, 6-7 and 8-9; unscaled, they reach from 3.5 to 4 +
    // 3 * 2 - 0.5 = 9.5.
    const double right = (static_cast<double>(bins.first + binCount * bins.width) - 0.5) * at;
    const std::int64_t most = *std::max_element(bins.counts.begin(), bins.counts.end());
    QValueAxis* x = AddValueAxis(*chart, Qt::AlignBottom, xTitle, left, right, at == 1.0 ? "%d" : "%g");
    if (at == 1.0) {
        // The ends lie at halves, so AddValueAxis has rounded them to nice numbers; this puts the
        // exact ones back.
        x->setRange(left, right);
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(static_cast<double>(bins.first));
        // Ticks stand a whole number of bins apart, ten at most: 20 bins of width 3 get a tick
        // every (20 + 9) / 10 = 2 bins, that is every 6.
        x->setTickInterval(static_cast<double>(bins.width * std::max<std::int64_t>(1, (binCount + 9) / 10)));
    }
    QValueAxis* y = AddValueAxis(*chart, Qt::AlignLeft, "Przebiegi", 0, static_cast<double>(most), "%d");
    // One closed outline per bin, down to zero between bins, so the bars stay apart.
    auto* outline = new QLineSeries;
    for (std::int64_t k = 0; k < binCount; ++k) {
        const double a = left + static_cast<double>(k * bins.width) * at;
        const double b = a + static_cast<double>(bins.width) * at;
        const double c = static_cast<double>(bins.counts[static_cast<std::size_t>(k)]);
        // Up the left side, across the top and down the right. The next bin starts where this one
        // ends, and with no lower line given the area is filled down to zero.
        outline->append(a, 0);
        outline->append(a, c);
        outline->append(b, c);
        outline->append(b, 0);
    }
    auto* bars = new QAreaSeries(outline);
    const QColor colour = MeasureColour(picture.measure);
    QColor fill = colour;
    fill.setAlpha(150);
    bars->setBrush(fill);
    bars->setPen(QPen(colour.darker(130), 1));
    Attach(*chart, bars, x, y);
    // Some runs gave no value, so the subtitle tells how many of them the bars stand for.
    if (values.size() != runs.size()) {
        AddSubtitle(*chart, QString("%1 z %2 przebiegów").arg(values.size()).arg(runs.size()));
    }
    return chart;
}

std::unique_ptr<QChart> ExitsChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    chart->legend()->hide();
    const std::span<const RunRow> runs = study.RunsOf(picture.setting);
    auto* set = new QBarSet("Średnio uratowani w przebiegu");
    set->setColor(StatisticColour(GenerationFigure::Rescued));
    set->setBorderColor(StatisticColour(GenerationFigure::Rescued).darker(130));
    QStringList names;
    // Keeps the axis from shrinking to nothing when no one was rescued through any exit.
    double most = 1;
    // Horizontal bars run bottom to top; the first exit goes on top.
    const std::vector<double> means = MeanExitRescues(runs, study.ExitColumns.size());
    // The test comes before the decrement, so three exits are visited as 2, 1, 0 and the unsigned
    // index never wraps. Bars and names are added in the same pass because they are matched by
    // position alone.
    for (std::size_t e = means.size(); e-- > 0;) {
        most = std::max(most, means[e]);
        *set << means[e];
        names << Q(ExitLabel(study.ExitColumns[e]));
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    series->setLabelsFormat("@value");
    // These are significant digits, not decimals: 123.456 is shown with one decimal.
    series->setLabelsPrecision(4);
    // The bars' labels, which Qt Charts writes itself, with a decimal comma
    // too (the axes here carry labels of their own, which this leaves alone).
    chart->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    chart->setLocalizeNumbers(true);
    auto* y = new QBarCategoryAxis;
    y->append(names);
    y->setLabelsFont(QFont(ChartFontFamily, 8));
    y->setTitleText("Wyjście");
    y->setTitleFont(QFont(ChartFontFamily, 9));
    chart->addAxis(y, Qt::AlignLeft);
    // A tenth more than the longest bar leaves some room at its end: a mean of 50 asks for an axis
    // up to 55.
    QValueAxis* x = AddValueAxis(*chart, Qt::AlignBottom, "Uratowani w przebiegu (średnio)", 0, most * 1.1, "%.0f");
    Attach(*chart, series, x, y);
    return chart;
}

// Draws one line per combination of the other settings, with an interval at each point. Lines and
// points are first thinned to the drawing limits; ranges, spacing and shifts are then taken from
// what is left, and the series come last.
std::unique_ptr<QChart> SweepChart(const Study& study, const Picture& picture)
{
    auto chart = NewChart(picture);
    const std::vector<SweepLine> all = SweepLines(study, picture.axis, picture.measure);
    std::vector<SweepLine> lines;
    bool thinned = false;
    // The limit on points is shared evenly among the lines that will be drawn. The inner bounds
    // keep the divisor at 1 or more when there are no lines.
    const std::size_t perLine =
        DrawnSweepPointLimit / std::max<std::size_t>(1, std::min(all.size(), DrawnSweepLineLimit));
    for (const std::size_t k : SpreadChoice(all.size(), DrawnSweepLineLimit)) {
        SweepLine line{all[k].label, {}};
        for (const std::size_t p : SpreadChoice(all[k].points.size(), perLine)) {
            line.points.push_back(all[k].points[p]);
        }
        thinned = thinned || line.points.size() < all[k].points.size();
        lines.push_back(std::move(line));
    }
    double low = 0, high = 1;
    double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
    for (const SweepLine& line : lines) {
        for (const SweepPoint& p : line.points) {
            // Points without any runs still widen the horizontal range, so a swept value with no
            // result keeps its place on the axis. Only points with runs count for the vertical
            // one.
            first = std::min(first, p.value);
            last = std::max(last, p.value);
            if (p.interval.count > 0) {
                high = std::max(high, p.interval.high);
                low = std::min(low, p.interval.low);
            }
        }
    }
    const SweepAxis& axis = study.Info.Sweeps[picture.axis];
    // The room around the points and between lines side by side, in steps
    // of the setting: 1 for a whole number, the smallest gap between two
    // swept values for a decimal one.
    double unit = 1;
    if (axis.Row->Type == SettingType::Decimal) {
        std::vector<double> values = axis.Values;
        std::sort(values.begin(), values.end());
        // A single value has no gap to measure, so its own size serves, at least 0.1. Otherwise
        // the whole span is the start from which the loop narrows down: 0.1, 0.2 and 0.5 give 0.1.
        // Equal neighbours are passed over, as a gap of zero would leave no spacing.
        unit = last > first ? last - first : std::max(std::abs(first), 0.1);
        for (std::size_t k = 1; k < values.size(); ++k) {
            if (values[k] > values[k - 1]) {
                unit = std::min(unit, values[k] - values[k - 1]);
            }
        }
    }
    // Whole values from 10 to 50 get max(0.5, 40 * 0.06) = 2.4 on each side.
    const double pad = std::max<double>(0.5 * unit, (last - first) * 0.06);
    const QString xTitle = Q(SettingTitle(*axis.Row) + " (" + SweepAxisName(axis) + ")");
    // A switch gets its two words only while the drawn values stay within 0 and 1.
    const bool onOff = axis.Row->Type == SettingType::Switch && first >= 0 && last <= 1;
    QAbstractAxis* x = onOff ? static_cast<QAbstractAxis*>(AddOnOffAxis(*chart, xTitle))
                             : AddValueAxis(*chart, Qt::AlignBottom, xTitle, first - pad, last + pad, "%g");
    const bool time = picture.measure == Measure::EvacuationTime;
    const TimeScale scale(study);
    const double factor = time ? scale.Factor() : 1.0;
    // The range was gathered in the measure's own units; it takes the same factor as the points
    // below, or the two would not match.
    low *= factor;
    high *= factor;
    QString subtitle = "średnia i 95 % przedział ufności";
    if (lines.size() < all.size()) {
        subtitle += QString("; %1 z %2 linii").arg(lines.size()).arg(all.size());
    }
    if (thinned) {
        subtitle += QString("; co któraś wartość");
    }
    AddSubtitle(*chart, subtitle);
    const QString yTitle = !time ? "Liczba ludzi" : scale.Seconds() ? "Czas ewakuacji [s]" : "Pokolenie";
    // Since low began at 0 and could only fall, the axis starts from zero even when an interval
    // reaches below it.
    QValueAxis* y = AddValueAxis(*chart, Qt::AlignLeft, yTitle, std::max(0.0, low), high, "%g");
    const double cap = pad * 0.3;
    // Lines side by side at each value, so that their intervals do not hide each other.
    const double dodge =
        lines.size() < 2 ? 0 : std::min(pad * 0.6, 0.3 * unit) / static_cast<double>(lines.size() - 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // The shifts lie evenly around the true value. Three lines with a unit of 1 and a pad of
        // 0.5 share a spread of min(0.3, 0.3), so dodge is 0.15 and the shifts are -0.15, 0 and
        // 0.15; a single line is not moved.
        const double shift = dodge * (static_cast<double>(k) - static_cast<double>(lines.size() - 1) / 2);
        // A lone line keeps the colour its measure has in the other charts; several need colours
        // that tell them apart.
        const QColor colour = lines.size() == 1 ? MeasureColour(picture.measure) : SeriesColour(static_cast<int>(k));
        auto* means = new QLineSeries;
        auto* dots = new QScatterSeries;
        for (const SweepPoint& p : lines[k].points) {
            // No runs, no mark: the mean line then joins the neighbouring points directly.
            if (p.interval.count == 0) {
                continue;
            }
            const double v = p.value + shift;
            const double mean = p.interval.mean * factor;
            const double lowest = p.interval.low * factor;
            const double highest = p.interval.high * factor;
            means->append(v, mean);
            dots->append(v, mean);
            auto* bar = new QLineSeries;  // the interval as an error bar with caps
            // Drawn in one stroke: the lower cap from left to right, back to the middle, up to the
            // top, then the upper cap.
            bar->append(v - cap, lowest);
            bar->append(v + cap, lowest);
            bar->append(v, lowest);
            bar->append(v, highest);
            bar->append(v - cap, highest);
            bar->append(v + cap, highest);
            bar->setPen(QPen(colour, 1.5));
            Attach(*chart, bar, x, y);
            // Each interval is a series of its own and would otherwise add an entry to the legend.
            HideFromLegend(*chart, bar);
        }
        means->setName(lines[k].label.empty() ? "Średnia" : Q(lines[k].label));
        means->setPen(QPen(colour, 2));
        Attach(*chart, means, x, y);
        dots->setColor(colour);
        dots->setBorderColor(colour);
        dots->setMarkerSize(7);
        Attach(*chart, dots, x, y);
        HideFromLegend(*chart, dots);
    }
    if (lines.size() == 1 && lines[0].label.empty()) {
        chart->legend()->hide();
    }
    return chart;
}

std::unique_ptr<QChart> BuildChart(const Study& study, const Picture& picture)
{
    switch (picture.kind) {
    case PictureKind::Statistics: return StatisticsChart(study, picture);
    case PictureKind::Evacuation: return EvacuationChart(study, picture);
    case PictureKind::EvacuationCompared: return EvacuationComparedChart(study, picture);
    case PictureKind::Histogram: return HistogramChart(study, picture);
    case PictureKind::Exits: return ExitsChart(study, picture);
    case PictureKind::Sweep: return SweepChart(study, picture);
    case PictureKind::Map: break;
    }
    // A map is no chart; PaintBoardMap draws it. The null result leaves the scene of ChartDrawing
    // empty.
    return nullptr;
}

}  // namespace

ChartDrawing::ChartDrawing(const Study& study, const Picture& picture) : scene_(std::make_unique<QGraphicsScene>())
{
    std::unique_ptr<QChart> chart = BuildChart(study, picture);
    const QRectF area(0, 0, picture.width, picture.height);
    scene_->setSceneRect(area);
    if (!chart) {
        return;
    }
    // The scene takes ownership in addItem, so the unique_ptr must give the chart up or it would
    // be deleted twice.
    QChart* shown = chart.release();
    scene_->addItem(shown);
    shown->setGeometry(area);
    // Lays the chart out now: the scene is never shown, so no event loop would.
    shown->layout()->activate();
}

// Defined here because destroying scene_ needs the complete QGraphicsScene.
ChartDrawing::~ChartDrawing() = default;

void ChartDrawing::Paint(QPainter& painter) const
{
    const QRectF area = scene_->sceneRect();
    // Source and target are the same rectangle, so the chart is drawn unscaled from the painter's
    // origin.
    scene_->render(&painter, area, area);
}

}  // namespace flarvik::report
