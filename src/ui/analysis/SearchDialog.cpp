/*
 * Runs a design search from a form and shows its ranking in a table. Start turns the fields into
 * command arguments, has them parsed and hands a copy of the board to a SearchJob. Poll, called by
 * a timer and by a queued call when the job ends, moves the progress and goes to Finished once the
 * job has an outcome. Ranking() is empty unless the job is finished and complete, and the table,
 * the drawn change and Apply all index it by row. Apply writes to the window's board only while
 * that board still has the text of the one searched.
 */
#include "ui/analysis/SearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>

#include "designsearch/SearchOptions.h"
#include "files/BoardFile.h"
#include "platform/UsableCores.h"
#include "report/ReportPage.h"
#include "report/SearchPage.h"
#include "ui/AppMessageBox.h"
#include "ui/BoardView.h"
#include "ui/analysis/ChangeHighlight.h"

namespace flarvik::analysis {

namespace {

using search::ChangeKind;
using search::Objective;

// This only sets how often the progress moves; the end of a search does not wait for it, because
// the job queues a Poll of its own.
constexpr int PollMs = 250;
const QString Title = QStringLiteral("Szukaj ulepszeń planu");

void Refuse(QWidget* parent, const QString& text)
{
    AppMessageBox(text, Title, MB_OK, parent);
}

QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

// "3,62 [2,67 – 4,59]".
QString WithInterval(const search::Difference& d, double scale)
{
    // The mean and both bounds take the same factor: a mean of 3 generations with a scale of 0.5
    // is shown as 1.5 seconds.
    return Words(report::PolishNumber(d.Mean * scale, 2) + " [" + report::PolishNumber(d.Low * scale, 2) + " – " +
                 report::PolishNumber(d.High * scale, 2) + "]");
}

// Seconds a generation stands for, or 1 for a model without a step time.
double TimeScale(const MovementSetting& movement)
{
    // StepTime is asked only of a model that has one; the factor 1 leaves the time figures in
    // generations.
    return movement.Model->HasStepTime ? movement.Model->StepTime(movement.Parameters) : 1.0;
}

QString Thousands(std::uint64_t n)
{
    // The locale is named here so that the grouping does not follow the system's: 100000 is shown
    // as 100 000 everywhere.
    return QLocale(QLocale::Polish, QLocale::Poland).toString(static_cast<qulonglong>(n));
}

}  // namespace

SearchDialog::SearchDialog(const WindowHandle& window, std::function<void()> recordEdit)
    : QDialog(&window.Window), window_(window), recordEdit_(std::move(recordEdit))
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(Title);
    highlight_ = new ChangeHighlight(window_.View);
    BuildForm();
    timer_ = new QTimer(this);
    timer_->setInterval(PollMs);
    connect(timer_, &QTimer::timeout, this, &SearchDialog::Poll);
    // UpdateButtons reads the buttons and the table, so it can run only after BuildForm has made
    // them.
    UpdateButtons();
}

// The job's thread calls back into this dialog when it ends, so it has to be joined while the
// dialog is still whole. A Poll it has queued by then is dropped by Qt together with the object.
// The highlight may already have gone with its view; the QPointer is null then and the delete does
// nothing.
SearchDialog::~SearchDialog()
{
    job_.reset();  // stops the search before the dialog's widgets go
    delete highlight_.data();
}

void SearchDialog::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    objective_ = new QComboBox;
    // Each entry carries its Objective as item data, and Start reads that instead of the index, so
    // the entries can be reordered without changing what is searched.
    objective_->addItem(QStringLiteral("zmarli w pożarze i zmiażdżeni"), static_cast<int>(Objective::Deaths));
    objective_->addItem(QStringLiteral("uratowani"), static_cast<int>(Objective::Rescued));
    objective_->addItem(QStringLiteral("czas opuszczenia budynku"), static_cast<int>(Objective::Time));
    form->addRow(QStringLiteral("Kryterium:"), objective_);
    generations_ = new QSpinBox;
    generations_->setRange(0, 100000);
    generations_->setValue(100);
    form->addRow(QStringLiteral("Liczba pokoleń:"), generations_);
    runs_ = new QSpinBox;
    runs_->setRange(static_cast<int>(search::MinFirstRuns), 100000);
    runs_->setValue(static_cast<int>(search::MinFirstRuns));
    form->addRow(QStringLiteral("Przebiegi w pierwszej rundzie:"), runs_);
    maxRuns_ = new QSpinBox;
    maxRuns_->setRange(100, 100000000);
    maxRuns_->setSingleStep(10000);
    maxRuns_->setValue(100000);
    form->addRow(QStringLiteral("Limit przebiegów:"), maxRuns_);
    // The clock modulo 100000 gives a starting seed of at most five digits: a time of 1700000123
    // gives 123. The user may type any other 32-bit number.
    seed_ = new QLineEdit(QString::number(static_cast<unsigned long>(std::time(nullptr)) % 100000));
    form->addRow(QStringLiteral("Ziarno:"), seed_);
    threads_ = new QSpinBox;
    threads_->setRange(1, 1024);
    threads_->setValue(static_cast<int>(UsableCores()));
    form->addRow(QStringLiteral("Wątki:"), threads_);
    auto* kinds = new QHBoxLayout;
    for (const ChangeKind kind : search::ChangeKinds) {
        auto* box = new QCheckBox(Words(report::ChangeKindWords(search::ChangeKindName(kind))));
        box->setChecked(true);
        kinds->addWidget(box);
        // The boxes are indexed by the value of the kind, here, in Start and in KindBox. kinds_
        // has four places, so every value in ChangeKinds must stay below 4.
        kinds_[static_cast<int>(kind)] = box;
    }
    kinds->addStretch();
    form->addRow(QStringLiteral("Zmiany:"), kinds);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Szukaj"));
    cancel_ = new QPushButton(QStringLiteral("Przerwij"));
    apply_ = new QPushButton(QStringLiteral("Zastosuj"));
    apply_->setToolTip(QStringLiteral("Wprowadza wybraną zmianę na planszę (jeden krok cofania)."));
    for (QPushButton* b : {start_, cancel_, apply_})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, &SearchDialog::Cancel);
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });

    progress_ = new QProgressBar;
    // The bar counts thousandths of the run limit, not runs, so its range stays the same for any
    // limit.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    layout->addWidget(progress_);
    status_ = new QLabel;
    status_->setWordWrap(true);
    layout->addWidget(status_);

    table_ = new QTableWidget(0, 7);
    table_->setHorizontalHeaderLabels({QStringLiteral("Miejsce"), QStringLiteral("Zmiana"), QStringLiteral("Gdzie"),
                                       QStringLiteral("Uratowane życia na przebieg [95 %]"),
                                       QStringLiteral("Skrócenie czasu [95 %]"), QStringLiteral("Przebiegi"),
                                       QStringLiteral("Ocena")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumSize(760, 260);
    // The row that ShowRanking selects comes through here too, which is how the best change gets
    // drawn without a call of its own.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        ShowChosen();
        UpdateButtons();
    });
    layout->addWidget(table_, 1);

    method_ = new QLabel;
    method_->setWordWrap(true);
    method_->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addWidget(method_);
    auto* commandRow = new QFormLayout;
    commandField_ = new QLineEdit;
    commandField_->setReadOnly(true);
    commandRow->addRow(QStringLiteral("Polecenie (plansza zapisana jako board.txt):"), commandField_);
    layout->addLayout(commandRow);
}

// Whatever can be refused is checked before the old job is dropped, so a refused start leaves the
// previous ranking, table and command as they were. A call during a search returns false without a
// message.
bool SearchDialog::Start()
{
    if (Running())
        return false;
    bool seedOk = false;
    // The seed is read as 64 bits so that one too large for 32 bits is noticed: 4294967296 parses
    // but is refused, and the later cast to 32 bits loses nothing.
    const qulonglong seed = seed_->text().trimmed().toULongLong(&seedOk);
    if (!seedOk || seed > 0xFFFFFFFFull) {
        Refuse(this, QStringLiteral("Błędne ziarno: podaj liczbę od 0 do 4294967295."));
        return false;
    }
    std::string kinds;
    // A comma goes in front of every name but the first, so an empty string afterwards means that
    // no box was ticked.
    for (const ChangeKind kind : search::ChangeKinds)
        if (kinds_[static_cast<int>(kind)]->isChecked())
            kinds.append(kinds.empty() ? "" : ",").append(search::ChangeKindName(kind));
    if (kinds.empty()) {
        Refuse(this, QStringLiteral("Wybierz co najmniej jeden rodzaj zmiany."));
        return false;
    }
    // flarvik-search's own arguments, read by its parser: the program, the
    // window and Python make the same search of the same command.
    const MovementSetting movement = window_.Movement();
    StudySetting values = FromSettings(window_.Settings);
    // The parameters of the window's current movement model replace those FromSettings filled in,
    // so they match the model handed to SettingOptions.
    values.Movement = movement.Parameters;
    OptionWords every;
    every.All = true;
    every.AllParameters = true;
    std::vector<std::string> args{
        "board.txt",         "-g", std::to_string(generations_->value()), "-r", std::to_string(runs_->value()), "-s",
        std::to_string(seed)};
    for (const std::string& word : SettingOptions(values, movement, every))
        args.push_back(word);
    const auto goal = static_cast<Objective>(objective_->currentData().toInt());
    args.insert(args.end(), {"--changes", kinds, "--objective", search::ObjectiveName(goal), "--max-runs",
                             std::to_string(maxRuns_->value())});
    search::SearchOptions options;
    search::SearchRequest request;
    // The request takes sizes two below the spans: a SpanCols of 52 gives 50 columns.
    const int cols = window_.Settings.SpanCols - 2;
    const int rows = window_.Settings.SpanRows - 2;
    try {
        // The views point into the strings of args, which therefore must not change while they are
        // in use.
        options = search::ParseSearchArguments(std::vector<std::string_view>(args.begin(), args.end()), 1);
        request = search::RequestOf(options, static_cast<std::uint32_t>(seed), cols, rows, std::nullopt);
    } catch (const UsageError& e) {
        Refuse(this, QStringLiteral("Tego wyszukiwania nie można wykonać: %1").arg(Words(e.what())));
        return false;
    }
    // The command shown is built from the parsed request and options, not from args, so it states
    // what the parser understood.
    command_.clear();
    for (const std::string& word : search::SearchCommandLine(request, options))
        command_ << Words(word);
    commandField_->setText(command_.join(QLatin1Char(' ')));

    auto board = std::make_unique<StudyBoard>();
    // The settings come from the parsed options, so the search goes by the same values as the
    // command. The spans are then set to the window's full ones, not to the reduced cols and rows,
    // so that they fit the copied grids.
    board->Settings = BatchSettings(options.Batch);
    board->Settings.SpanCols = window_.Settings.SpanCols;
    board->Settings.SpanRows = window_.Settings.SpanRows;
    board->Cells = window_.Cells;
    board->NextCells = window_.NextCells;
    board->Movement = movement;

    // With the old job gone Ranking() is empty, so a selection change sent while the table is
    // cleared finds nothing to draw. finished_ has to be false before the new job exists, or Poll
    // would ignore it.
    job_.reset();
    finished_ = false;
    table_->setRowCount(0);
    highlight_->Show({});
    progress_->setValue(0);
    method_->setText(QStringLiteral("Każda zmiana biegnie na tych samych ziarnach co plan. ") +
                     Words(report::PairingWords(movement.Model->Name)) +
                     QStringLiteral(" Wyścig: eliminacja sekwencyjna sparowanym testem zmiany znaków; przedziały "
                                    "95 % skorygowane metodą Holma."));
    // This runs on the search's thread, where widgets must not be touched, so it only queues a
    // Poll for the dialog's thread. If the timer's Poll gets there first, the queued one finds
    // finished_ set and returns.
    auto ended = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Poll(); }, Qt::QueuedConnection);
    };
    job_ = std::make_unique<SearchJob>(std::move(board), request, static_cast<unsigned>(threads_->value()), ended);
    status_->setText(QStringLiteral("Szukanie: %1 zmian do sprawdzenia.").arg(job_->Search().Candidates().size()));
    timer_->start();
    UpdateButtons();
    return true;
}

// This only raises the job's flag; the buttons and the status change when Poll sees the outcome. A
// cancel that comes when the race is over and the ranking is being worked out no longer stops it,
// and the search still ends as Complete.
void SearchDialog::Cancel()
{
    if (Running())
        job_->Cancel();
}

void SearchDialog::Poll()
{
    if (job_ == nullptr || finished_)
        return;
    const std::uint64_t done = job_->RunsDone();
    // At least 1, so that a limit of 0 does not divide by zero. With 25000 of 100000 runs done the
    // bar stands at 250, and the cap of 1000 holds if the count passes the limit.
    const std::uint64_t most = std::max<std::uint64_t>(job_->MaxRuns(), 1);
    progress_->setValue(static_cast<int>(std::min<std::uint64_t>(1000, done * 1000 / most)));
    if (job_->Outcome() == SearchJob::State::Running) {
        status_->setText(QStringLiteral("Runda %1: %2 zmian w wyścigu; %3 z co najwyżej %4 przebiegów.")
                             .arg(job_->Round())
                             .arg(job_->Racing())
                             .arg(Thousands(done), Thousands(job_->MaxRuns())));
        return;
    }
    Finished();
}

void SearchDialog::Finished()
{
    timer_->stop();
    // The outcome is stored before the job calls ended, so the thread may still be in that call
    // here; Join waits until it has left.
    job_->Join();
    // This must come before the switch: ShowRanking reads Ranking(), which stays empty until
    // finished_ is set, and UpdateButtons would still see a running search.
    finished_ = true;
    switch (job_->Outcome()) {
    case SearchJob::State::Complete: {
        const search::DesignSearch& s = job_->Search();
        progress_->setValue(1000);
        const char* end = s.End() == search::RaceEnd::Separated     ? "najlepsza zmiana oddzielona od pozostałych"
                          : s.End() == search::RaceEnd::BudgetSpent ? "wykorzystano limit przebiegów"
                                                                    : "nie znaleziono żadnej zmiany do sprawdzenia";
        status_->setText(QStringLiteral("Gotowe: %1 zmian, %2 przebiegów w %3 rundach; %4.")
                             .arg(s.Candidates().size())
                             .arg(Thousands(s.RunsSpent()))
                             .arg(s.Rounds().size())
                             .arg(QString::fromUtf8(end)));
        ShowRanking();
        break;
    }
    // After a cancel or a failure the table stays empty, as Start cleared it, and the bar stays
    // where the last Poll put it.
    case SearchJob::State::Cancelled: status_->setText(QStringLiteral("Przerwano.")); break;
    case SearchJob::State::Failed: status_->setText(QStringLiteral("Błąd: %1").arg(Words(job_->Error()))); break;
    case SearchJob::State::Running: break;
    }
    UpdateButtons();
}

const ChangeHighlight& SearchDialog::Highlight() const
{
    // Valid only while the view exists, since the pointer is null once the view has deleted its
    // layer.
    return *highlight_;
}

const std::vector<search::RankedCandidate>& SearchDialog::Ranking() const
{
    // The empty list is static so that the returned reference stays valid when there is no
    // ranking. A reference to the job's own ranking lasts only until the next Start replaces the
    // job.
    static const std::vector<search::RankedCandidate> none;
    return job_ != nullptr && finished_ && job_->Outcome() == SearchJob::State::Complete ? job_->Ranking() : none;
}

const search::DesignSearch* SearchDialog::Search() const
{
    return job_ != nullptr && finished_ && job_->Outcome() == SearchJob::State::Complete ? &job_->Search() : nullptr;
}

void SearchDialog::ShowRanking()
{
    const auto& ranking = Ranking();
    // The scale comes from the model that was searched, because the window's model may have been
    // changed while the search ran.
    const double scale = TimeScale(job_->Search().Request().Run.Movement);
    table_->horizontalHeaderItem(4)->setText(scale != 1.0 ? QStringLiteral("Skrócenie czasu [s; 95 %]")
                                                          : QStringLiteral("Skrócenie czasu [pokolenia; 95 %]"));
    table_->setRowCount(static_cast<int>(ranking.size()));
    // Row k holds ranking[k], and ShowChosen and Apply turn a row back into a candidate by that
    // index, so sorting the table would make them take the wrong change. The order of cells has to
    // follow the header labels set in BuildForm.
    for (std::size_t k = 0; k < ranking.size(); ++k) {
        const search::RankedCandidate& r = ranking[k];
        const search::Candidate& c = job_->Search().CandidateOf(r.Candidate);
        const QString cells[] = {QString::number(r.Rank),
                                 Words(report::ChangeKindWords(c.Kind())),
                                 Words(report::ChangeWhere(c.Changes)),
                                 WithInterval(r.On(Objective::Deaths), 1.0),
                                 WithInterval(r.On(Objective::Time), scale),
                                 QString::number(r.Runs),
                                 Words(report::VerdictWords(r.Verdict))};
        for (int col = 0; col < 7; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == 0 || col == 3 || col == 4 || col == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(k), col, item);
        }
    }
    table_->resizeColumnsToContents();
    if (!ranking.empty())
        table_->selectRow(0);  // the best change, drawn over the board
}

void SearchDialog::ShowChosen()
{
    const int row = table_->currentRow();
    const auto& ranking = Ranking();
    // Nothing is drawn while the dialog is hidden, even if a search ends then and selects its best
    // row; showEvent draws it later.
    if (row < 0 || static_cast<std::size_t>(row) >= ranking.size() || !isVisible()) {
        highlight_->Show({});
        return;
    }
    highlight_->Show(job_->Search().CandidateOf(ranking[static_cast<std::size_t>(row)].Candidate).Changes);
}

// The boards are compared as the text FormatBoardText gives, so a difference that the text does
// not hold goes unnoticed, and the fire settings are not compared. The spans are tested first: 52
// columns against 50 is false without formatting either board. Once an applied change has altered
// the text this is false until the edit is undone, so changes from one ranking do not pile up.
bool SearchDialog::BoardIsThePlan() const
{
    if (job_ == nullptr)
        return false;
    const Settings& plan = job_->Board().Settings;
    return plan.SpanCols == window_.Settings.SpanCols && plan.SpanRows == window_.Settings.SpanRows &&
           FormatBoardText(job_->Board().Cells, plan.SpanCols, plan.SpanRows) ==
               FormatBoardText(window_.Cells, plan.SpanCols, plan.SpanRows);
}

// The button's state may be out of date, as edits on the board do not call UpdateButtons, so each
// condition is tested again here. During a search Ranking() is empty, and the first test refuses.
bool SearchDialog::Apply()
{
    const int row = table_->currentRow();
    const auto& ranking = Ranking();
    if (row < 0 || static_cast<std::size_t>(row) >= ranking.size()) {
        Refuse(this, QStringLiteral("Wybierz zmianę w tabeli."));
        return false;
    }
    if (window_.Run.Running()) {
        Refuse(this, QStringLiteral("W czasie przebiegu planszy nie można zmieniać."));
        return false;
    }
    if (!BoardIsThePlan()) {
        Refuse(this, QStringLiteral("Plansza zmieniła się od wyszukiwania: tej zmiany nie można już zastosować."));
        return false;
    }
    const search::Candidate& chosen = job_->Search().CandidateOf(ranking[static_cast<std::size_t>(row)].Candidate);
    // The board before and after: one step of the undo history.
    if (recordEdit_)
        recordEdit_();
    // A candidate may hold several changes; they are made in their stored order between the two
    // records, so one undo takes them all back.
    for (const search::Change& change : chosen.Changes)
        search::ApplyChange(window_.Cells, change);
    if (recordEdit_)
        recordEdit_();
    window_.View.Refresh();
    status_->setText(
        QStringLiteral("Zastosowano: %1 (%2).")
            .arg(Words(report::ChangeKindWords(chosen.Kind())), Words(report::ChangeWhere(chosen.Changes))));
    // The board now differs from the searched one wherever the change altered its text, and this
    // turns the button off.
    UpdateButtons();
    return true;
}

void SearchDialog::UpdateButtons()
{
    const bool running = Running();
    start_->setEnabled(!running);
    cancel_->setEnabled(running);
    // BoardIsThePlan formats both boards, so the cheaper tests stand before it and usually spare
    // that work.
    apply_->setEnabled(!running && table_->currentRow() >= 0 && !Ranking().empty() && BoardIsThePlan());
}

void SearchDialog::hideEvent(QHideEvent* event)
{
    // The layer lies on the window's board, not on this dialog, so it would stay visible after the
    // dialog closed. The chosen row is kept.
    highlight_->Show({});
    QDialog::hideEvent(event);
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The row still selected is drawn again, and the buttons are set anew because the board may
    // have been edited while the dialog was hidden.
    ShowChosen();
    UpdateButtons();
}

}  // namespace flarvik::analysis
