#pragma once
// The "&Analiza" menu of the main window and what it opens: the chart of
// the runs, the study of the board and the map of the last study over the
// board view. It watches the runs only while the chart is open or a map is
// shown, so a window where the menu is never used runs as it always did.

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

#include "engine/RunObserver.h"
#include "study/StudyRecord.h"
#include "ui/WindowHandle.h"

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QRect;
class RunWatchers;
class TForm1;

namespace flarvik::analysis {

class BoardMapOverlay;
class ChartWindow;
class StudyDialog;
class SearchDialog;
enum class MapKind;

class AnalysisMenu final : public QObject, private RunObserver {
public:
    // Adds the menu to the window's menu bar area and hooks it to the window.
    explicit AnalysisMenu(TForm1& form);
    ~AnalysisMenu() override;

    // The menu of the window `form`.
    static AnalysisMenu* Of(const TForm1& form);

    QMenu* Menu() const { return menu_; }
    QAction* ChartAction() const { return chart_; }
    QAction* StudyAction() const { return study_; }
    QAction* SearchAction() const { return search_; }
    // The bar in the window's menu bar corner that holds this menu; other
    // menus of additions go beside it.
    QMenuBar* CornerBar() const { return bar_; }

    // The chart window and the study dialog, made on first use.
    ChartWindow& Chart();
    void OpenChart();
    StudyDialog& Study();
    void OpenStudy();
    // "Szukaj ulepszeń planu...", made on first use.
    SearchDialog& Search();
    void OpenSearch();

    // Large fonts in the chart window, for a presentation.
    void SetLargeFonts(bool on);

    // The map over the board view: MapKind::None for "Bez mapy".
    QAction* MapAction(MapKind kind) const;
    void ShowMap(MapKind kind);
    MapKind MapShown() const;
    const BoardMapOverlay& Map() const { return *map_; }

    // Told when the chart window's slider shows a generation of the last
    // run in the board view, and with -1 when the board as it stands comes back.
    std::function<void(std::int32_t)> GenerationShown;

    // The chart window's and the study dialog's titles name the movement
    // model of the window's runs; called when it changes.
    void ShowMovementModel();

private:
    void BuildMapMenu();
    void WatchRunsIfNeeded();
    void StudyCompleted(std::shared_ptr<const flarvik::Study> study);

    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed) override;
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                           const Settings& settings) override;
    void RunEnded(std::int32_t generations) override;
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}

    TForm1& form_;  // for the movement model only: the windows get the handle
    WindowHandle window_;
    RunWatchers& watchers_;
    QMenuBar* bar_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* chart_ = nullptr;
    QAction* study_ = nullptr;
    QAction* search_ = nullptr;
    QMenu* mapMenu_ = nullptr;
    QAction* mapActions_[4] = {};  // by MapKind
    ChartWindow* chartWindow_ = nullptr;
    StudyDialog* studyDialog_ = nullptr;
    SearchDialog* searchDialog_ = nullptr;
    std::shared_ptr<const flarvik::Study> lastStudy_;
    bool largeFonts_ = false;
    std::unique_ptr<BoardMapOverlay> map_;
};

}  // namespace flarvik::analysis
