#include "ui/analysis/AnalysisMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <array>

#include <QLineEdit>

#include "engine/RunController.h"
#include "ui/AppMessageBox.h"
#include "ui/RunWatchers.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/analysis/BoardMapOverlay.h"
#include "ui/analysis/ChartWindow.h"
#include "ui/analysis/SearchDialog.h"
#include "ui/analysis/StudyDialog.h"
#include "ui/editor/EditorMenu.h"
#include "ui/movement/MovementMenu.h"

namespace flarvik::analysis {

namespace {

// Calls back on the events of one kind of a watched object; when `seen`
// returns true the event goes no further.
class EventWatch final : public QObject {
public:
    EventWatch(QObject* parent, std::initializer_list<QEvent::Type> types, std::function<bool()> seen)
        : QObject(parent), types_(types), seen_(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (std::find(types_.begin(), types_.end(), event->type()) != types_.end() && seen_())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QEvent::Type> types_;
    std::function<bool()> seen_;
};

// A window's title, with the movement model named when it is not the classic one.
QString TitleWithModel(const QString& title, const TForm1& form)
{
    const MovementModel& model = *movement::WindowMovement(form).Model;
    return model.Named ? title + QStringLiteral(" (model ruchu %1)").arg(QString::fromUtf8(model.Label)) : title;
}

}  // namespace

AnalysisMenu::AnalysisMenu(TForm1& form)
    : QObject(&form), form_(form), window_(HandleOf(form)), watchers_(RunWatchers::Of(form)),
      map_(std::make_unique<BoardMapOverlay>(*form.StringGrid1))
{
    setObjectName(QStringLiteral("AnalysisMenu"));
    // The menu bar of the window keeps exactly its own three entries; the
    // analysis menu sits in a bar of its own in the bar's corner, after
    // "O programie", with its mnemonic Alt+A free of the others.
    bar_ = new QMenuBar(form.menuBar());
    bar_->setObjectName(QStringLiteral("AnalysisMenuBar"));
    menu_ = bar_->addMenu(QStringLiteral("&Analiza"));
    chart_ = menu_->addAction(QStringLiteral("&Wykres przebiegu"));
    study_ = menu_->addAction(QStringLiteral("&Badanie planszy..."));
    search_ = menu_->addAction(QStringLiteral("&Szukaj ulepszeń planu..."));
    mapMenu_ = menu_->addMenu(QStringLiteral("&Mapa"));
    BuildMapMenu();
    form.menuBar()->setCornerWidget(bar_, Qt::TopRightCorner);

    connect(chart_, &QAction::triggered, this, &AnalysisMenu::OpenChart);
    connect(study_, &QAction::triggered, this, &AnalysisMenu::OpenStudy);
    connect(search_, &QAction::triggered, this, &AnalysisMenu::OpenSearch);
    // "Zeruj statystyki" starts the chart afresh.
    connect(form.Button1, &QPushButton::clicked, this, [this] {
        if (chartWindow_ != nullptr)
            chartWindow_->Clear(true);
    });
    // Changing the board turns the map off, so it never shows a stale
    // picture. A press on the board while a map is shown only takes the map
    // away: the board under it is not edited.
    const auto mapOff = [this] {
        if (MapShown() == MapKind::None)
            return false;
        ShowMap(MapKind::None);
        return true;
    };
    form.StringGrid1->viewport()->installEventFilter(
        new EventWatch(this, {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}, mapOff));
    for (QAction* changesBoard : {form.Nowaplansza1, form.Wczytajplansz1, form.Rozmiarplanszy1})
        connect(changesBoard, &QAction::triggered, this, mapOff);
}

// The window deletes the menu first thing in its destructor, while its run
// controller is still there to be unhooked from.
AnalysisMenu::~AnalysisMenu()
{
    watchers_.Watch(this, false);
}

AnalysisMenu* AnalysisMenu::Of(const TForm1& form)
{
    return form.findChild<AnalysisMenu*>(QStringLiteral("AnalysisMenu"), Qt::FindDirectChildrenOnly);
}

void AnalysisMenu::BuildMapMenu()
{
    auto* group = new QActionGroup(this);
    const std::pair<MapKind, const char*> items[] = {{MapKind::Deaths, "&Zgony"},
                                                     {MapKind::Crushings, "Z&miażdżenia"},
                                                     {MapKind::Occupancy, "&Obecność ludzi"},
                                                     {MapKind::None, "&Bez mapy"}};
    for (const auto& [kind, text] : items) {
        QAction* action = mapMenu_->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        action->setEnabled(kind == MapKind::None);
        group->addAction(action);
        mapActions_[static_cast<int>(kind)] = action;
        connect(action, &QAction::triggered, this, [this, kind = kind] { ShowMap(kind); });
    }
    mapActions_[static_cast<int>(MapKind::None)]->setChecked(true);
    mapMenu_->setToolTipsVisible(true);
    mapMenu_->setToolTip(QStringLiteral("Mapy pokazują wyniki ostatniego badania planszy."));
}

QAction* AnalysisMenu::MapAction(MapKind kind) const
{
    return mapActions_[static_cast<int>(kind)];
}

MapKind AnalysisMenu::MapShown() const
{
    return map_->Shown();
}

void AnalysisMenu::ShowMap(MapKind kind)
{
    if (kind != MapKind::None &&
        (lastStudy_ == nullptr || lastStudy_->Info.Cols != window_.View.ColCount() ||
         lastStudy_->Info.Rows != window_.View.RowCount())) {
        AppMessageBox(QStringLiteral("Plansza ma inny rozmiar niż plansza ostatniego badania."),
                      QStringLiteral("Mapa"), MB_OK, &window_.Window);
        kind = MapKind::None;
    }
    map_->Show(lastStudy_, kind);
    MapAction(map_->Shown())->setChecked(true);
    WatchRunsIfNeeded();
}

ChartWindow& AnalysisMenu::Chart()
{
    if (chartWindow_ == nullptr) {
        chartWindow_ = new ChartWindow(window_);
        chartWindow_->SetLargeFonts(largeFonts_);
        chartWindow_->OnGenerationShown = [this](std::int32_t generation) {
            if (GenerationShown)
                GenerationShown(generation);
        };
        chartWindow_->installEventFilter(
            new EventWatch(this, {QEvent::Show, QEvent::Hide}, [this] {
                WatchRunsIfNeeded();
                return false;
            }));
    }
    return *chartWindow_;
}

void AnalysisMenu::OpenChart()
{
    const bool first = chartWindow_ == nullptr;
    ChartWindow& chart = Chart();
    if (!chart.isVisible())
        chart.Clear();
    // Beside the main window where the screen has room, so neither hides the other.
    if (first && window_.Window.screen() != nullptr) {
        const QRect frame = window_.Window.frameGeometry();
        const QPoint beside(frame.right() + 8, frame.top());
        if (window_.Window.screen()->availableGeometry().contains(QRect(beside, chart.frameGeometry().size())))
            chart.move(beside);
    }
    ShowMovementModel();
    chart.show();
    chart.raise();
    chart.activateWindow();
    WatchRunsIfNeeded();
}

void AnalysisMenu::SetLargeFonts(bool on)
{
    largeFonts_ = on;
    if (chartWindow_ != nullptr)
        chartWindow_->SetLargeFonts(on);
}

void AnalysisMenu::ShowMovementModel()
{
    if (chartWindow_ != nullptr)
        chartWindow_->setWindowTitle(TitleWithModel(QStringLiteral("Wykres przebiegu"), form_));
    if (studyDialog_ != nullptr) {
        studyDialog_->setWindowTitle(TitleWithModel(QStringLiteral("Badanie planszy"), form_));
        studyDialog_->ShowSweepChoices();
    }
}

StudyDialog& AnalysisMenu::Study()
{
    if (studyDialog_ == nullptr) {
        studyDialog_ = new StudyDialog(window_);
        studyDialog_->OnResult = [this](std::shared_ptr<const flarvik::Study> study) { StudyCompleted(std::move(study)); };
    }
    return *studyDialog_;
}

void AnalysisMenu::OpenStudy()
{
    StudyDialog& dialog = Study();
    ShowMovementModel();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

SearchDialog& AnalysisMenu::Search()
{
    if (searchDialog_ == nullptr) {
        // "Zastosuj" makes its change one step of the editor's undo history.
        searchDialog_ = new SearchDialog(window_, [this] {
            if (editor::EditorMenu* editor = editor::EditorMenu::Of(form_))
                editor->Record();
        });
    }
    return *searchDialog_;
}

void AnalysisMenu::OpenSearch()
{
    SearchDialog& dialog = Search();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void AnalysisMenu::StudyCompleted(std::shared_ptr<const flarvik::Study> study)
{
    // A map already shown goes on showing the study it was made from until
    // it is chosen again.
    lastStudy_ = std::move(study);
    for (const MapKind kind : {MapKind::Deaths, MapKind::Crushings, MapKind::Occupancy})
        MapAction(kind)->setEnabled(true);
}

void AnalysisMenu::WatchRunsIfNeeded()
{
    watchers_.Watch(this, (chartWindow_ != nullptr && chartWindow_->isVisible()) || map_->Shown() != MapKind::None);
}

void AnalysisMenu::RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                              std::uint32_t seed)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->RunStarted(cells, settings, movement, seed);
    // A run changes the board: the map goes. The observer stays for this
    // run; it is dropped at its end when nothing else needs it.
    if (map_->Shown() != MapKind::None) {
        map_->Show(lastStudy_, MapKind::None);
        MapAction(MapKind::None)->setChecked(true);
    }
}

void AnalysisMenu::GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid&,
                                     const Settings& settings)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->GenerationCounted(generation, totals, settings);
}

void AnalysisMenu::RunEnded(std::int32_t)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->RunEnded();
    WatchRunsIfNeeded();
}

}  // namespace flarvik::analysis
