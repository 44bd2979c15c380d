#include "ui/analysis/ChartWindow.h"

#include <cmath>

#include <QApplication>
#include <QCategoryAxis>
#include <QSignalBlocker>
#include <QSlider>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include "files/BoardFile.h"
#include "platform/Conversions.h"
#include "platform/Exceptions.h"
#include "report/ChartColors.h"
#include "ui/AppMessageBox.h"
#include "ui/LastRun.h"
#include "report/ReportPlan.h"
#include "ui/analysis/RunSpeed.h"

namespace flarvik::analysis {

namespace {

// How often the chart takes in the generations counted meanwhile: each
// time it is drawn anew, which costs a run a few milliseconds.
constexpr int RefreshMs = 400;

// The position is the curve number k used throughout: Value, series_ and curves_ must keep the
// same order, or a curve gets the name and colour of another figure.
constexpr GenerationFigure Charted[4] = {GenerationFigure::People, GenerationFigure::Dead, GenerationFigure::Crushed,
                                       GenerationFigure::Rescued};

std::int32_t Value(const Totals& t, int k)
{
    switch (k) {
    case 0: return t.People;
    case 1: return t.Dead;
    case 2: return t.Crushed;
    default: return t.Rescued;
    }
}

// Text that is no whole number, or one too large for an int, counts as 0.
std::int32_t FieldValue(const WindowHandle& window, RunField field)
{
    bool ok = false;
    const int value = window.FieldText(field).toInt(&ok);
    return ok ? value : 0;
}

// The generations asked for, read as the run has read them already.
std::int32_t PlannedGenerations(const WindowHandle& window)
{
    // A text that StrToInt rejects gives 0, so the exception does not break into the recording of
    // a run.
    try {
        return StrToInt(window.FieldText(RunField::Generations).toStdString());
    } catch (const Exception&) {
        return 0;
    }
}

// 1 -> 2 -> 5 -> 10 -> 20 ...
double RoundStepFactor(double step)
{
    // Splits the step into a power of ten and a leading digit: 20 gives 10 and 2, so the factor
    // 2.5 leads on to 50. The 1e-9 keeps a logarithm just under a whole number from being floored
    // to the power below.
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double digit = step / power;
    return digit < 1.5 ? 2.0 : digit < 3 ? 2.5 : 2.0;
}

// An axis from 0 past `highest` with ticks at whole, round steps (1, 2 or
// 5 times a power of ten), about five of them.
void SetWholeRange(QValueAxis& axis, double highest)
{
    // For a highest value of 30 a fifth is 6, so the step climbs 1, 2, 5, 10; the top is 31.2
    // rounded up to a multiple of 10, which is 40. Counting at least 5 makes small charts step in
    // ones.
    const double wanted = std::max(highest, 5.0) / 5.0;
    double step = 1;
    while (step < wanted)
        step *= RoundStepFactor(step);
    // A little room above the highest point, so no curve runs along the frame.
    const double top = std::max(step, std::ceil(std::max(highest, 1.0) * 1.04 / step) * step);
    // Dynamic ticks stand at multiples of the interval from the anchor, so they stay on whole
    // numbers whatever the top is.
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(step);
    axis.setRange(0, top);
}

// The board file and the repeat command both take the path as the bytes the file system uses, so
// both go through here.
std::string LocalName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// A window of its own that is still a child of the main window, which deletes it. BuildChart has
// to come first, as BuildControls lays out the view_ it makes.
ChartWindow::ChartWindow(const WindowHandle& window) : QWidget(&window.Window, Qt::Window), window_(window)
{
    setWindowTitle(QStringLiteral("Wykres przebiegu"));
    // Closing only hides the window, so pointers kept to it stay valid and it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildChart();
    BuildControls();
    timer_ = new QTimer(this);
    timer_->setInterval(RefreshMs);
    connect(timer_, &QTimer::timeout, this, &ChartWindow::Flush);
    timer_->start();
    resize(760, 560);
    // No run is recorded yet, so this puts in the text for that case and turns the start board
    // button off.
    ShowLastRun();
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::BuildChart()
{
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Statystyki po kolejnych pokoleniach"));
    axisX_ = new QValueAxis;
    axisX_->setTitleText(QStringLiteral("pokolenie"));
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisY_ = new QValueAxis;
    axisY_->setTitleText(QStringLiteral("liczba ludzi"));
    axisY_->setLabelFormat(QStringLiteral("%d"));
    marks_ = new QCategoryAxis;
    // Each category is the start of one run, so its label belongs at the mark itself and not
    // midway between two marks.
    marks_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    marks_->setGridLinePen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
    marks_->setTitleText(QStringLiteral("start przebiegu (ziarno)"));
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    chart_->addAxis(marks_, Qt::AlignTop);
    for (int k = 0; k < 4; ++k) {
        series_[k] = new QLineSeries;
        series_[k]->setName(QString::fromStdString(report::StatisticTitle(Charted[k])));
        series_[k]->setPen(QPen(report::StatisticColour(Charted[k]), 2));
        // Added before its axes are attached: attachAxis works only when the series and the axis
        // already belong to the chart.
        chart_->addSeries(series_[k]);
        series_[k]->attachAxis(axisX_);
        series_[k]->attachAxis(axisY_);
    }
    // The run marks' axis needs a series of its own to keep its range.
    marksCarrier_ = new QLineSeries;
    chart_->addSeries(marksCarrier_);
    marksCarrier_->attachAxis(marks_);
    marksCarrier_->attachAxis(axisY_);
    // It stands for no figure, so it is kept out of the legend.
    chart_->legend()->markers(marksCarrier_).first()->setVisible(false);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    view_ = new QChartView(chart_);
    // Drawn plain on screen, which is several times cheaper during a run;
    // smooth only in the saved pictures.
    view_->setRenderHint(QPainter::Antialiasing, false);
    view_->setMinimumSize(480, 300);
}

void ChartWindow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);

    auto* grid = new QGridLayout;
    seed_ = new QLabel;
    seed_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(seed_, 0, 0, 1, 2);
    saveBoard_ = new QPushButton(QStringLiteral("Zapisz planszę &startową..."));
    grid->addWidget(saveBoard_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Powtórzenie przebiegu:")), 1, 0);
    command_ = new QLineEdit;
    command_->setReadOnly(true);
    grid->addWidget(command_, 1, 1, 1, 2);
    note_ = new QLabel;
    note_->setWordWrap(true);
    grid->addWidget(note_, 2, 0, 1, 3);
    auto* sliderLabel = new QLabel(QStringLiteral("Pokolenie &przebiegu:"));
    grid->addWidget(sliderLabel, 3, 0);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setFocusPolicy(Qt::StrongFocus);
    sliderLabel->setBuddy(slider_);
    grid->addWidget(slider_, 3, 1);
    sliderNote_ = new QLabel;
    sliderNote_->setWordWrap(true);
    grid->addWidget(sliderNote_, 3, 2);
    slider_->installEventFilter(this);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (slider_->hasFocus() || slider_->isSliderDown())
            ShowGeneration(value);
    });
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("&Tempo przebiegu:")));
    speed_ = new QComboBox;
    for (const RunSpeed& s : RunSpeeds)
        speed_->addItem(QString::fromStdString(RunSpeedCaption(s)));
    static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(speed_);
    // The control shows the pause the run has now, so it opens at the
    // window's own pause unless it was set here before.
    for (std::size_t k = 0; k < RunSpeeds.size(); ++k)
        if (RunSpeeds[k].Plan == window_.Run.Pause())
            speed_->setCurrentIndex(static_cast<int>(k));
    row->addWidget(speed_);
    row->addStretch(1);
    auto* chartButton = new QPushButton(QStringLiteral("Zapisz &wykres..."));
    auto* csvButton = new QPushButton(QStringLiteral("Zapisz &liczby (CSV)..."));
    row->addWidget(chartButton);
    row->addWidget(csvButton);
    layout->addLayout(row);

    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(RunSpeeds.size()))
            window_.Run.SetPause(RunSpeeds[static_cast<std::size_t>(index)].Plan);
    });
    connect(saveBoard_, &QPushButton::clicked, this, &ChartWindow::AskSaveStartBoard);
    connect(chartButton, &QPushButton::clicked, this, &ChartWindow::AskSaveChart);
    connect(csvButton, &QPushButton::clicked, this, &ChartWindow::AskSaveFigures);
}

void ChartWindow::RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                             std::uint32_t seed)
{
    ShowGeneration(-1);
    replay_.Forget();
    exact_ = -1;
    const Totals atStart{FieldValue(window_, RunField::People), FieldValue(window_, RunField::Dead),
                         FieldValue(window_, RunField::Crushed), FieldValue(window_, RunField::Rescued)};
    record_.RunStarted(cells, settings, movement, seed, atStart, PlannedGenerations(window_));
    UpdateSlider();
}

void ChartWindow::GenerationCounted(std::int32_t, const Totals& totals, const Settings& settings)
{
    // Nothing is drawn here: the next Flush picks the point up, so a fast run does not pay for a
    // redraw at each generation.
    record_.GenerationCounted(totals, settings);
}

void ChartWindow::RunEnded()
{
    record_.RunEnded();
    UpdateSlider();
    Flush();
    // The command names the generations the run went through.
    ShowLastRun();
}

void ChartWindow::Clear(bool statisticsZeroed)
{
    ShowGeneration(-1);
    replay_.Forget();
    exact_ = -1;
    // "Zeruj statystyki" may be told before the fields are zeroed.
    const Totals now = statisticsZeroed ? Totals{FieldValue(window_, RunField::People), 0, 0, 0}
                                        : Totals{FieldValue(window_, RunField::People), FieldValue(window_, RunField::Dead),
                                                 FieldValue(window_, RunField::Crushed),
                                                 FieldValue(window_, RunField::Rescued)};
    record_.Clear(now);
    for (QLineSeries* s : series_)
        s->clear();
    for (ChartPoints& c : curves_)
        c.Clear();
    for (const QString& label : marks_->categoriesLabels())
        marks_->remove(label);
    takenPoints_ = 0;
    shownPoints_ = 0;
    shownRuns_ = 0;
    highest_ = 0;
    Flush();
    ShowLastRun();
    UpdateSlider();
}

void ChartWindow::Flush()
{
    const auto& points = record_.Points();
    const auto& runs = record_.Runs();
    const bool newRun = runs.size() != shownRuns_;
    if (points.size() == shownPoints_ && !newRun && shownPoints_ != 0)
        return;
    // The new points go into the bounded curves, which then replace the
    // series whole: a refresh costs what the bound allows, not the run's length.
    for (std::size_t g = takenPoints_; g < points.size(); ++g)
        for (int k = 0; k < 4; ++k) {
            const double v = Value(points[g], k);
            highest_ = std::max(highest_, v);
            curves_[k].Append(v);
        }
    if (newRun)
        UpdateTimeAxis();
    if (points.size() != takenPoints_) {
        takenPoints_ = points.size();
        for (int k = 0; k < 4; ++k) {
            QList<QPointF> shown = curves_[k].Points();
            for (QPointF& p : shown)
                p.setX(p.x() * xScale_);
            series_[k]->replace(shown);
        }
    }
    for (std::size_t r = shownRuns_; r < runs.size(); ++r) {
        const double at = static_cast<double>(runs[r].FirstPoint) * xScale_;
        // A run without generations shares its place with the next one;
        // the axis keeps one mark per place.
        if (!marks_->categoriesLabels().isEmpty() && marks_->endValue(marks_->categoriesLabels().last()) >= at)
            marks_->remove(marks_->categoriesLabels().last());
        marks_->append(QStringLiteral("%1: %2").arg(r + 1).arg(runs[r].Seed), at);
    }
    shownPoints_ = points.size();
    shownRuns_ = runs.size();
    // The ranges change only when a point passes them, so the chart is not
    // laid out anew at every refresh.
    const double right = static_cast<double>(points.size()) * xScale_;
    if (right > axisX_->max() || shownPoints_ == 0) {
        SetWholeRange(*axisX_, std::max(10.0 * xScale_, right * 1.25));
        marks_->setStartValue(-1);
        marks_->setRange(axisX_->min(), axisX_->max());
    }
    if (highest_ > axisY_->max() || shownPoints_ == 0)
        SetWholeRange(*axisY_, highest_);
    if (marks_->isTitleVisible() != !runs.empty())
        marks_->setTitleVisible(!runs.empty());
    if (newRun)
        ShowLastRun();
    // The speed may have been chosen in the view menu meanwhile.
    for (std::size_t k = 0; k < RunSpeeds.size(); ++k)
        if (RunSpeeds[k].Plan == window_.Run.Pause() && speed_->currentIndex() != static_cast<int>(k)) {
            const QSignalBlocker quiet(speed_);
            speed_->setCurrentIndex(static_cast<int>(k));
        }
}

// The axis counts seconds when every recorded run has the same scale (the
// extended model's step time), else generations; a change draws it anew.
void ChartWindow::UpdateTimeAxis()
{
    std::optional<double> common;
    bool same = true;
    for (const RecordedRun& run : record_.Runs()) {
        const std::optional<double> step = StepTimeOf(run.Movement);
        if (!step || (common && *common != *step))
            same = false;
        common = step;
    }
    const double scale = same && common ? *common : 1.0;
    if (scale == xScale_)
        return;
    xScale_ = scale;
    axisX_->setTitleText(xScale_ != 1.0 ? QStringLiteral("czas [s]") : QStringLiteral("pokolenie"));
    // Every point and mark again, at the new scale.
    takenPoints_ = static_cast<std::size_t>(-1);
    for (const QString& label : marks_->categoriesLabels())
        marks_->remove(label);
    shownRuns_ = 0;
    axisX_->setRange(0, 0);
}

bool ChartWindow::RecordHasLastRun() const
{
    // The chart records every run while it is open, and starts afresh when it
    // opens: a record with runs ends with the window's last run.
    return !record_.Runs().empty();
}

RecordedRun ChartWindow::LastRunShown() const
{
    if (RecordHasLastRun())
        return record_.Runs().back();
    const LastRun& last = window_.Last;
    RecordedRun run;
    run.Seed = last.Seed();
    run.FirstPoint = record_.Points().size();
    run.FirstGeneration = last.Generations() + 1;
    bool ok = false;
    run.Planned = last.Planned().toInt(&ok);
    run.Ended = last.Ended();
    run.AtStart = last.AtStart();
    run.SettingsAtStart = last.StartSettings();
    run.Movement = last.Movement();
    run.BurnedAtStart = last.BurnedAtStart();
    run.ZeroedDuring = true;  // none of its generations are in the record
    return run;
}

void ChartWindow::ShowLastRun()
{
    const LastRun& last = window_.Last;
    saveBoard_->setEnabled(last.Known());
    if (!last.Known()) {
        seed_->setText(QStringLiteral("Ziarno ostatniego przebiegu: (jeszcze nie było przebiegu)"));
        command_->clear();
        note_->clear();
        return;
    }
    const RecordedRun run = LastRunShown();
    seed_->setText(QStringLiteral("Ziarno ostatniego przebiegu: %1").arg(run.Seed));
    // Only a file saved for this very run holds its start.
    const bool saved = boardFileRun_ == last.Number();
    const QString file = saved ? boardFile_ : QStringLiteral("plansza.txt");
    command_->setText(QString::fromStdString(RepeatCommand(run, LocalName(file))));
    command_->setCursorPosition(0);
    QStringList notes;
    notes << (saved ? QStringLiteral("Polecenie powtarza przebieg z planszy zapisanej przyciskiem obok, licząc statystyki od zera.")
                    : QStringLiteral("Polecenie powtarza przebieg z planszy startowej, gdy zapisze się ją przyciskiem obok "
                                     "jako plansza.txt; statystyki liczy od zera."));
    if (!RecordHasLastRun())
        notes << QStringLiteral("Przebieg odbył się, zanim otwarto wykres (albo wyzerowano statystyki): wykres i "
                                "liczby go nie pokazują, plansza startowa i polecenie są jego.");
    else if (run.ZeroedDuring)
        notes << QStringLiteral("Wykres i liczby pokazują ten przebieg od chwili otwarcia wykresu albo wyzerowania "
                                "statystyk w jego trakcie.");
    if (run.BurnedAtStart)
        notes << QStringLiteral("Uwaga: na starcie byli już poparzeni ludzie, a plik planszy nie przechowuje "
                                "poparzeń, więc powtórzenie nie będzie dokładne.");
    if (run.FireChanged)
        notes << QStringLiteral("Uwaga: parametry ognia zmieniono w czasie przebiegu, więc powtórzenie nie będzie dokładne.");
    note_->setText(notes.join(QLatin1Char(' ')));
}

// Over every generation of the window's last run once it has ended, seen
// by the chart or not: it is simulated again from its start.
void ChartWindow::UpdateSlider()
{
    const LastRun& last = window_.Last;
    slider_->setEnabled(last.Ended());
    if (!last.Ended()) {
        sliderNote_->clear();
        return;
    }
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, last.Generations());
    slider_->setValue(last.Generations());
    sliderNote_->setText(QStringLiteral("przesuń, by obejrzeć dowolne pokolenie"));
}

void ChartWindow::ShowGeneration(std::int32_t generation)
{
    const LastRun& last = window_.Last;
    if (generation < 0 || !last.Ended()) {
        if (showing_) {
            if (window_.ShowCells)
                window_.ShowCells(nullptr);
            if (OnGenerationShown)
                OnGenerationShown(-1);
        }
        showing_ = false;
        return;
    }
    if (exact_ < 0) {
        const RecordedRun* recorded = RecordHasLastRun() ? &record_.Runs().back() : nullptr;
        exact_ = replay_.Exact(last, recorded, record_.Points()) ? 1 : 0;
    }
    generation = std::min(generation, last.Generations());
    const CellGrid& cells = replay_.At(last, generation);
    QString note = QStringLiteral("pokolenie %1 z %2").arg(generation).arg(last.Generations());
    if (const std::optional<double> step = last.StepTime())
        note += QStringLiteral(" (%1 s)").arg(QLocale(QLocale::Polish, QLocale::Poland).toString(generation * *step, 'f', 1));
    if (exact_ == 0)
        note += QStringLiteral(" (przebieg bez zmian planszy i ustawień wprowadzonych w jego trakcie)");
    sliderNote_->setText(note);
    showing_ = true;
    if (window_.ShowCells)
        window_.ShowCells(&cells);
    if (OnGenerationShown)
        OnGenerationShown(generation);
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the slider brings the board as it stands back.
    if (watched == slider_ && event->type() == QEvent::FocusOut)
        ShowGeneration(-1);
    if (watched == slider_ && event->type() == QEvent::FocusIn && slider_->isEnabled())
        ShowGeneration(slider_->value());
    // The event is passed on in either case, so the slider still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

// The class reads the chart: its letters double and its legend takes the
// glossary's short words, so that at the window's own size the ticks and
// the names stay whole. The controls below it, for the teacher, keep their
// size.
void ChartWindow::SetLargeFonts(bool on)
{
    const double scale = on ? 2.0 : 1.0;
    QFont base = QApplication::font();
    base.setPointSizeF(QApplication::font().pointSizeF() * scale);
    QFont title = base;
    title.setBold(true);
    chart_->setTitleFont(title);
    chart_->legend()->setFont(base);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(axisX_), static_cast<QAbstractAxis*>(axisY_),
                                static_cast<QAbstractAxis*>(marks_)}) {
        axis->setLabelsFont(base);
        axis->setTitleFont(base);
    }
    static const char* const ShortNames[4] = {"Na planszy", "Zmarli w pożarze", "Zmiażdżeni", "Uratowani"};
    for (int k = 0; k < 4; ++k)
        series_[k]->setName(on ? QString::fromUtf8(ShortNames[k])
                               : QString::fromStdString(report::StatisticTitle(Charted[k])));
    // Two axes along the bottom and the top leave Qt Charts too little room
    // for large letters (its ticks shrink to "..."): the runs' starts, the
    // top one, are left to the seed below the chart meanwhile.
    marks_->setVisible(!on);
    axisX_->setTruncateLabels(!on);
    chart_->layout()->invalidate();
}

bool ChartWindow::SaveChart(const QString& path)
{
    // Points recorded since the last timer tick belong in the picture too.
    Flush();
    const QSize size = view_->size();
    // The ending decides the format: .svg in upper or lower case gives a vector drawing, any other
    // name a PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        view_->render(&painter);
        return painter.end();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view_->render(&painter);
    }
    return image.save(path, "PNG");
}

bool ChartWindow::SaveFigures(const QString& path)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
    // leaves an older file as it was. commit also returns false after a write error, so it answers
    // for the write before it as well.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string csv = FiguresCsv(record_);
    file.write(csv.data(), static_cast<qint64>(csv.size()));
    return file.commit();
}

bool ChartWindow::SaveStartBoard(const QString& path)
{
    const LastRun& last = window_.Last;
    if (!last.Known())
        return false;
    const Settings& s = last.StartSettings();
    try {
        SaveBoardFile(LocalName(path), last.StartCells(), s.SpanCols, s.SpanRows);
    } catch (const Exception&) {
        return false;
    }
    boardFile_ = path;
    boardFileRun_ = last.Number();
    ShowLastRun();
    return true;
}

namespace {

void CannotWrite(QWidget* parent, const QString& path)
{
    AppMessageBox(QStringLiteral("Nie można zapisać pliku %1").arg(path), QStringLiteral("Wykres przebiegu"), MB_OK, parent);
}

}  // namespace

void ChartWindow::AskSaveChart()
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz wykres"), QString(),
                                                      QStringLiteral("Obraz PNG (*.png);;Rysunek SVG (*.svg)"), &filter);
    if (path.isEmpty())
        return;
    // A name without a dot gets the ending of the chosen filter, because SaveChart goes by the
    // ending.
    QString target = path;
    if (!target.contains(QLatin1Char('.')))
        target += filter.contains(QStringLiteral("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!SaveChart(target))
        CannotWrite(this, target);
}

void ChartWindow::AskSaveFigures()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz liczby"), QString(),
                                                      QStringLiteral("Plik CSV (*.csv)"));
    // An empty path means the dialog was cancelled, which calls for no message.
    if (!path.isEmpty() && !SaveFigures(path))
        CannotWrite(this, path);
}

void ChartWindow::AskSaveStartBoard()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz planszę startową"), QString(),
                                                      QStringLiteral("Plansza (*.txt);;Wszystkie pliki (*)"));
    // What is saved is the board the last run started from, not the board as it stands now.
    if (!path.isEmpty() && !SaveStartBoard(path))
        CannotWrite(this, path);
}

}  // namespace flarvik::analysis
