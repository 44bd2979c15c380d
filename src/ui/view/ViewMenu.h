#pragma once
// The "&Widok" menu beside "Analiza" and what it does to the window's view
// of a run: zoom of the board, pause and single step, the run's speed,
// traces of the casualties, a counter of the generation shown, a replay of
// the last run from its start board and seed, and a presentation mode. It
// watches the runs only from the first use of the menu, so a window where
// it is never used runs as it always did.

#include <cstdint>
#include <memory>

#include <QObject>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunObserver.h"
#include "ui/WindowHandle.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class RunWatchers;
class TForm1;

namespace flarvik::view {

class BoardZoom;
class RunPause;
class RunTraces;

class ViewMenu final : public QObject, private RunObserver {
public:
    explicit ViewMenu(TForm1& form);
    ~ViewMenu() override;

    static ViewMenu* Of(const TForm1& form);

    QMenu* Menu() const { return menu_; }
    BoardZoom& Zoom() { return *zoom_; }
    RunPause& Pause() { return *pause_; }
    RunTraces& Traces() { return *traces_; }

    QAction* ZoomInAction() const { return zoomIn_; }
    QAction* ZoomOutAction() const { return zoomOut_; }
    QAction* ZoomResetAction() const { return zoomReset_; }
    QAction* FitAction() const { return fit_; }
    QAction* PauseAction() const { return pauseAction_; }
    QAction* StepAction() const { return step_; }
    QAction* TracesAction() const { return tracesAction_; }
    QAction* CounterAction() const { return counter_; }
    QAction* ReplayAction() const { return replay_; }
    QAction* PresentationAction() const { return presentation_; }
    QAction* VideoAction() const { return video_; }
    QLabel* CounterLabel() const { return counterLabel_; }

    // Runs the last run again from its start board, settings, movement
    // model, statistics and seed; false (with a message) when there is none
    // or the board's size changed, and during a run.
    bool Replay();
    bool HasRun() const;

    // Writes generations `from` to `to` (-1: the last) of the last run as a
    // video at the view's cell size and colours, a frame every `every`
    // generations; false with `error` set when it cannot.
    bool SaveVideo(const QString& path, std::int32_t from, std::int32_t to, std::int32_t every, QString& error);

    // From here on the menu sees the runs.
    void BeginWatching();

private:
    void BuildMenu();
    void ShowCounter();
    QString CounterText() const;
    // The chart window's slider shows generation `generation` of the last
    // run in the board view (-1: the board as it stands): the counter and
    // the traces follow it.
    void ShowGeneration(std::int32_t generation);
    void SetPresentation(bool on);
    void AskSaveVideo();
    void UpdateActions();

    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed) override;
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                           const Settings& settings) override;
    void RunEnded(std::int32_t generations) override;
    void PersonCrushed(int col, int row) override;
    void PersonDied(int col, int row) override;
    void PersonRescued(int col, int row) override;

    TForm1& form_;
    WindowHandle window_;
    RunWatchers& watchers_;
    QMenu* menu_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* zoomReset_ = nullptr;
    QAction* fit_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* step_ = nullptr;
    QActionGroup* speeds_ = nullptr;
    QAction* tracesAction_ = nullptr;
    QAction* counter_ = nullptr;
    QAction* replay_ = nullptr;
    QAction* presentation_ = nullptr;
    QAction* video_ = nullptr;
    QLabel* counterLabel_ = nullptr;
    BoardZoom* zoom_ = nullptr;
    RunPause* pause_ = nullptr;
    std::unique_ptr<RunTraces> traces_;

    std::int32_t sliderShows_ = -1;  // the generation the chart's slider shows; -1: none
    // The view as it was before the presentation, given back after it.
    bool fitBefore_ = false;
    int cellBefore_ = 0;
};

}  // namespace flarvik::view
