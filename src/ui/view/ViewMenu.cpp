/*
 * Builds the menu of the board's view and the run's control, and passes its actions on to the
 * zoom, the pause and the trace marks. Registered with RunWatchers from the first use of the menu,
 * it hears of each counted generation and each casualty and keeps the marks and the counter label
 * up to date. Replay and SaveVideo both work from what LastRun keeps of a run's start: its cells,
 * settings, movement, seed and statistics. A generation picked in the analysis menu's chart comes
 * in through ShowGeneration and moves the marks and the counter together.
 */
#include "ui/view/ViewMenu.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>
#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "engine/RunController.h"
#include "study/SettingsCatalogue.h"
#include "ui/AppMessageBox.h"
#include "ui/Colors.h"
#include "ui/LastRun.h"
#include "ui/RunWatchers.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/RunSpeed.h"
#include "ui/movement/MovementMenu.h"
#include "ui/view/BoardZoom.h"
#include "ui/view/RunPause.h"
#include "ui/view/RunTraces.h"
#include "video/RunVideo.h"
#include "video/VideoFile.h"

namespace flarvik::view {

namespace {

// The first key of the list is the one the menu displays; the others work as well.
QAction* AddAction(QMenu* menu, const char* text, std::initializer_list<QKeySequence> keys = {})
{
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setShortcuts(QList<QKeySequence>(keys));
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

}  // namespace

ViewMenu::ViewMenu(TForm1& form)
    : QObject(&form), form_(form), window_(HandleOf(form)), watchers_(RunWatchers::Of(form))
{
    setObjectName(QStringLiteral("ViewMenu"));
    zoom_ = new BoardZoom(*form.StringGrid1);
    // The pause keeps a reference to StopRequested, not its value, so it notices a stop asked for
    // while it holds the run.
    pause_ = new RunPause(this, *form.StringGrid1, StopRequested);
    traces_ = std::make_unique<RunTraces>(*form.StringGrid1);
    BuildMenu();
}

// Deleted by the window before its run controller goes.
ViewMenu::~ViewMenu()
{
    // Ends the watching, so that the run has no pointer left to an object that is gone.
    watchers_.Watch(this, false);
}

ViewMenu* ViewMenu::Of(const TForm1& form)
{
    return form.findChild<ViewMenu*>(QStringLiteral("ViewMenu"), Qt::FindDirectChildrenOnly);
}

// The analysis menu must have been made before, as its corner bar is used without a test. The
// loops over the menu's actions come after the last entry is added, so that none is missed; a new
// entry belongs above them.
void ViewMenu::BuildMenu()
{
    // In the corner bar beside "Analiza": the window's own menu bar keeps
    // exactly its three entries.
    QMenuBar* corner = analysis::AnalysisMenu::Of(form_)->CornerBar();
    menu_ = new QMenu(QStringLiteral("&Widok"), corner);
    corner->addMenu(menu_);

    // With Ctrl+= as a second key, no Shift is needed on keyboards where plus and the equals sign
    // share a key.
    zoomIn_ = AddAction(menu_, "Pow&iększ", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOut_ = AddAction(menu_, "Po&mniejsz", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    zoomReset_ = AddAction(menu_, "&Zwykła wielkość pól", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    fit_ = AddAction(menu_, "&Dopasuj do okna");
    fit_->setCheckable(true);
    menu_->addSeparator();
    pauseAction_ = AddAction(menu_, "&Wstrzymaj przebieg", {QKeySequence(Qt::CTRL | Qt::Key_Space), QKeySequence(Qt::Key_Pause)});
    pauseAction_->setCheckable(true);
    step_ = AddAction(menu_, "&Jeden krok", {QKeySequence(Qt::CTRL | Qt::Key_Period)});
    QMenu* speed = menu_->addMenu(QStringLiteral("&Tempo przebiegu"));
    speeds_ = new QActionGroup(this);
    for (std::size_t k = 0; k < analysis::RunSpeeds.size(); ++k) {
        QAction* a = speed->addAction(QString::fromStdString(analysis::RunSpeedCaption(analysis::RunSpeeds[k])));
        a->setCheckable(true);
        speeds_->addAction(a);
        // The index is captured by value, as the loop is long over when the action is triggered.
        connect(a, &QAction::triggered, this, [this, k] { window_.Run.SetPause(analysis::RunSpeeds[k].Plan); });
    }
    // The ticks are read from the run controller each time the submenu opens. The actions were
    // added in the order of RunSpeeds, so the same index serves both.
    connect(speed, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = speeds_->actions();
        for (std::size_t k = 0; k < analysis::RunSpeeds.size(); ++k)
            actions[static_cast<qsizetype>(k)]->setChecked(analysis::RunSpeeds[k].Plan == window_.Run.Pause());
    });
    menu_->addSeparator();
    tracesAction_ = AddAction(menu_, "Ś&lady przebiegu");
    tracesAction_->setCheckable(true);
    tracesAction_->setToolTip(QStringLiteral("× zgon w pożarze, ■ zmiażdżenie, ○ uratowanie"));
    counter_ = AddAction(menu_, "Li&cznik pokoleń");
    counter_->setCheckable(true);
    replay_ = AddAction(menu_, "&Powtórz przebieg", {QKeySequence(Qt::CTRL | Qt::Key_R)});
    video_ = AddAction(menu_, "Zapisz &film...");
    menu_->addSeparator();
    presentation_ = AddAction(menu_, "Tryb p&okazu", {QKeySequence(Qt::Key_F11)});
    presentation_->setCheckable(true);
    menu_->setToolTipsVisible(true);
    for (QAction* a : menu_->actions())
        form_.addAction(a);  // the keys work with the menu closed

    // Any use of the menu starts the watching.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        BeginWatching();
        UpdateActions();
    });
    // Connected before the entries' own handlers, which Qt calls in the order of connection, so
    // the watching has begun when they act. Both signals are needed: toggled also comes when code
    // changes a tick, and triggered also from entries that have none.
    for (QAction* a : menu_->actions()) {
        connect(a, &QAction::triggered, this, &ViewMenu::BeginWatching);
        connect(a, &QAction::toggled, this, &ViewMenu::BeginWatching);
    }

    connect(zoomIn_, &QAction::triggered, this, [this] {
        zoom_->ZoomIn();
        // Clearing the tick runs SetFit(false), which leaves the cell size just chosen as it is.
        fit_->setChecked(false);
    });
    connect(zoomOut_, &QAction::triggered, this, [this] {
        zoom_->ZoomOut();
        fit_->setChecked(false);
    });
    connect(zoomReset_, &QAction::triggered, this, [this] {
        zoom_->Reset();
        fit_->setChecked(false);
    });
    connect(fit_, &QAction::toggled, this, [this](bool on) { zoom_->SetFit(on); });
    connect(pauseAction_, &QAction::toggled, this, [this](bool on) { pause_->SetPaused(on); });
    connect(step_, &QAction::triggered, this, [this] {
        pause_->Step();
        // A step leaves the run paused, so the entry is ticked. The SetPaused(true) this causes
        // does not take back the release given by Step, and the one generation still runs.
        pauseAction_->setChecked(true);
    });
    connect(tracesAction_, &QAction::toggled, this, [this](bool on) { traces_->SetShown(on); });
    connect(counter_, &QAction::toggled, this, [this] { ShowCounter(); });
    connect(replay_, &QAction::triggered, this, [this] { Replay(); });
    connect(video_, &QAction::triggered, this, &ViewMenu::AskSaveVideo);
    connect(presentation_, &QAction::toggled, this, [this](bool on) { SetPresentation(on); });
    // Greyed in the open menu when they cannot be used; with the menu closed
    // their keys always reach them, and they say why they cannot (the
    // window keeps its last run without telling the menu).
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        replay_->setEnabled(true);
        video_->setEnabled(true);
    });
    // Comes after the connection that sets the pause, because the counter's text reads the pause's
    // new state.
    connect(pauseAction_, &QAction::toggled, this, [this] { ShowCounter(); });
    if (analysis::AnalysisMenu* analysis = analysis::AnalysisMenu::Of(form_))
        analysis->GenerationShown = [this](std::int32_t generation) { ShowGeneration(generation); };
    // A new board of another size is fitted again.
    for (QAction* changesBoard : {form_.Nowaplansza1, form_.Wczytajplansz1, form_.Rozmiarplanszy1})
        connect(changesBoard, &QAction::triggered, this, [this] {
            // Fitting reacts by itself only to a resize of the view, so it is set again to work
            // out the size from the new numbers of columns and rows.
            if (zoom_->Fit())
                zoom_->SetFit(true);
        });
}

// The replay and the video need a run that has ended.
void ViewMenu::UpdateActions()
{
    replay_->setEnabled(window_.Last.Ended());
    video_->setEnabled(window_.Last.Ended());
}

bool ViewMenu::HasRun() const
{
    return window_.Last.Known();
}

void ViewMenu::BeginWatching()
{
    watchers_.Watch(this, true);
}

// Makes the label when it is first wanted and afterwards only shows or hides it. Either the
// counter's entry or the presentation is enough to keep it visible, so ending a presentation
// leaves a counter that was switched on before.
void ViewMenu::ShowCounter()
{
    const bool on = counter_->isChecked() || presentation_->isChecked();
    if (on && counterLabel_ == nullptr) {
        TStringGrid& view = *form_.StringGrid1;
        counterLabel_ = new QLabel(view.parentWidget());
        counterLabel_->setObjectName(QStringLiteral("GenerationCounter"));
        counterLabel_->setContentsMargins(6, 2, 6, 2);
        // Long lines wrap: the label never widens the window.
        counterLabel_->setWordWrap(true);
        counterLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Inserted at the board's own index, which puts the label just before the board.
        if (auto* layout = qobject_cast<QBoxLayout*>(view.parentWidget()->layout()))
            layout->insertWidget(layout->indexOf(&view), counterLabel_);
    }
    if (counterLabel_ == nullptr)
        return;
    // Taken afresh from the form at each call, so the doubling does not add up: 9 points give 18
    // however often the counter is refreshed.
    QFont font = form_.font();
    if (presentation_->isChecked()) {
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
    }
    counterLabel_->setFont(font);
    QString text = CounterText();
    if (presentation_->isChecked())
        text += QStringLiteral("   na planszy %1 · zmarłych w pożarze %2 · zmiażdżonych %3 · uratowanych %4")
                    .arg(window_.FieldText(RunField::People), window_.FieldText(RunField::Dead),
                         window_.FieldText(RunField::Crushed), window_.FieldText(RunField::Rescued));
    counterLabel_->setText(text);
    counterLabel_->setVisible(on);
}

// "Pokolenie 12 z 50", with the time of the generation where the run has a
// scale, and what became of the run: held, ended, or shown by the chart's
// slider at an earlier generation.
QString ViewMenu::CounterText() const
{
    const LastRun& last = window_.Last;
    if (!last.Known())
        return QStringLiteral("Pokolenie 0");
    // A negative sliderShows_ means that no earlier generation is picked. With the slider at 12 in
    // an ended run of 50 and a step of 0.4 s, the text is "Pokolenie 12 z 50 (4,8 s, przebieg
    // zakończony)".
    const std::int32_t shown = sliderShows_ >= 0 ? sliderShows_ : last.Generations();
    QString text = QStringLiteral("Pokolenie %1").arg(shown);
    // The total is the planned number while the run goes on and the number it reached afterwards.
    // An ended run without the slider shows its last generation and no total.
    if (last.Running() || sliderShows_ >= 0)
        text += QStringLiteral(" z %1").arg(last.Running() ? last.Planned() : QString::number(last.Generations()));
    QStringList notes;
    if (const std::optional<double> step = last.StepTime())
        notes << QStringLiteral("%1 s").arg(QLocale(QLocale::Polish, QLocale::Poland).toString(shown * *step, 'f', 1));
    if (last.Running() && pause_->Paused())
        notes << QStringLiteral("przebieg wstrzymany");
    else if (last.Ended())
        notes << QStringLiteral("przebieg zakończony");
    if (!notes.isEmpty())
        text += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
    return text;
}

// A value of -1 returns the marks and the counter to the run as it stands. The counter is left
// alone while hidden, as ShowCounter writes its text again when it is switched on.
void ViewMenu::ShowGeneration(std::int32_t generation)
{
    sliderShows_ = generation;
    traces_->ShowUpTo(generation);
    if (counterLabel_ != nullptr && counterLabel_->isVisible())
        ShowCounter();
}

void ViewMenu::SetPresentation(bool on)
{
    BeginWatching();
    if (on) {
        // The view as it is now comes back when the presentation ends.
        fitBefore_ = fit_->isChecked();
        cellBefore_ = form_.StringGrid1->CellPx();
        form_.showFullScreen();
        // The tick runs SetFit(true) only if it changes; if fitting was already on, the delayed
        // call at the end does the work.
        fit_->setChecked(true);
    } else {
        form_.showNormal();
        // Fitting goes off before the old size is set, since turning it off changes no cell. If it
        // was on before, no size is restored, as the delayed call finds it from the window.
        fit_->setChecked(fitBefore_);
        if (!fitBefore_)
            zoom_->SetCellSize(cellBefore_);
    }
    if (analysis::AnalysisMenu* analysis = analysis::AnalysisMenu::Of(form_))
        analysis->SetLargeFonts(on);
    ShowCounter();
    // Fitted once the window has its new size.
    QTimer::singleShot(0, this, [this] {
        // Tested when the call comes, as fitting may be off by then. The call is dropped if this
        // object is deleted first.
        if (zoom_->Fit())
            zoom_->SetFit(true);
    });
}

// Puts the window back to the start of the last run and presses START. False means that nothing
// was started: a run is in progress, which is refused without a message, no run is known yet, or
// the board has another size.
bool ViewMenu::Replay()
{
    BeginWatching();
    const LastRun& last = window_.Last;
    if (window_.Run.Running())
        return false;
    if (!last.Known()) {
        AppMessageBox(QStringLiteral("Nie ma jeszcze przebiegu do powtórzenia."), QStringLiteral("Powtórz przebieg"),
                      MB_OK, &form_);
        return false;
    }
    const Settings& start = last.StartSettings();
    // Tested before the first assignment, so a refused replay leaves the board and the settings as
    // they are.
    if (start.SpanCols != window_.Settings.SpanCols || start.SpanRows != window_.Settings.SpanRows) {
        AppMessageBox(QStringLiteral("Plansza ma inny rozmiar niż w ostatnim przebiegu."),
                      QStringLiteral("Powtórz przebieg"), MB_OK, &form_);
        return false;
    }
    // The start board, the people and fire settings, the movement model and
    // the generations of the last run, and its seed.
    window_.Cells = last.StartCells();
    // Both grids are put back, as the start of a run is kept as the pair of them.
    window_.NextCells = last.StartNextCells();
    window_.Settings = ToSettings(FromSettings(start), window_.Settings);
    if (auto* movement = movement::MovementMenu::Of(form_))
        movement->Choose(last.Movement());
    // The statistics it started from: the replay adds to those, so it ends
    // with what the run ended with, not with both runs together.
    window_.SetFieldText(RunField::Dead, QString::number(last.AtStart().Dead));
    // A run that went from 3 crushed to 10 starts again from 3 and adds its 7 once more.
    window_.SetFieldText(RunField::Crushed, QString::number(last.AtStart().Crushed));
    window_.SetFieldText(RunField::Rescued, QString::number(last.AtStart().Rescued));
    window_.SetFieldText(RunField::Generations, last.Planned());
    window_.View.Refresh();
    // All that is needed from the last run must be read before PressStart, because the new run
    // then takes its place in window_.Last. The seed has to be set before the start for the same
    // run to come out.
    window_.SeedNextRun(last.Seed());
    window_.PressStart();
    return true;
}

// The video is made by running the simulation again from the stored start, not from recorded
// pictures. On failure the reason is put into error; only a VideoError is turned into such a text,
// and other exceptions go on to the caller.
bool ViewMenu::SaveVideo(const QString& path, std::int32_t from, std::int32_t to, std::int32_t every, QString& error)
{
    const LastRun& last = window_.Last;
    if (!last.Ended()) {
        error = QStringLiteral("Nie ma zakończonego przebiegu do zapisania.");
        return false;
    }
    const TStringGrid& view = *form_.StringGrid1;
    // The colours are those the window has now, while the simulation itself uses the settings the
    // run started with.
    const paint::BoardColours colours{ResolveColor(window_.Settings.FireColor).rgb(),
                                      ResolveColor(window_.Settings.PersonColor).rgb(),
                                      ResolveColor(window_.Settings.BurningPersonColor).rgb(),
                                      ResolveColor(window_.Settings.WallColor).rgb(),
                                      ResolveColor(window_.Settings.FloorColor).rgb(),
                                      view.GridLineColor().rgb()};
    video::VideoRequest request;
    // Encoded as the file system expects file names, so that Polish letters in the path are kept.
    request.Path = QFile::encodeName(path).toStdString();
    request.From = from;
    request.To = to;
    request.FrameEvery = every;
    // The frames follow the present zoom: a larger cell on the screen gives a larger picture.
    request.CellPx = view.CellPx();
    try {
        const Totals& stats = last.AtStart();
        const video::RunStart start{last.StartSettings(), last.Movement(), last.StartCells(), last.StartNextCells(),
                                    last.Seed(),          last.Generations(), {0, stats.Dead, stats.Crushed, stats.Rescued}};
        video::WriteRunVideo(request, start, colours);
    } catch (const video::VideoError& e) {
        error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

// Asks first for the generations and then for the file, and leaves the writing to SaveVideo. The
// run is tested before either dialog opens, as its length sets the limits of the fields.
// Cancelling either dialog ends it without a message.
void ViewMenu::AskSaveVideo()
{
    QString error;
    const std::int32_t generations = window_.Last.Generations();
    if (!window_.Last.Ended()) {
        AppMessageBox(QStringLiteral("Nie ma zakończonego przebiegu do zapisania."), QStringLiteral("Zapisz film"),
                      MB_OK, &form_);
        return;
    }
    QDialog ask(&form_);
    ask.setWindowTitle(QStringLiteral("Zapisz film"));
    auto* layout = new QFormLayout(&ask);
    // The fields are made without a parent: addRow gives them to the dialog, which deletes them
    // when the function ends.
    auto* from = new QSpinBox;
    from->setRange(0, generations);
    auto* to = new QSpinBox;
    to->setRange(0, generations);
    to->setValue(generations);
    auto* every = new QSpinBox;
    // The upper limit is at least 1, so a run of 0 generations still gives a valid range.
    every->setRange(1, std::max(1, generations));
    layout->addRow(QStringLiteral("&Od pokolenia:"), from);
    layout->addRow(QStringLiteral("&Do pokolenia:"), to);
    layout->addRow(QStringLiteral("&Klatka co pokoleń:"), every);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    // The MP4 and WebM formats are offered only where ffmpeg is found; GIF is offered either way.
    const QString filter = video::FfmpegAvailable()
                               ? QStringLiteral("Animacja GIF (*.gif);;Film MP4 (*.mp4);;Film WebM (*.webm)")
                               : QStringLiteral("Animacja GIF (*.gif)");
    QString chosen;
    QString path = QFileDialog::getSaveFileName(&form_, QStringLiteral("Zapisz film"), QString(), filter, &chosen);
    if (path.isEmpty())
        return;
    // A path without a dot gets its ending from the filter chosen: "pokaz" with the WebM filter
    // becomes "pokaz.webm". GIF is what remains when neither of the others matches.
    if (!path.contains(QLatin1Char('.')))
        path += chosen.contains(QStringLiteral("mp4")) ? QStringLiteral(".mp4")
                : chosen.contains(QStringLiteral("webm")) ? QStringLiteral(".webm")
                                                          : QStringLiteral(".gif");
    // The two ends may be entered in either order: 30 and 10 save generations 10 to 30.
    if (!SaveVideo(path, std::min(from->value(), to->value()), std::max(from->value(), to->value()), every->value(),
                   error))
        AppMessageBox(QStringLiteral("Nie można zapisać filmu: %1").arg(error), QStringLiteral("Zapisz film"), MB_OK,
                      &form_);
}

// Forgets the generation picked on the slider, so that the counter and the marks follow the new
// run from its beginning.
void ViewMenu::RunStarted(const CellGrid&, const Settings&, const MovementSetting&, std::uint32_t)
{
    sliderShows_ = -1;
    traces_->RunStarted();
    UpdateActions();
    ShowCounter();
}

// The pause comes last because it may not return until the run is let go. The marks and the
// counter must already stand at this generation, as they are what is seen during the hold.
void ViewMenu::GenerationCounted(std::int32_t generation, const Totals&, const CellGrid&, const Settings&)
{
    traces_->GenerationCounted(generation);
    if (counterLabel_ != nullptr && counterLabel_->isVisible())
        ShowCounter();
    pause_->GenerationCounted(generation);
}

// No further generation will refresh the counter, so it is written once more to show that the run
// has ended.
void ViewMenu::RunEnded(std::int32_t)
{
    UpdateActions();
    ShowCounter();
}

// The run numbers its cells from 1, and Casualty takes 1 off both: (1, 1) is marked at the view's
// cell (0, 0).
void ViewMenu::PersonCrushed(int col, int row)
{
    traces_->Casualty(col, row, paint::Mark::Crushed);
}

void ViewMenu::PersonDied(int col, int row)
{
    traces_->Casualty(col, row, paint::Mark::Died);
}

void ViewMenu::PersonRescued(int col, int row)
{
    traces_->Casualty(col, row, paint::Mark::Rescued);
}

}  // namespace flarvik::view
