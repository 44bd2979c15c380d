/*
 * Runs a study of the window's board in the background and shows its results as a table, charts
 * and, with several boards, a comparison. Start() checks the form, copies the board, makes a
 * scratch folder and hands everything to a StudyJob; Poll() then reports progress until the job
 * ends and Finished() reads the results back from that folder. The results are held in memory for
 * display, while the files in the scratch folder are what SaveTo() copies, so `folder_` must
 * outlast the job and stay as long as the result can be saved. ShowResult() fills the table before
 * ShowPictures() draws the charts, which are drawn again when the chosen setting or the width
 * changes.
 */
#include "ui/analysis/StudyDialog.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <thread>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/UsableCores.h"
#include "platform/Version.h"
#include "report/Charts.h"
#include "report/Outcomes.h"
#include "report/Report.h"
#include "report/ReportPlan.h"
#include "report/TimeScale.h"
#include "study/BoardSet.h"
#include "study/StudyFolderReader.h"
#include "study/StudyCommand.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderWriter.h"
#include "study/SettingsCatalogue.h"
#include "study/Sweep.h"
#include "ui/AppMessageBox.h"
#include "ui/analysis/StudyComparison.h"

namespace flarvik::analysis {

namespace {

// Milliseconds between two looks at a running job, so the progress text changes about four times a
// second.
constexpr int PollMs = 250;

// The settings a study of `model` may vary, in the order of the dialog's
// list: the model's own parameters after the settings of every model.
std::vector<const SettingRow*> SweepChoices(const MovementModel& model)
{
    // A row with a negative ChoicePosition is not offered at all. The list holds pointers to the
    // catalogue's own rows, not copies.
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : SettingRows())
        if (row.ChoicePosition >= 0 && SweepableWith(row, model))
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const SettingRow* a, const SettingRow* b) { return a->ChoicePosition < b->ChoicePosition; });
    return rows;
}

// Numbers for people read with a decimal comma.
QString Number(double value)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', 1);
}

QString IntervalText(const report::MeanInterval& m)
{
    // Without a single value there is no mean to show, hence the dash. When both ends are equal
    // the brackets would only repeat a number, so the mean stands alone; otherwise the cell reads
    // like "12,3 (10,1–14,5)".
    if (m.count == 0)
        return QStringLiteral("–");
    if (m.low == m.high)
        return Number(m.mean);
    return QStringLiteral("%1 (%2–%3)").arg(Number(m.mean), Number(m.low), Number(m.high));
}

QString TimeText(double seconds)
{
    // The longer the time, the coarser the text: 0.25 gives "0,25 s", 7.46 gives "7,5 s", 42.6
    // gives "43 s", 125 gives "2 min 5 s" and 3725 gives "1 h 2 min". From a minute up, fractions
    // of the smallest unit shown are cut off, not rounded.
    if (seconds < 1)
        return QStringLiteral("%1 s").arg(QLocale(QLocale::Polish, QLocale::Poland).toString(seconds, 'f', 2));
    if (seconds < 10)
        return QStringLiteral("%1 s").arg(Number(seconds));
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(static_cast<int>(seconds + 0.5));
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(static_cast<int>(seconds) / 60).arg(static_cast<int>(seconds) % 60);
    return QStringLiteral("%1 h %2 min").arg(static_cast<int>(seconds) / 3600).arg(static_cast<int>(seconds) / 60 % 60);
}

// The study's threads: one per core the window may use, as flarvik-batch
// takes by default; the window's own thread sleeps between its events meanwhile.
unsigned StudyThreads()
{
    return UsableCores();
}

// The table's column of a measure, in the glossary's short words; the
// header's tip gives the whole title. Times in seconds where the study has
// a scale, as in its report.
QString ColumnTitle(report::Measure measure, const report::TimeScale& time)
{
    switch (measure) {
    case report::Measure::Dead: return QStringLiteral("Zmarli w pożarze");
    case report::Measure::Crushed: return QStringLiteral("Zmiażdżeni");
    case report::Measure::Rescued: return QStringLiteral("Uratowani");
    case report::Measure::EvacuationTime:
        return QStringLiteral("Czas ewakuacji [%1]").arg(QString::fromStdString(time.Unit()));
    // A measure without a short name above still gets a heading, its whole title.
    default: return QString::fromStdString(report::MeasureTitle(measure, time.Seconds()));
    }
}

// A row of a sweep in the glossary's words: "poparzenia do śmierci: 3",
// and an on/off setting as "wyłączony" or "włączony".
QString RowLabel(const Study& study, int setting)
{
    // Settings are numbered from 1 throughout the dialog, while the vector starts at 0.
    const StudySetting& values = study.Info.Settings[static_cast<std::size_t>(setting - 1)];
    QStringList parts;
    // One part for each swept setting, joined with commas, so a row names just the values that
    // differ between the rows and not the settings all runs share.
    for (const SweepAxis& axis : study.Info.Sweeps) {
        const SettingRow& row = *axis.Row;
        const double value = row.Get(values);
        QString shown;
        if (row.Type == SettingType::Switch)
            shown = value != 0 ? QStringLiteral("włączony") : QStringLiteral("wyłączony");
        else if (row.Type == SettingType::Decimal)
            shown = QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'g', 6);
        else
            shown = QString::fromStdString(SettingValueText(row, value));
        parts << QStringLiteral("%1: %2").arg(QString::fromStdString(SettingTitle(row)), shown);
    }
    return parts.join(QStringLiteral(", "));
}

void Refuse(QWidget* parent, const QString& text)
{
    AppMessageBox(text, QStringLiteral("Badanie planszy"), MB_OK, parent);
}

// Nothing but an explicit yes replaces a folder that holds anything.
bool AskReplaceFolder(QWidget* parent, const QString& dir)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Badanie planszy"));
    box.setText(QStringLiteral("Folder %1 nie jest pusty. Zastąpić całą jego zawartość tym badaniem?").arg(dir));
    box.setIcon(QMessageBox::Question);
    QPushButton* replace = box.addButton(QStringLiteral("&Zastąp"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Anuluj"), QMessageBox::RejectRole);
    // Enter picks the button that keeps the folder. Closing the box in another way does not make
    // `replace` the clicked button either, so the answer is again no.
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

}  // namespace

StudyDialog::StudyDialog(const WindowHandle& window) : QDialog(&window.Window), window_(window)
{
    setWindowTitle(QStringLiteral("Badanie planszy"));
    // The main window stays usable while a study runs, which is why Start() works on copies of the
    // board and settings.
    setModal(false);
    BuildForm();
    timer_ = new QTimer(this);
    timer_->setInterval(PollMs);
    connect(timer_, &QTimer::timeout, this, &StudyDialog::Poll);
    // Large enough for the table and a whole chart, within the screen.
    QSize size(900, 820);
    if (screen() != nullptr)
        size = size.boundedTo(screen()->availableGeometry().size() - QSize(40, 60));
    resize(size);
    // This and UpdateButtons() write to widgets made by BuildForm(), so they must come after it.
    SetComparedBoards({});
    UpdateButtons();
}

StudyDialog::~StudyDialog()
{
    job_.reset();  // cancels and joins before the folder goes
}

// Builds all widgets and connects them, and runs once, from the constructor. The widgets kept in
// members are filled in later by Start(), Poll(), ShowResult() and ShowPictures().
void StudyDialog::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    runs_ = new QSpinBox;
    runs_->setRange(1, 10000000);
    runs_->setValue(100);
    form->addRow(QStringLiteral("Liczba &przebiegów:"), runs_);
    generations_ = new QSpinBox;
    generations_->setRange(0, 1000000);
    form->addRow(QStringLiteral("Liczba p&okoleń:"), generations_);
    seed_ = new QLineEdit;
    // The pattern limits the length, not the value: 9999999999 has ten digits and passes here, so
    // Start() checks the 32-bit range itself.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,10}")), seed_));
    form->addRow(QStringLiteral("Pierwsze zi&arno:"), seed_);
    auto* sweepRow = new QHBoxLayout;
    sweepOn_ = new QCheckBox(QStringLiteral("Prze&gląd ustawienia"));
    sweepName_ = new QComboBox;
    ShowSweepChoices();
    sweepValues_ = new QLineEdit;
    sweepValues_->setPlaceholderText(QStringLiteral("wartości: 1,3,5 albo od:do:krok, np. 10:90:20"));
    sweepRow->addWidget(sweepOn_);
    sweepRow->addWidget(sweepName_);
    sweepRow->addWidget(sweepValues_, 1);
    form->addRow(QStringLiteral("Ustawienia:"), sweepRow);
    auto* compareRow = new QHBoxLayout;
    compare_ = new QPushButton(QStringLiteral("Porów&naj z planszami..."));
    comparedList_ = new QLabel;
    comparedList_->setWordWrap(true);
    compareRow->addWidget(compare_);
    compareRow->addWidget(comparedList_, 1);
    form->addRow(QStringLiteral("Plansze:"), compareRow);
    threads_ = new QSpinBox;
    // The upper limit is at least 64 even on a machine with fewer cores, so more threads than
    // cores can be asked for. The suffix tells how many cores there are.
    threads_->setRange(1, static_cast<int>(std::max(StudyThreads(), 64u)));
    threads_->setValue(static_cast<int>(StudyThreads()));
    threads_->setSuffix(QStringLiteral(" z %1 rdzeni").arg(StudyThreads()));
    form->addRow(QStringLiteral("&Wątki:"), threads_);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("Badana jest kopia bieżącej planszy z bieżącymi ustawieniami; zmiany "
                                           "planszy w czasie badania go nie dotyczą."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("&Uruchom"));
    cancel_ = new QPushButton(QStringLiteral("P&rzerwij"));
    save_ = new QPushButton(QStringLiteral("&Zapisz badanie..."));
    auto* close = new QPushButton(QStringLiteral("Za&mknij"));
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    progress_ = new QProgressBar;
    // The bar counts in thousandths of the study, whatever the number of runs; Poll() does the
    // scaling.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    layout->addWidget(progress_);
    status_ = new QLabel;
    layout->addWidget(status_);

    // The table and the charts share the rest, the table as tall as its
    // rows up to half of it; the divider between them can be moved.
    auto* results = new QSplitter(Qt::Vertical);
    auto* tablePart = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePart);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    intervalNote_ = new QLabel(QStringLiteral("Średnia na przebieg, w nawiasie 95 % przedział ufności średniej."));
    tableLayout->addWidget(intervalNote_);
    table_ = new QTableWidget;
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setMinimumHeight(60);
    table_->verticalHeader()->hide();
    tableLayout->addWidget(table_);
    comparisonView_ = new QLabel;
    comparisonView_->setTextFormat(Qt::RichText);
    comparisonView_->setWordWrap(true);
    comparisonView_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    comparisonView_->setContentsMargins(0, 0, 8, 0);
    // The comparison scrolls within the table's part of the dialog.
    comparisonScroll_ = new QScrollArea;
    comparisonScroll_->setWidget(comparisonView_);
    comparisonScroll_->setWidgetResizable(true);
    comparisonScroll_->setFrameShape(QFrame::NoFrame);
    comparisonScroll_->setMinimumHeight(200);
    comparisonScroll_->hide();
    tableLayout->addWidget(comparisonScroll_, 1);
    results->addWidget(tablePart);
    auto* chartPart = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(new QLabel(QStringLiteral("Wykresy ustawienia:")));
    pictureSetting_ = new QComboBox;
    pictureRow->addWidget(pictureSetting_, 1);
    chartLayout->addLayout(pictureRow);
    scroll_ = new QScrollArea;
    auto* holder = new QWidget;
    pictures_ = new QVBoxLayout(holder);
    scroll_->setWidget(holder);
    scroll_->setWidgetResizable(true);
    // ShowPictures() shrinks wide charts to the room there is, so sideways scrolling is not
    // offered.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartLayout->addWidget(scroll_, 1);
    results->addWidget(chartPart);
    results->setStretchFactor(0, 0);
    results->setStretchFactor(1, 1);
    results->setChildrenCollapsible(false);
    splitter_ = results;
    layout->addWidget(results, 1);
    // The charts follow the width of their area, drawn anew once a resize is over.
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    redraw_->setInterval(150);
    connect(redraw_, &QTimer::timeout, this, &StudyDialog::ShowPictures);
    // A resize of the area reaches the viewport, not the dialog, so the dialog has to watch the
    // viewport through eventFilter() to learn of a new width, including one caused by moving other
    // parts of the window.
    scroll_->viewport()->installEventFilter(this);

    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, &StudyDialog::Cancel);
    connect(save_, &QPushButton::clicked, this, &StudyDialog::AskSave);
    connect(compare_, &QPushButton::clicked, this, &StudyDialog::AskComparedBoards);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Fires for changes made by code as well as by the user, so ShowResult() blocks the signals of
    // this box while it refills it.
    connect(pictureSetting_, &QComboBox::currentIndexChanged, this, [this] { ShowPictures(); });
}

void StudyDialog::SetComparedBoards(const QStringList& files)
{
    compared_ = files;
    if (files.isEmpty()) {
        comparedList_->setText(QStringLiteral("tylko bieżąca"));
        return;
    }
    QStringList names;
    // The names shown are made by the same function that labels the boards in Start(), so the user
    // sees the labels the study will carry, with the current board first.
    for (const std::string& label : ComparisonLabels(files))
        names << QString::fromStdString(label);
    comparedList_->setText(names.join(QStringLiteral(", ")));
}

void StudyDialog::AskComparedBoards()
{
    // Choosing no file goes back to the current board alone.
    SetComparedBoards(QFileDialog::getOpenFileNames(this, QStringLiteral("Plansze do porównania"), QString(),
                                                    QStringLiteral("Plansze (*.txt);;Wszystkie pliki (*)")));
}

void StudyDialog::ShowSweepChoices()
{
    // Without a Movement callback the settings of the default model are offered.
    const MovementModel& model = window_.Movement ? *window_.Movement().Model : DefaultMovementModel();
    const std::vector<const SettingRow*> rows = SweepChoices(model);
    QStringList names;
    for (const SettingRow* row : rows)
        names << QString::fromLatin1(row->Sweep);
    // The list shown is read back from the items' data, where the short sweep names are kept. If
    // it equals the new list the box is left alone, which keeps the choice and avoids a needless
    // refill.
    QStringList shown;
    for (int k = 0; k < sweepName_->count(); ++k)
        shown << sweepName_->itemData(k).toString();
    if (names == shown)
        return;
    // The setting chosen stays chosen when the new list has it.
    const QString chosen = sweepName_->currentData().toString();
    // Clearing and refilling would otherwise report several changes of the index that the user did
    // not make.
    const QSignalBlocker quiet(sweepName_);
    sweepName_->clear();
    for (const SettingRow* row : rows)
        sweepName_->addItem(QString::fromStdString(SettingTitle(*row)), QString::fromLatin1(row->Sweep));
    // indexOf gives -1 when the new model lacks the setting chosen before, and max turns that into
    // 0, the first entry.
    sweepName_->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(chosen))));
}

// The choices of settings are refreshed at each show, because the window's model may have changed
// since. Generations and seed are set afresh only when nothing runs, so showing the dialog again
// during a study leaves the form as it was started.
void StudyDialog::showEvent(QShowEvent* event)
{
    ShowSweepChoices();
    if (!Running()) {
        bool ok = false;
        const int count = window_.FieldText(RunField::Generations).toInt(&ok);
        // A field that holds no number, or a negative one, gives 50 generations.
        generations_->setValue(ok && count >= 0 ? count : 50);
        // The clock in seconds, cut to 32 bits, gives a different first seed at a later opening;
        // the user may type another to repeat a study.
        seed_->setText(QString::number(static_cast<std::uint32_t>(std::time(nullptr))));
    }
    QDialog::showEvent(event);
}

// Returns true only once a job is running. Every refusal comes before `result_`, `comparison_` and
// `folder_` are touched, so a start that fails leaves the last result on screen and still ready to
// be saved. Keep new checks above that point.
bool StudyDialog::Start()
{
    if (Running())
        return false;
    bool seedOk = false;
    // Parsed as 64 bits so that a number too large for the 32-bit seed is recognised and refused,
    // not wrapped round. An empty field does not parse and is refused too.
    const qulonglong seed = seed_->text().toULongLong(&seedOk);
    if (!seedOk || seed > 0xFFFFFFFFull) {
        Refuse(this, QStringLiteral("Błędne ziarno: podaj liczbę od 0 do 4294967295."));
        return false;
    }
    StudyRequest request;
    request.Generations = generations_->value();
    request.Runs = static_cast<std::uint32_t>(runs_->value());
    request.FirstSeed = static_cast<std::uint32_t>(seed);
    request.Base = FromSettings(window_.Settings);
    request.Movement = window_.Movement();
    // Puts the setting's sweep name before the typed values, as in "name=10:90:20", the form
    // ParseSweep takes. The user types only the part after the equals sign.
    const QString sweepText = sweepName_->currentData().toString() + QLatin1Char('=') + sweepValues_->text().trimmed();
    if (sweepOn_->isChecked()) {
        try {
            request.Sweeps.push_back(ParseSweep(sweepText.toStdString()));
        } catch (const SweepError&) {
            Refuse(this, QStringLiteral("Błędna lista wartości ustawienia: „%1”.").arg(sweepValues_->text()));
            return false;
        }
    }
    StudyPlan plan;
    // PlanStudy throws for a request it cannot plan, and this is answered before any board is
    // loaded or folder made.
    try {
        plan = PlanStudy(request);
    } catch (const std::exception&) {
        Refuse(this, QStringLiteral("Za dużo ustawień w jednym badaniu."));
        return false;
    }

    // The files are read now, not when they were chosen, so the study takes them as they are at
    // the start.
    std::vector<std::unique_ptr<StudyBoard>> compared;
    if (QString error; !LoadComparedBoards(compared_, window_.Settings, compared, error)) {
        Refuse(this, error);
        return false;
    }
    // The command of flarvik-batch that makes the same study, run in the
    // saved folder on its board.txt (its boards/ when boards are compared).
    const std::vector<std::string> labels = ComparisonLabels(compared_);
    // One name for each label, the current board's among them. The list is therefore one longer
    // than `compared` until the current board is put in at the front below.
    std::vector<std::string> files;
    for (const std::string& label : labels)
        files.push_back(std::string(BoardsFolder) + "/" + label + ".txt");
    const std::vector<std::string> command =
        compared.empty() ? StudyCommandLine(request, BoardFile) : BoardSetCommandLine(request, files, labels);
    command_.clear();
    for (const std::string& word : command)
        command_ << QString::fromStdString(word);
    StudyIdentity identity;
    identity.Program = "flarvik";
    identity.Version = ProgramVersion;
    identity.Command = command;

    // Held in a local until nothing can be refused any more; assigning it to `folder_` earlier
    // would destroy the folder of the result still shown.
    std::unique_ptr<ScratchFolder> folder;
    try {
        folder = std::make_unique<ScratchFolder>("window-study");
    } catch (const StudyFolderError&) {
        Refuse(this, QStringLiteral("Nie można utworzyć folderu tymczasowego badania."));
        return false;
    }
    // The job gets its own cells and settings, so the window may go on changing its board
    // meanwhile.
    auto board = std::make_unique<StudyBoard>();
    board->Settings = window_.Settings;
    board->Cells = window_.Cells;
    board->NextCells = window_.NextCells;

    // The old result must leave the screen before its folder is replaced: ShowResult() with no
    // result empties the table and the charts.
    result_.reset();
    comparison_.reset();
    ShowResult();
    // Destroys the scratch folder of the study before. StudyPath() below reads `folder_`, so this
    // has to come first.
    folder_ = std::move(folder);
    // The result is taken in at once, not at the next poll; a call still
    // queued when the dialog goes is dropped.
    auto ended = [this] { QMetaObject::invokeMethod(this, [this] { Poll(); }, Qt::QueuedConnection); };
    const std::string path = StudyPath();
    if (compared.empty()) {
        job_ = std::make_unique<StudyJob>(path, std::move(board), std::move(plan), std::move(identity),
                                          static_cast<unsigned>(threads_->value()), ended);
    } else {
        // The current board goes in front so that boards, `labels` and `files` agree index by
        // index; `labels` begins with the current board.
        compared.insert(compared.begin(), std::move(board));
        job_ = std::make_unique<StudyJob>(path, std::move(compared), labels, files, std::move(plan),
                                          std::move(identity), static_cast<unsigned>(threads_->value()), ended);
    }
    // A job that ends at once cannot disturb these lines: its call of Poll() is queued and waits
    // until this method has returned to the event loop.
    clock_.start();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Badanie trwa: 0 z %1 przebiegów.").arg(job_->RunsTotal()));
    timer_->start();
    UpdateButtons();
    return true;
}

// Only asks the job to stop. It stays in `job_` until Poll() sees that it has ended, and
// Finished() then clears up and sets the status text.
void StudyDialog::Cancel()
{
    if (job_ != nullptr)
        job_->Cancel();
}

void StudyDialog::Poll()
{
    // Poll() is called by the timer and also by the job's queued call. Whichever comes second
    // after the end finds no job and has nothing to do.
    if (job_ == nullptr)
        return;
    const std::uint64_t done = job_->RunsDone();
    const std::uint64_t total = job_->RunsTotal();
    if (job_->Outcome() != StudyJob::State::Running) {
        Finished();
        return;
    }
    // Multiplied before dividing, since whole-number division of `done` by `total` would give 0
    // until the end: 37 of 200 runs give 185 thousandths. A total of 0 is kept out of the
    // division.
    progress_->setValue(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
    QString text = QStringLiteral("Badanie trwa: %1 z %2 przebiegów.").arg(done).arg(total);
    if (done > 0) {
        const double elapsed = static_cast<double>(clock_.elapsed()) / 1000.0;
        // Assumes that the runs left take as long on average as those done: 25 of 100 runs in 30 s
        // leave 30 * 75 / 25 = 90 s, shown as "1 min 30 s". Before the first run is done there is
        // nothing to estimate from.
        const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        text += QStringLiteral(" Pozostało około %1.").arg(TimeText(left));
    }
    status_->setText(text);
}

// Takes in a job that has ended, whatever its outcome. The timer stops first, then the thread is
// joined, and all that is needed of the job is copied out before it is destroyed.
void StudyDialog::Finished()
{
    timer_->stop();
    job_->Join();
    const StudyJob::State outcome = job_->Outcome();
    const std::string error = job_->Error();
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    const std::uint64_t total = job_->RunsTotal();
    job_.reset();
    if (outcome == StudyJob::State::Complete) {
        try {
            const std::string path = StudyPath();
            if (IsBoardSetFolder(path)) {
                // The table and charts show the current board; the comparison all boards.
                comparison_ = std::make_shared<const ComparisonResult>(ReadComparison(path));
                // A copy, so `result_` does not depend on the life of `comparison_` and the table
                // code is the same for one board and for several.
                result_ = std::make_shared<const Study>(*comparison_->studies.front());
            } else {
                result_ = std::make_shared<const Study>(ReadStudyFolder(path));
            }
        } catch (const std::exception& e) {
            status_->setText(QStringLiteral("Nie można odczytać wyników badania: %1").arg(QString::fromStdString(e.what())));
            // `result_` is still null here, as Start() cleared it, so the folder can go and saving
            // stays disabled.
            folder_.reset();
            UpdateButtons();
            return;
        }
        progress_->setValue(1000);
        // "%1" stands twice on purpose: the first arg() fills both places, and the next one then
        // fills "%2".
        status_->setText(QStringLiteral("Badanie zakończone: %1 z %1 przebiegów w %2.")
                             .arg(total)
                             .arg(TimeText(seconds)));
        ShowResult();
        if (OnResult)
            OnResult(result_);
    } else {
        // Nothing of a study that did not finish is kept.
        folder_.reset();
        progress_->setValue(0);
        status_->setText(outcome == StudyJob::State::Cancelled
                             ? QStringLiteral("Badanie przerwane.")
                             : QStringLiteral("Badanie nie powiodło się: %1").arg(QString::fromStdString(error)));
    }
    UpdateButtons();
}

// Nothing calls this by itself. Code that starts or ends a job, or changes `result_`, has to call
// it afterwards, or the buttons keep their old state.
void StudyDialog::UpdateButtons()
{
    start_->setEnabled(!Running());
    cancel_->setEnabled(Running());
    save_->setEnabled(!Running() && result_ != nullptr);
    compare_->setEnabled(!Running());
}

// Rebuilds the table, the comparison text and the choice of setting from `result_` and
// `comparison_`, so both must be set before the call. With no result it empties everything.
void StudyDialog::ShowResult()
{
    // clear() takes away the cells and headings but keeps the numbers of rows and columns, so the
    // empty case below sets them to 0 itself.
    table_->clear();
    // The charts are drawn once, after the table, not as the choice of the
    // setting fills.
    const QSignalBlocker quiet(pictureSetting_);
    pictureSetting_->clear();
    if (result_ == nullptr) {
        comparisonScroll_->hide();
        table_->setRowCount(0);
        table_->setColumnCount(0);
        ShowPictures();
        return;
    }
    comparisonScroll_->setVisible(comparison_ != nullptr);
    comparisonView_->setText(comparison_ ? ComparisonHtml(*comparison_) : QString());
    const Study& study = *result_;
    const report::TimeScale time(study);
    QStringList headers{QStringLiteral("Ustawienie"), QStringLiteral("Przebiegi")};
    for (const report::Measure m : report::ChartedMeasures)
        headers << ColumnTitle(m, time);
    // The columns must exist before the headings are set, because labels beyond the column count
    // are dropped and the tips below need the heading items.
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    // Columns 0 and 1 are the setting and its number of runs; the measures follow in the order of
    // ChartedMeasures, the same order as in the headings and the rows.
    int column = 2;
    for (const report::Measure m : report::ChartedMeasures)
        table_->horizontalHeaderItem(column++)->setToolTip(
            QString::fromStdString(report::MeasureTitle(m, time.Seconds())));
    table_->setRowCount(study.SettingCount());
    for (int s = 1; s <= study.SettingCount(); ++s) {
        // Without a sweep every run has the window's settings.
        const QString name = study.Info.Sweeps.empty() ? QStringLiteral("bieżące ustawienia")
                                                      : RowLabel(study, s);
        table_->setItem(s - 1, 0, new QTableWidgetItem(name));
        table_->setItem(s - 1, 1, new QTableWidgetItem(QString::number(study.RunsOf(s).size())));
        int column = 2;
        for (const report::Measure m : report::ChartedMeasures) {
            report::MeanInterval interval = report::MeasureInterval(study.RunsOf(s), m);
            // Only times are converted to the study's scale, and all three numbers together, so
            // that the mean stays comparable with the ends of its interval.
            if (report::IsTime(m)) {
                interval.mean = time.Of(interval.mean);
                interval.low = time.Of(interval.low);
                interval.high = time.Of(interval.high);
            }
            auto* item = new QTableWidgetItem(IntervalText(interval));
            // The cell's text is rounded to one decimal; the unrounded mean, low and high, times
            // already converted, and the count are kept under four roles for code that reads the
            // table.
            item->setData(Qt::UserRole, interval.mean);
            item->setData(Qt::UserRole + 1, interval.low);
            item->setData(Qt::UserRole + 2, interval.high);
            item->setData(Qt::UserRole + 3, interval.count);
            table_->setItem(s - 1, column++, item);
        }
        // Added in the order of the settings, so entry k of the box is setting k + 1, as
        // ShowPictures() counts. The first entry added to an empty box becomes the current one.
        pictureSetting_->addItem(name);
    }
    // Stretch is set for all columns first and then overridden for the first two, which take the
    // width of their text; the other order would undo them.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->setToolTip(QStringLiteral("Średnia i 95-procentowy przedział ufności średniej"));
    FitTable();
    // The charts are drawn right after the table is on screen.
    QTimer::singleShot(0, this, &StudyDialog::ShowPictures);
}

// Throws away the charts shown and draws those of the chosen setting anew. It serves a new result,
// a change of the setting and the end of a resize alike, and without a result it just leaves the
// area empty.
void StudyDialog::ShowPictures()
{
    // takeAt() hands the item over to the caller, and deleting an item does not delete its widget,
    // so both are deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = pictures_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (result_ == nullptr)
        return;
    // The comparison of all boards comes first and does not depend on the chosen setting.
    if (comparison_ != nullptr) {
        auto* curves = new QLabel;
        curves->setPixmap(ComparisonCurves(*comparison_));
        pictures_->addWidget(curves);
    }
    const int setting = pictureSetting_->currentIndex() + 1;
    for (const report::Picture& picture : report::PlanPictures(*result_)) {
        // A picture with setting 0 belongs to no single setting and is shown whichever one is
        // chosen. Maps are left out.
        const bool ofSetting = picture.setting == setting || picture.setting == 0;
        if (!ofSetting || picture.kind == report::PictureKind::Map)
            continue;
        // As wide as the area where it is wider, so nothing of it is cut;
        // the chart carries its own title.
        report::Picture fitted = picture;
        // The vertical scroll bar counted in whether it shows yet or not.
        const int room = scroll_->width() - 2 * scroll_->frameWidth() - scroll_->verticalScrollBar()->sizeHint().width() -
                         pictures_->contentsMargins().left() - pictures_->contentsMargins().right();
        // The height is scaled before the width, since it needs the old width: 800 by 500 in a
        // room of 640 becomes 640 by 400. Charts are never enlarged, and with a room of 200 or
        // less they keep their planned size.
        if (room > 200 && fitted.width > room) {
            fitted.height = fitted.height * room / fitted.width;
            fitted.width = room;
        }
        QPixmap pixmap(fitted.width, fitted.height);
        pixmap.fill(Qt::white);
        {
            // The inner block ends the painting before the pixmap is handed to the label; a pixmap
            // should not be copied while a painter is active on it.
            const report::ChartDrawing chart(*result_, fitted);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            chart.Paint(painter);
        }
        auto* shown = new QLabel;
        // Lets a chart be found among the labels by the stem of its picture.
        shown->setObjectName(QString::fromStdString(picture.stem));
        shown->setPixmap(pixmap);
        shown->setFixedSize(pixmap.size());
        pictures_->addWidget(shown);
    }
    // Takes up the spare height so that the charts stay together at the top. activate() then lays
    // them out at once, without waiting for the event loop.
    pictures_->addStretch(1);
    pictures_->activate();
}

// The table as tall as its rows, up to half of the results' room.
void StudyDialog::FitTable()
{
    // Headings, the frame above and below, and the rows as they are now, so this must run after
    // the table has been filled.
    int height = table_->horizontalHeader()->height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r)
        height += table_->rowHeight(r);
    if (table_->horizontalScrollBar()->maximum() > 0)
        height += table_->horizontalScrollBar()->sizeHint().height();
    const int tablePart = height + intervalNote_->sizeHint().height() + 6;
    // Before the dialog has been laid out the splitter has no height, and 400 stands in for it.
    const int total = splitter_->height() > 0 ? splitter_->height() : 400;
    // With 600 in all, a part of 150 gets its 150 and leaves 450 for the charts, while one of 366
    // is held to 300 and the table scrolls.
    const int shown = std::min(tablePart, total / 2);
    splitter_->setSizes({shown, std::max(total - shown, 100)});
}

bool StudyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && result_ != nullptr && watched == scroll_->viewport()) {
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        // Only a new width matters, as the charts are fitted to the width. Starting the timer
        // again while it runs begins its 150 ms anew, so dragging an edge draws once, after the
        // last change.
        if (width != picturesWidth_) {
            picturesWidth_ = width;
            redraw_->start();
        }
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

int StudyDialog::PictureCount() const
{
    int count = 0;
    // Counts labels that hold a real pixmap. The stretch item has no widget, which qobject_cast
    // turns into null, and so it is not counted; the comparison's chart is.
    for (int k = 0; k < pictures_->count(); ++k)
        if (auto* label = qobject_cast<QLabel*>(pictures_->itemAt(k)->widget()); label && !label->pixmap().isNull())
            ++count;
    return count;
}

std::string StudyDialog::StudyPath() const
{
    // Needs `folder_`: callers must have set it, or have checked it as SaveTo() does.
    return folder_->Path() + "/study";
}

// Copies the finished study from the scratch folder into `dir` and writes the report there. The
// result on screen and the scratch folder are left as they are, so a study can be saved again
// elsewhere.
bool StudyDialog::SaveTo(const QString& dir, QString& error, ExistingFolder existing)
{
    if (result_ == nullptr || folder_ == nullptr) {
        error = QStringLiteral("Nie ma wyników badania do zapisania.");
        return false;
    }
    const std::string target = QFile::encodeName(dir).toStdString();
    try {
        // Files go into out.Dir(), and Commit() is reached only when all of them were copied. The
        // returns in between leave `out` uncommitted.
        NewStudyFolder out(target, existing);
        // study.json last, so the new folder is a study only once whole.
        if (comparison_ != nullptr && !CopyStudyTree(StudyPath(), out.Dir(), error))
            return false;
        // For a single board just the listed files are copied, in the order of the list. A
        // comparison has been copied as a whole tree above, so the loop ends at once.
        for (const char* name : StudyFolderFiles) {
            if (comparison_ != nullptr)
                break;
            const QString from = QFile::decodeName((StudyPath() + "/" + name).c_str());
            const QString to = QFile::decodeName(FolderFile(out.Dir(), name).c_str());
            if (!QFile::copy(from, to)) {
                // The message names the file under the folder the user chose, not under out.Dir(),
                // where it was being written.
                error = QStringLiteral("Nie można zapisać pliku %1").arg(QDir(dir).filePath(QString::fromLatin1(name)));
                return false;
            }
        }
        out.Commit();
    } catch (const StudyFolderBusy&) {
        // The two particular cases stand before StudyFolderError because the first handler that
        // matches is taken, and each has a clearer message of its own.
        error = QStringLiteral("W folderze %1 zapisywane jest właśnie inne badanie.").arg(dir);
        return false;
    } catch (const StudyFolderNotEmpty&) {
        error = QStringLiteral("Folder %1 nie jest pusty.").arg(dir);
        return false;
    } catch (const StudyFolderError& e) {
        error = QStringLiteral("Nie można zapisać badania w %1: %2").arg(dir, QString::fromStdString(e.what()));
        return false;
    }
    std::string reportError;
    // The report is written to `target` after the commit. A failure here returns false as well,
    // but by then the study itself has been committed.
    if (!report::WriteReport(target, reportError)) {
        error = QStringLiteral("Nie można zapisać raportu: %1").arg(QString::fromStdString(reportError));
        return false;
    }
    return true;
}

namespace {

// Qt's own chooser keeps an entry of its list selected after a name is typed
// over it and then takes that entry, or the typed words as a list of quoted
// names: here the folder is only ever what the name field says.
class StudyFolderChooser final : public QFileDialog {
public:
    explicit StudyFolderChooser(QWidget* parent) : QFileDialog(parent, QStringLiteral("Folder badania")) {}

    void accept() override
    {
        // Returning without calling a base accept() keeps the chooser open, so the name can be
        // corrected.
        if (ChosenStudyFolder(*this).isEmpty()) {
            Refuse(this, QStringLiteral("Podaj nazwę jednego folderu badania (nie cudzysłowy, nie folder główny)."));
            return;
        }
        // Calls QDialog's accept() and passes over QFileDialog's, which would apply its own
        // reading of the selection and the typed name.
        QDialog::accept();
    }
};

}  // namespace

// The caller may own the chooser, as AskSave() does with a unique_ptr; otherwise the parent
// deletes it.
QFileDialog* MakeStudyFolderChooser(QWidget* parent)
{
    auto* chooser = new StudyFolderChooser(parent);
    chooser->setOption(QFileDialog::DontUseNativeDialog);  // its accept is the one above
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setOption(QFileDialog::DontConfirmOverwrite);  // the dialog asks about a folder that is not empty
    chooser->setLabelText(QFileDialog::FileName, QStringLiteral("Nowy folder:"));
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Zapisz"));
    return chooser;
}

QString ChosenStudyFolder(const QFileDialog& chooser)
{
    // The name field is looked up by the object name it has in Qt's own file dialog, so this
    // depends on the native dialog being switched off. If the field is not found, the name counts
    // as empty.
    const auto* typed = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString name = typed == nullptr ? QString() : typed->text().trimmed();
    // Quotes mark a list of several names in Qt's chooser, and a study goes into one folder.
    if (name.contains(QLatin1Char('"')))
        return {};
    // No name: the folder the chooser shows.
    const QString chosen = QDir::cleanPath(name.isEmpty() ? chooser.directory().absolutePath()
                                                          : chooser.directory().absoluteFilePath(name));
    // An empty answer means refusal to both callers. A root is refused because the whole content
    // of the chosen folder may be replaced.
    if (chosen.isEmpty() || QDir(chosen).isRoot())
        return {};
    return chosen;
}

void StudyDialog::AskSave()
{
    std::unique_ptr<QFileDialog> chooser(MakeStudyFolderChooser(this));
    if (chooser->exec() != QDialog::Accepted)
        return;
    // Read by the same function that accept() used for its check, so the folder saved to is the
    // one that was checked.
    const QString dir = ChosenStudyFolder(*chooser);
    if (dir.isEmpty())
        return;
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) {
        Refuse(this, QStringLiteral("%1 nie jest folderem.").arg(dir));
        return;
    }
    ExistingFolder existing = ExistingFolder::Refuse;
    // Hidden and system entries are asked for explicitly, since a folder that only looks empty
    // would otherwise be replaced without a question.
    if (info.isDir() && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!AskReplaceFolder(this, dir))
            return;
        // Set only after an explicit yes. In the other cases, a new or an empty folder, `existing`
        // stays at Refuse.
        existing = ExistingFolder::Replace;
    }
    QString error;
    if (!SaveTo(dir, error, existing))
        Refuse(this, error);
    else
        status_->setText(QStringLiteral("Badanie zapisane w %1 (raport: report.html).").arg(dir));
}

}  // namespace flarvik::analysis
