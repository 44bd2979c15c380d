// Random actions on the real main window: presses, moves, releases and
// double clicks of every button over the board view and around it, keys on
// the view, START and STOP with small generation counts and actions inside
// the run's pauses, "Zeruj statystyki", the brush button, and every menu
// command, with the dialogs given random text and the file choosers random
// good and bad files. After every action the board, the view and the
// settings must be sound; loads, saves and the size dialog must do exactly
// what the file or the fields say.
//
// Seeded and repeatable: FLARVIK_ATTACK_SEED (default 14) and
// FLARVIK_ATTACK_ACTIONS (default 300); FLARVIK_ATTACK_LOG=1 prints every
// action.

#include <random>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "BoardInvariants.h"
#include "BoardMutator.h"
#include "WindowFixture.h"
#include "board/Cell.h"
#include "engine/RunController.h"
#include "files/BoardFile.h"
#include "platform/Conversions.h"
#include "support/NonRegularFiles.h"
#include "ui/ColorBox.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

namespace {

// An unset variable and one that is not a number both leave ok false and give the fallback. Zero
// or a negative number is taken as given, so an action count of 0 runs no actions at all.
int FromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// A file that cannot be opened reads the same as an empty one, so callers first ask QFileInfo
// whether the file is there.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsWholeNumber(const QString& text)
{
    // toLongLong sets ok while the left operand is evaluated, so the order of the two matters. A
    // failed conversion returns 0, which passes the first test and is caught only by ok: "" and
    // "abc" give false, as does "-1" through its sign.
    bool ok = false;
    return text.toLongLong(&ok) >= 0 && ok;
}

// Actions nest (one inside a run's pause), and each answers the modal
// windows it opens; only the innermost may answer, or an outer one would
// answer a window meant for an inner one.
class AnsweringLevel {
public:
    // The shared depth goes up by one and the object remembers the value it got. Objects live on
    // the stack and end in reverse order, so the innermost is the one whose number equals the
    // depth.
    AnsweringLevel() : level_(++depth_) {}
    ~AnsweringLevel() { --depth_; }
    // A copy would lower the depth a second time for a single increase, so copying is ruled out.
    AnsweringLevel(const AnsweringLevel&) = delete;
    AnsweringLevel& operator=(const AnsweringLevel&) = delete;
    bool Innermost() const { return level_ == depth_; }

private:
    static inline int depth_ = 0;
    int level_;
};

// A dialog answered by RunModal, at a level of its own.
ModalOutcome RunDialog(TSettingsDialog* dialog, const std::function<void()>& whileOpen)
{
    // While this level exists, the timer of an AnswerModals further out, such as that of a START
    // still running, sees that it is not the innermost and leaves the dialog alone.
    const AnsweringLevel level;
    return RunModal(dialog, [dialog] { return dialog->ShowModal(); }, whileOpen);
}

// What the window holds that an action may change.
struct Snapshot {
    flarvik::CellGrid cells;
    flarvik::CellGrid next;
    flarvik::Settings settings;
    int cols = 0;
    int rows = 0;

    static Snapshot Take()
    {
        // The grids are copied whole, cells beyond the spans included, and of the main form only
        // its Settings part is taken. The selected cell is not held, so moving the selection does
        // not count as a change.
        return {Cells, NextCells, static_cast<flarvik::Settings&>(*Form1), Form1->StringGrid1->ColCount(),
                Form1->StringGrid1->RowCount()};
    }
    bool operator==(const Snapshot&) const = default;
};

class WindowAttack {
public:
    // MakeFiles draws from random_ too, so the files come from the same seed as the actions and
    // any change to its draws shifts every action after it.
    WindowAttack(std::uint32_t seed, const QString& folder) : random_(seed), folder_(folder) { MakeFiles(); }

    void Act(int index);
    bool InsideRun() const { return Form1->RunInProgress(); }

    QStringList faults;
    QMap<QString, int> counts;  // actions and outcomes by name

private:
    // For n of 1 or less the answer is 0 without a draw, which also avoids a remainder by zero.
    // Pick relies on this range and needs a list that is not empty, since it would index element 0
    // regardless.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const QList<T>& list) { return list[Below(static_cast<int>(list.size()))]; }

    void MakeFiles();
    QPoint SomePoint();
    Qt::MouseButton SomeButton();
    QString SomeNumberText();
    void Mouse(QEvent::Type type, Qt::MouseButton button);
    void Key();
    void Start();
    void NextInsideRun(int run);
    void SizeDialog();
    void FireDialog();
    void PeopleDialog();
    void ColorsDialog();
    void Load();
    void Save();
    void CheckSound(const QString& after);
    // The name and text go into one arg call so that a percent sign and digit inside the name are
    // not taken for a place to fill in.
    void Fault(const QString& what) { faults.append(QStringLiteral("action %1 (%2): %3").arg(index_).arg(current_, what)); }
    void Count(const QString& name) { ++counts[name]; }

    // Answers every modal window that opens while `step` runs: message
    // boxes with their first button, a file chooser with `choose` (an empty
    // name cancels it).
    struct Answered {
        QStringList boxes;  // the texts of the message boxes
        bool chooser = false;
        bool chooserStuck = false;
    };
    Answered AnswerModals(const std::optional<QString>& choose, const std::function<void()>& step);
    void CheckChooser(const Answered& answered);

    std::mt19937 random_;
    QString folder_;
    QStringList loadable_;  // files and other names for the open chooser
    int index_ = 0;
    QString current_;
    bool sizeFromFile_ = false;  // the board's size came from a file, so it may be below 3 x 3
    int nested_ = 0;             // actions still to run inside the current run
    int runs_ = 0;               // runs started, which tells the current one
    QObject context_;            // of the timers that run them; they die with the attack
    // The buttons the simulated mouse has down at this moment. Mouse keeps it up to date and
    // passes it with each event; a release need not match an earlier press.
    Qt::MouseButtons held_ = Qt::NoButton;
};

void WindowAttack::MakeFiles()
{
    QDir dir(folder_);
    dir.mkdir("saves");
    for (const QString& name : QDir(FLARVIK_SOURCE_DIR "/examples").entryList({"*.txt"}, QDir::Files))
        QFile::copy(FLARVIK_SOURCE_DIR "/examples/" + name, dir.filePath(name));
    // Load decides what to expect by parsing the bytes, so the names here are only labels. In
    // nul.txt the literal is split because "\0111" would be read as the octal escape \011 followed
    // by a 1, and the length of 6 is given because the array would otherwise end at the leading
    // zero byte.
    const QList<QPair<QString, QByteArray>> made = {
        {"boxed.txt", "111\r\n131\r\n111\r\n"},
        {"one-row.txt", "10301\r\n"},
        {"one-column.txt", "1\n3\n0\n1\n"},
        {"largest.txt", QByteArray((QByteArray(100, '0') + "\r\n").repeated(100))},
        {"too-wide.txt", QByteArray(101, '1') + "\r\n"},
        {"too-high.txt", QByteArray("1\r\n").repeated(101)},
        {"short-line.txt", "111\r\n11\r\n111\r\n"},
        {"empty.txt", ""},
        {"nul.txt", QByteArray("\0" "111\r\n", 6)},
    };
    for (const auto& [name, bytes] : made) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The mutator has a generator of its own and takes a single draw from random_ as its seed, so
    // the number of draws it makes does not affect the choice of actions.
    flarvik::attack::BoardMutator mutator(
        flarvik::attack::ReadOriginals({FLARVIK_SOURCE_DIR "/examples", FLARVIK_SOURCE_DIR "/fuzz/corpus"}),
        static_cast<std::uint32_t>(random_()));
    for (int k = 0; k < 24; ++k) {
        const std::string bytes = mutator.Next();
        // Skipping leaves a gap in the numbering of the files, which does no harm because the
        // names are read back from the folder below.
        if (bytes.size() > 1'000'000)
            continue;  // the huge ones are the batch attack's
        QFile file(dir.filePath(QStringLiteral("mutated-%1.txt").arg(k)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    flarvik::testing::MakeFifo(dir.filePath("pipe.txt").toStdString());
    // QDir::System brings in the pipe, which QDir::Files alone would leave out. The saves folder
    // is not listed, as directories are not asked for.
    loadable_ = dir.entryList(QDir::Files | QDir::System);
    // This name has no file behind it, so choosing it must lead to a refusal.
    loadable_.append("missing.txt");
    // Pick chooses by position, so a fixed order is needed for a seed to choose the same files
    // again.
    loadable_.sort();
}

QPoint WindowAttack::SomePoint()
{
    const QWidget* view = Form1->StringGrid1->viewport();
    // Both coordinates run from 10 before the view to 29 past its last pixel: for a width of 200,
    // x lies in -10 to 229. The braces draw x before y, an order that a call with ordinary
    // parentheses would not promise.
    return {Below(view->width() + 40) - 10, Below(view->height() + 40) - 10};
}

Qt::MouseButton WindowAttack::SomeButton()
{
    // The left button is listed twice, so it comes up half the time and the other two a quarter
    // each.
    return Pick(QList<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
}

QString WindowAttack::SomeNumberText()
{
    static const QStringList odd = {"", " ", "abc", "-1", "0", "1", "2", "3", "100", "101", "$14", "0x7F", " 12",
                                    "12 ", "2147483647", "2147483648", "-2147483648", "1e3", "ąę", "+5"};
    // Half the texts are plain numbers from -10 to 119, which fall on both sides of the 3 to 100
    // the size dialog takes; the rest come from the list of odd spellings and 32-bit limits.
    return Chance(50) ? QString::number(Below(130) - 10) : Pick(odd);
}

void WindowAttack::Mouse(QEvent::Type type, Qt::MouseButton button)
{
    QWidget* view = Form1->StringGrid1->viewport();
    // held_ changes before the event is built because Qt reports the state after the event: a
    // press includes its own button and a release no longer does.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        held_ |= button;
    else if (type == QEvent::MouseButtonRelease)
        held_ &= ~button;
    const QPoint p = SomePoint();
    const flarvik::CellGrid before = Cells;
    QMouseEvent event(type, p, view->mapToGlobal(p), button, held_, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
    // One event edits at most the one cell it handled.
    int changed = 0;
    // The whole capacity is compared, not just the spans, so that a write outside the visible
    // board is noticed too.
    for (int i = 0; i < flarvik::GridCapacity; ++i)
        for (int j = 0; j < flarvik::GridCapacity; ++j)
            if (!(Cells[i][j] == before[i][j])) {
                ++changed;
                // Visible cells start at index 1 of the grid, behind the border, so a LastCol of 4
                // stands for Cells[5]. Both variables are read after the event, when they name the
                // cell it handled.
                if (i != LastCol + 1 || j != LastRow + 1)
                    Fault(QStringLiteral("edited [%1][%2], not the cell handled").arg(i).arg(j));
            }
    // A press, move or double click may change one cell or none; a release may change none.
    if (changed > 1 || (type == QEvent::MouseButtonRelease && changed > 0))
        Fault(QStringLiteral("%1 cells changed").arg(changed));
}

void WindowAttack::Key()
{
    static const QList<Qt::Key> keys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                                        Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Space, Qt::Key_A};
    const Snapshot before = Snapshot::Take();
    QTest::keyClick(Form1->StringGrid1, Pick(keys), Chance(30) ? Qt::ControlModifier : Qt::NoModifier);
    if (!(Snapshot::Take() == before))
        Fault("a key changed the board");
}

WindowAttack::Answered WindowAttack::AnswerModals(const std::optional<QString>& choose,
                                                const std::function<void()>& step)
{
    // Declared before the timer, so it is destroyed after it and the reference held by the timer's
    // function stays valid for as long as the timer can fire.
    const AnsweringLevel level;
    auto answered = std::make_shared<Answered>();
    // When the chooser was answered; invalid before.
    auto answeredAt = std::make_shared<QElapsedTimer>();
    QTimer timer;
    // The function fires from the event loop of whichever modal window is open, while step is
    // still blocked inside that window. With no modal window open both casts give null and the
    // tick does nothing.
    QObject::connect(&timer, &QTimer::timeout, [answered, answeredAt, choose, &level] {
        if (!level.Innermost())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The text is read before the click, since the click closes the box.
            answered->boxes.append(box->text());
            box->buttons().isEmpty() ? box->reject() : box->buttons().first()->click();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            // Answered once; a chooser still open ten seconds later did not
            // take the answer (seconds, not timer ticks: a loaded machine
            // runs the ticks late and in bursts).
            if (!answeredAt->isValid()) {
                // Starting the clock also marks the chooser as answered, so later ticks go to the
                // time limit below instead of answering again.
                answeredAt->start();
                answered->chooser = true;
                // No value and an empty name both cancel. Callers that expect no chooser pass no
                // value, so one that opens all the same cannot block the test.
                if (!choose || choose->isEmpty()) {
                    chooser->reject();
                    return;
                }
                // As typed: selectFile leaves the name field alone while it has the keyboard focus.
                chooser->selectFile(*choose);
                // The name field is found by the object name it has in Qt's own file dialog, so
                // this depends on that dialog being used and not the platform's.
                chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(*choose);
                // accept is protected in QFileDialog but public in QDialog. It is virtual, so the
                // call through the base still runs the file dialog's version.
                static_cast<QDialog*>(chooser)->accept();
            } else if (answeredAt->elapsed() > 10000) {
                answered->chooserStuck = true;
                // Closing the chooser lets step return, so the fault is reported and the test does
                // not hang.
                chooser->reject();
            }
        }
    });
    timer.start(5);
    // step returns only once its modal windows are closed, so by then answered is complete.
    step();
    return *answered;
}

void WindowAttack::CheckChooser(const Answered& answered)
{
    if (!answered.chooser)
        Fault("no file chooser");
    if (answered.chooserStuck)
        Fault("the file chooser did not take the name");
}

void WindowAttack::NextInsideRun(int run)
{
    // A step left over from an earlier run does nothing.
    if (run != runs_ || nested_ <= 0 || !InsideRun())
        return;
    // Counted down before the action, so a step is used up whatever the action does. With nested_
    // at 3, three actions run and the fourth call finds 0 and returns.
    --nested_;
    // Act overwrites the name of the current action. Restoring both values lets faults found later
    // by the outer START be reported under START.
    const int outer = index_;
    const QString outerName = current_;
    Act(index_);
    index_ = outer;
    current_ = outerName;
    // The next step is queued only after this action has returned, so the actions of one run
    // follow each other and do not nest.
    QTimer::singleShot(0, &context_, [this, run] { NextInsideRun(run); });
}

void WindowAttack::Start()
{
    // Reached when START is drawn for an action inside a run. The outer Start is still waiting for
    // its own click to return and checks there that the run ended.
    if (InsideRun()) {  // the button reads STOP
        Count("stop");
        Form1->Button2->click();
        return;
    }
    // Mostly 0 to 8 generations, which keeps runs short; otherwise a text that may or may not
    // convert.
    const QString count =
        Chance(85) ? QString::number(Below(9)) : Pick(QStringList{"abc", "", "-3", " 4", "$A", "99999999999"});
    Form1->Edit4->setText(count);
    // The expectation comes from converting the same text here, so this code need not decide for
    // itself whether " 4" or "$A" is a number.
    const std::optional<std::int32_t> generations = flarvik::TryStrToInt(count.toStdString());
    // Actions inside the run's pauses, one per pass of event processing.
    nested_ = generations && *generations > 0 && Chance(60) ? 1 + Below(6) : 0;
    // The new number makes any step still queued from an earlier run return at once.
    const int run = ++runs_;
    // Queued before the click, because the click returns only when the run is over and the steps
    // must happen during it.
    QTimer::singleShot(0, &context_, [this, run] { NextInsideRun(run); });
    const Answered answered = AnswerModals({}, [] { Form1->Button2->click(); });
    // Steps the run was too short to use are dropped here.
    nested_ = 0;
    // Only a text that is not a number must bring up a message. For 0 or a negative number none is
    // demanded.
    if (!generations && answered.boxes.isEmpty())
        Fault("a bad generation count was not reported");
    Count(generations ? "run" : "run with a bad count");
    if (InsideRun() || Form1->Button2->text() != "START")
        Fault("the run did not end");
}

void WindowAttack::SizeDialog()
{
    // 3 + Below(98) gives 3 to 100, the whole accepted range. Each field is drawn on its own, so
    // good and bad values can meet in one attempt.
    const QString width = Chance(70) ? QString::number(3 + Below(98)) : SomeNumberText();
    const QString height = Chance(70) ? QString::number(3 + Below(98)) : SomeNumberText();
    const int how = Below(10);  // 0..6 OK, 7 Cancel, 8 Esc, 9 closed
    const Snapshot before = Snapshot::Take();
    const ModalOutcome outcome = RunDialog(Form3, [&] {
        Form3->Edit1->setText(width);
        Form3->Edit2->setText(height);
        if (how <= 6)
            Form3->BitBtn2->click();
        else if (how == 7)
            Form3->BitBtn1->click();
        else if (how == 8)
            QTest::keyClick(Form3, Qt::Key_Escape);
        else
            Form3->close();
    });
    // A text that is not a number becomes -1, which is out of range, so it is expected to be
    // refused in the same way as a number too small or too large.
    const std::int32_t w = flarvik::StrToIntDef(width.toStdString(), -1);
    const std::int32_t h = flarvik::StrToIntDef(height.toStdString(), -1);
    const bool good = w >= 3 && w <= 100 && h >= 3 && h <= 100;
    if (outcome.timedOut || Form3->isVisible())
        Fault("the size dialog stayed open");
    if (how <= 6 && good) {
        Count("size accepted");
        sizeFromFile_ = false;
        // The spans count the border on both sides: 3 x 3 gives 5 x 5, and 100 x 100 gives 102 x
        // 102.
        if (Form1->SpanCols != w + 2 || Form1->SpanRows != h + 2)
            Fault(QStringLiteral("size %1 x %2 gave spans %3 x %4").arg(w).arg(h).arg(Form1->SpanCols).arg(Form1->SpanRows));
    } else {
        Count(how <= 6 ? "size refused" : "size cancelled");
        // Pressing OK on a bad size must show exactly one message. Cancelling is not checked for
        // messages, only for leaving the board alone.
        if (how <= 6 && outcome.messages.size() != 1)
            Fault(QStringLiteral("the size '%1' x '%2' showed %3 messages (result %4, timed out %5)").arg(width, height).arg(outcome.messages.size()).arg(outcome.result).arg(outcome.timedOut));
        if (!(Snapshot::Take() == before))
            Fault("a refused or cancelled size changed the board");
    }
}

void WindowAttack::FireDialog()
{
    const bool ok = Chance(75);
    RunDialog(Form2, [&] {
        // Fields that are skipped keep the text the dialog put there. What the dialog makes of the
        // values is judged afterwards by the range checks in CheckSound.
        for (QLineEdit* edit : {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4})
            if (Chance(60))
                edit->setText(Chance(70) ? QString::number(1 + Below(9)) : SomeNumberText());
        (ok ? Form2->BitBtn2 : Form2->BitBtn1)->click();
    });
    Count("fire dialog");
}

void WindowAttack::PeopleDialog()
{
    const bool ok = Chance(75);
    RunDialog(Form4, [&] {
        // Mostly 0 to 100 for the first field and 1 to 200 for the second, with odd texts mixed
        // in. As with the fire dialog, the outcome is left to CheckSound.
        if (Chance(60))
            Form4->Edit1->setText(Chance(70) ? QString::number(Below(101)) : SomeNumberText());
        if (Chance(60))
            Form4->Edit2->setText(Chance(70) ? QString::number(1 + Below(200)) : SomeNumberText());
        if (Chance(40))
            Form4->CheckBox1->click();
        (ok ? Form4->BitBtn2 : Form4->BitBtn1)->click();
    });
    Count("people dialog");
}

void WindowAttack::ColorsDialog()
{
    const bool ok = Chance(75);
    const bool repeat = Chance(30);
    RunDialog(Form5, [&] {
        QList<ColorBox*> boxes = {Form5->ColorBox1, Form5->ColorBox2, Form5->ColorBox3, Form5->ColorBox4,
                                  Form5->ColorBox5};
        for (ColorBox* box : boxes)
            if (Chance(50))
                box->setCurrentIndex(Below(box->count()));
        // Done after the random choices so that they cannot undo it. The index is 1 to 4, so box 0
        // is never matched with itself. If OK let the pair through, CheckSound would find two
        // equal colours.
        if (repeat)  // two the same, which OK must refuse
            boxes[1 + Below(4)]->setCurrentIndex(boxes[0]->currentIndex());
        (ok ? Form5->BitBtn2 : Form5->BitBtn1)->click();
    });
    Count("colours dialog");
}

void WindowAttack::Load()
{
    const QString name = Chance(8) ? QString() : Pick(loadable_);
    const QString path = name.isEmpty() ? QString() : QDir(folder_).filePath(name);
    std::optional<flarvik::BoardText> expected;
    // Missing names and the pipe stop here and leave expected empty, which means a refusal.
    // Reading the pipe would block, as nothing writes to it.
    if (!name.isEmpty() && QFileInfo(path).isFile()) {
        const QByteArray bytes = ReadAll(path);
        flarvik::BoardText text;
        try {
            // The length is passed along with the pointer so that zero bytes in the file reach the
            // parser. expected is set only if parsing does not throw.
            flarvik::ParseBoardText({bytes.constData(), static_cast<std::size_t>(bytes.size())}, "x", text);
            expected = text;
        } catch (const std::exception&) {
        }
    }
    const Snapshot before = Snapshot::Take();
    const Answered answered = AnswerModals(path, [] { Form1->Wczytajplansz1->trigger(); });
    CheckChooser(answered);
    if (name.isEmpty()) {
        Count("load cancelled");
        if (!(Snapshot::Take() == before))
            Fault("a cancelled load changed the board");
        return;
    }
    if (!expected) {
        Count("load refused");
        // The size is tested first, so that boxes[0] is read only when there is one.
        if (answered.boxes.size() != 1 || !answered.boxes[0].contains(path))
            Fault(QStringLiteral("a refused load of %1 showed %2").arg(name, answered.boxes.join(" | ")));
        if (!(Snapshot::Take() == before))
            Fault("a refused load of " + name + " changed the board");
        return;
    }
    Count("load accepted");
    // From here on CheckSound allows spans down to 3: one-row.txt, holding "10301", gives spans of
    // 7 x 3.
    sizeFromFile_ = true;
    if (!answered.boxes.isEmpty())
        Fault("the good file " + name + " was reported: " + answered.boxes.join(" | "));
    flarvik::CellGrid placed{};
    flarvik::CellGrid ignored{};
    flarvik::Settings spans{};
    // The expected board is built on scratch grids and both are compared as text, so the
    // comparison covers what a file can express and not the rest of the grids.
    flarvik::ApplyBoardText(*expected, placed, ignored, spans);
    if (Form1->SpanCols != spans.SpanCols || Form1->SpanRows != spans.SpanRows)
        Fault("the loaded size of " + name + " is wrong");
    else if (flarvik::FormatBoardText(Cells, Form1->SpanCols, Form1->SpanRows) !=
             flarvik::FormatBoardText(placed, spans.SpanCols, spans.SpanRows))
        Fault("the board does not hold what " + name + " says");
}

void WindowAttack::Save()
{
    // 0 cancels, 1 and 2 name places where no file can be created, and 3 to 9 save into the saves
    // folder.
    const int kind = Below(10);
    QString path;  // empty: cancelled
    bool creatable = false;
    if (kind == 1)
        path = folder_ + "/missing/board.txt";
    else if (kind == 2)
        path = "/proc/flarvik-attack.txt";  // nobody, root included, creates files there
    else if (kind > 2) {
        // Only five base names are used, so saves often meet an earlier file. "board-3" and
        // "board-3.txt" lead to the same one.
        path = QStringLiteral("%1/saves/board-%2%3").arg(folder_).arg(Below(5)).arg(Chance(50) ? ".txt" : "");
        creatable = true;
    }
    QString written = path;
    // The window is expected to add the ending when it is absent and to leave it alone when
    // present.
    if (!path.isEmpty() && !path.endsWith(".txt"))
        written += ".txt";
    if (creatable && Chance(50))
        QFile::remove(written);  // else it replaces an earlier save
    // Formatted before the save, so the file is compared with the board as it was when the save
    // began.
    const std::string expected = flarvik::FormatBoardText(Cells, Form1->SpanCols, Form1->SpanRows);
    const Snapshot before = Snapshot::Take();
    const Answered answered = AnswerModals(path, [] { Form1->Zapiszplansz1->trigger(); });
    CheckChooser(answered);
    if (!(Snapshot::Take() == before))
        Fault("a save changed the board");
    if (path.isEmpty()) {
        Count("save cancelled");
        return;
    }
    const bool there = QFileInfo(written).isFile();
    if (creatable) {
        Count("save written");
        if (!answered.boxes.isEmpty() || !there)
            Fault("the save to " + written + " failed: " + answered.boxes.join(" | "));
        else if (ReadAll(written) != QByteArray::fromStdString(expected))
            Fault("the saved file " + written + " does not hold the board");
    } else {
        Count("save refused");
        if (answered.boxes.size() != 1 || !answered.boxes[0].startsWith("Cannot create file") || there)
            Fault("a save to " + written + " showed " + answered.boxes.join(" | "));
    }
    // QDir leaves out names starting with a dot unless QDir::Hidden is given. This runs after
    // written and refused saves alike, but not after a cancelled one.
    if (!QDir(folder_ + "/saves").entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty())
        Fault("a save left a temporary file");
}

void WindowAttack::CheckSound(const QString& after)
{
    const QString prefix = after + ": ";
    // The least span is the smallest board plus 2 for the border: 3 x 3 from the size dialog gives
    // 5, and a single row or column from a file gives 3.
    for (const std::string& fault :
         flarvik::attack::BoardFaults(Cells, NextCells, Form1->SpanCols, Form1->SpanRows, sizeFromFile_ ? 3 : 5))
        Fault(prefix + QString::fromStdString(fault));
    const TStringGrid* view = Form1->StringGrid1;
    if (view->ColCount() != Form1->SpanCols - 2 || view->RowCount() != Form1->SpanRows - 2)
        Fault(prefix + "the view's size does not match the spans");
    if (view->Col() < 0 || view->Row() < 0 || view->Col() >= view->ColCount() || view->Row() >= view->RowCount())
        Fault(prefix + QStringLiteral("selected cell (%1, %2) off the board").arg(view->Col()).arg(view->Row()));
    for (const QLineEdit* field : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit5})
        if (!IsWholeNumber(field->text()))
            Fault(prefix + "statistics field reads '" + field->text() + "'");
    if (Form1->Button3->text() != QStringLiteral("Ogień") && Form1->Button3->text() != QStringLiteral("Ściany"))
        Fault(prefix + "brush " + Form1->Button3->text());
    // The caption depends on whether a run is in progress, so the check also holds for actions
    // made inside a run's pauses.
    if (Form1->Button2->text() != (InsideRun() ? "STOP" : "START"))
        Fault(prefix + "START button reads " + Form1->Button2->text());
    if (DragMode < DragNone || DragMode > DragWalls)
        Fault(prefix + "drag mode " + QString::number(DragMode));
    const flarvik::Settings& s = *Form1;
    if (s.FireLonelyBelow < 1 || s.FireCrowdAbove < 1 || s.FireBirthMin < 1 || s.FireBirthMax < 1 ||
        s.BurnsToDeath < 1 || s.ExitSeekPercent < 0 || s.ExitSeekPercent > 100)
        Fault(prefix + "a setting out of its range");
    const QList<flarvik::TColor> colors = {s.FireColor, s.PersonColor, s.BurningPersonColor, s.WallColor, s.FloorColor};
    // A set drops repeats, so it is smaller than the list as soon as two of the five colours
    // agree.
    if (QSet<flarvik::TColor>(colors.begin(), colors.end()).size() != colors.size())
        Fault(prefix + "two colours the same");
    if (QApplication::activeModalWidget())
        Fault(prefix + "a modal window left open");
}

void WindowAttack::Act(int index)
{
    index_ = index;
    const int roll = Below(100);
    // The name is set before the action because Fault reads it. Whether a run is in progress is
    // also noted beforehand, since the action itself may start or stop one.
    const auto run = [&](const QString& name, const std::function<void()>& action) {
        current_ = name;
        Count(InsideRun() ? name + " (in a run)" : name);
        if (qEnvironmentVariableIntValue("FLARVIK_ATTACK_LOG"))
            qInfo("%d %s%s", index, qPrintable(name), InsideRun() ? " (in a run)" : "");
        action();
        CheckSound(name);
    };
    // A single roll picks the action and each bound is the running total of the percentages: 22
    // for a press, 22 for a move, 12 for a release, down to 1 for the about box. A new action has
    // to take its share from another.
    if (roll < 22)
        run("press", [&] { Mouse(QEvent::MouseButtonPress, SomeButton()); });
    else if (roll < 44)
        run("move", [&] { Mouse(QEvent::MouseMove, Qt::NoButton); });
    else if (roll < 56)
        run("release", [&] { Mouse(QEvent::MouseButtonRelease, SomeButton()); });
    else if (roll < 59)
        run("double click", [&] { Mouse(QEvent::MouseButtonDblClick, SomeButton()); });
    else if (roll < 62)
        run("key", [&] { Key(); });
    else if (roll < 72)
        run("START", [&] { Start(); });
    else if (roll < 75)
        run("Zeruj statystyki", [&] { Form1->Button1->click(); });
    else if (roll < 79)
        run("brush", [&] { Form1->Button3->click(); });
    else if (roll < 81)
        run("new board", [&] { Form1->Nowaplansza1->trigger(); });
    else if (roll < 84)
        run("size dialog", [&] { SizeDialog(); });
    else if (roll < 86)
        run("fire dialog", [&] { FireDialog(); });
    else if (roll < 88)
        run("people dialog", [&] { PeopleDialog(); });
    else if (roll < 90)
        run("colours dialog", [&] { ColorsDialog(); });
    else if (roll < 95)
        run("load", [&] { Load(); });
    else if (roll < 99)
        run("save", [&] { Save(); });
    else
        run("about", [&] { AnswerModals({}, [] { Form1->Pomoc1->trigger(); }); });
}

}  // namespace

class WindowAttackTest : public QObject {
    Q_OBJECT
private slots:
    // The windows are opened once and destroyed after the last test.
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }

    void randomActionsKeepTheWindowSound()
    {
        const auto seed = static_cast<std::uint32_t>(FromEnvironment("FLARVIK_ATTACK_SEED", 14));
        const int actions = FromEnvironment("FLARVIK_ATTACK_ACTIONS", 300);
        ResetWindow();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Declared after the temporary folder, so the attack and its timers are gone before the
        // folder is removed.
        WindowAttack attack(seed, dir.path());
        for (int k = 0; k < actions; ++k)
            attack.Act(k);
        QStringList figures;
        for (auto it = attack.counts.cbegin(); it != attack.counts.cend(); ++it)
            figures.append(QStringLiteral("%1: %2").arg(it.key()).arg(it.value()));
        qInfo("seed %u, %d actions; %s", seed, actions, qPrintable(figures.join(", ")));
        // Only the first 30 faults are printed, as one defect may repeat with every later action;
        // the failure message below gives the full number.
        for (const QString& fault : attack.faults.mid(0, 30))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(attack.faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(attack.faults.size())));
    }
};

// Supplies main with a QApplication. The include after it is needed because a class with Q_OBJECT
// defined in a .cpp file has its generated code in the .moc file.
QTEST_MAIN(WindowAttackTest)
#include "WindowAttackTest.moc"
