#pragma once
// "Wykres przebiegu": a window beside the main one with the four statistics
// over the generations of the runs since it opened (or since "Zeruj
// statystyki"), each run's start marked with its seed. Below the chart: the
// seed of the last run, saving the board as it stood at that run's START,
// the flarvik-batch command that repeats the run, saving the chart and the
// figures, and the speed of the runs.
//
// The run only hands it numbers; the chart takes them in on a timer a few
// times a second, so a run goes on at its own pace. Each curve keeps a
// bounded number of points however long the runs go.

#include <functional>

#include <QWidget>

#include "ui/analysis/ChartPoints.h"
#include "ui/analysis/RunRecord.h"
#include "ui/analysis/RunReplay.h"
#include "ui/WindowHandle.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QSlider;
class QTimer;
class QValueAxis;

namespace flarvik::analysis {

class ChartWindow final : public QWidget {
public:
    explicit ChartWindow(const WindowHandle& window);
    ~ChartWindow() override;

    // From the run, through the analysis menu's observer.
    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed);
    void GenerationCounted(std::int32_t generation, const Totals& totals, const Settings& settings);
    void RunEnded();

    // Fonts of twice the size in the chart, or the usual ones.
    void SetLargeFonts(bool on);

    // Forgets every run: the window opens, or the statistics are zeroed.
    void Clear(bool statisticsZeroed = false);
    // Brings the chart up to date at once (the timer does it otherwise).
    void Flush();

    // The files the buttons write, without asking for a name. Each returns
    // false when the file could not be written.
    bool SaveChart(const QString& path);  // .svg as SVG, anything else as PNG
    bool SaveFigures(const QString& path);
    bool SaveStartBoard(const QString& path);

    const RunRecord& Record() const { return record_; }
    QChartView* ChartView() const { return view_; }
    QComboBox* SpeedBox() const { return speed_; }
    QLineEdit* CommandField() const { return command_; }
    QLabel* SeedLabel() const { return seed_; }
    QLabel* NoteLabel() const { return note_; }
    // The slider over the generations of the last run: while it has the
    // keyboard focus the board view shows the generation it points at.
    QSlider* GenerationSlider() const { return slider_; }
    QLabel* SliderLabel() const { return sliderNote_; }
    // Shows generation `generation` of the last run in the board view, as
    // the slider does; -1: the board as it stands.
    void ShowGeneration(std::int32_t generation);

    // The points each curve keeps, at most ChartPoints' bound.
    const ChartPoints& Curve(int k) const { return curves_[k]; }
    // Seconds per generation of the chart's time axis: the step time every
    // recorded run shares; 1 when they have no scale (the axis counts generations).
    double TimeScale() const { return xScale_; }

    // Told when the slider shows a generation in the board view (-1: the
    // board as it stands again).
    std::function<void(std::int32_t)> OnGenerationShown;

private:
    void BuildChart();
    void BuildControls();
    void ShowLastRun();
    // The last run as the section below the chart shows it: the record's,
    // or the window's when the chart has not seen it.
    RecordedRun LastRunShown() const;
    bool RecordHasLastRun() const;
    void UpdateTimeAxis();
    void AskSaveChart();
    void AskSaveFigures();
    void AskSaveStartBoard();
    void UpdateSlider();
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowHandle window_;
    RunRecord record_;
    ChartPoints curves_[4];
    std::size_t takenPoints_ = 0;  // points of the record in the curves
    std::size_t shownPoints_ = 0;
    std::size_t shownRuns_ = 0;
    double highest_ = 0;
    QString boardFile_;
    std::uint64_t boardFileRun_ = 0;  // the number (LastRun::Number) of the run it holds the start of; 0: none
    double xScale_ = 1;  // seconds per generation of the time axis; 1: generations

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries* series_[4] = {};
    QLineSeries* marksCarrier_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QCategoryAxis* marks_ = nullptr;
    QTimer* timer_ = nullptr;
    QLabel* seed_ = nullptr;
    QLabel* note_ = nullptr;
    QLineEdit* command_ = nullptr;
    QPushButton* saveBoard_ = nullptr;
    QComboBox* speed_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* sliderNote_ = nullptr;
    RunReplay replay_;
    int exact_ = -1;  // whether the replay is the run: -1 not known yet
    bool showing_ = false;
};

}  // namespace flarvik::analysis
