// "Szukaj ulepszeń planu": the dialog's search of the window's board ranks
// as flarvik-search does for its command, draws the chosen change over the
// board, "Zastosuj" makes it as one undo step, and "Przerwij" stops it.

#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "designsearch/SearchFolder.h"
#include "files/BoardFile.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/analysis/ChangeHighlight.h"
#include "ui/analysis/SearchDialog.h"
#include "ui/editor/EditorMenu.h"

using flarvik::analysis::AnalysisMenu;
using flarvik::analysis::SearchDialog;
namespace search = flarvik::search;

namespace {

AnalysisMenu& Menu()
{
    return *AnalysisMenu::Of(*Form1);
}

// A long room, its one exit beside a fire that spreads a cell a generation,
// its people at the far end.
void BuildLongRoom()
{
    // Cells counts columns and rows from 1, so the opening at Cells[3][1] is in the top row,
    // directly above the burning cell Cells[3][2]. The six people stand in columns 26 and 27, over
    // twenty columns from it.
    Form1->SetBoardSize(28, 6);
    Cells[3][1].Wall = flarvik::WallNone;
    for (int i = 2; i <= 3; ++i)
        for (int j = 2; j <= 3; ++j)
            Cells[i][j].Fire = 1;
    for (int i = 26; i <= 27; ++i)
        for (int j = 3; j <= 5; ++j)
            Cells[i][j].Person = 1;
    Form1->FireLonelyBelow = 1;
    Form1->FireCrowdAbove = 8;
    Form1->FireBirthMin = 1;
    Form1->FireBirthMax = 8;
    Form1->StringGrid1->Refresh();
}

// Sets what the search is to go by but leaves the starting to the caller. The menu keeps one
// dialog for all the tests, so values left by an earlier test are overwritten here; only the run
// budget differs between callers.
SearchDialog& OpenSearch(int maxRuns)
{
    Menu().SearchAction()->trigger();
    SearchDialog& dialog = Menu().Search();
    dialog.GenerationsBox()->setValue(40);
    dialog.MaxRunsBox()->setValue(maxRuns);
    dialog.SeedField()->setText("3");
    dialog.ObjectiveBox()->setCurrentIndex(0);
    // Each box is set either way, not just the two wanted ones, so no other kind stays ticked. The
    // apply test counts on this: its changes only open or close wall cells.
    for (const search::ChangeKind kind : search::ChangeKinds)
        dialog.KindBox(kind)->setChecked(kind == search::ChangeKind::AddExit || kind == search::ChangeKind::CloseExit);
    return dialog;
}

// Waits in qWait, which keeps the event loop going so the dialog can still handle its events. On a
// timeout it returns false and leaves the search running.
bool WaitForSearch(SearchDialog& dialog, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (dialog.Running() && clock.elapsed() < ms)
        QTest::qWait(20);
    return !dialog.Running();
}

// The board as text, so that two moments of it can be compared after Cells has changed.
std::string Board()
{
    return flarvik::FormatBoardText(Cells, Form1->SpanCols, Form1->SpanRows);
}

}  // namespace

// The tests share one main window and one search dialog, and init resets the window before each. A
// test builds its room before Start, since the search is of the board the window holds at that
// point.
class SearchDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase()
    {
        Menu().Search().close();
        DestroyApplicationForms();
    }
    void init() { ResetWindow(); }

    void theRankingIsTheProgramsForTheSameCommand()
    {
        BuildLongRoom();
        SearchDialog& dialog = OpenSearch(3000);
        QVERIFY(dialog.Start());
        QVERIFY(WaitForSearch(dialog));
        QVERIFY2(dialog.Status()->text().startsWith(QStringLiteral("Gotowe:")), qPrintable(dialog.Status()->text()));
        QVERIFY(!dialog.Ranking().empty());
        QCOMPARE(dialog.Table()->rowCount(), static_cast<int>(dialog.Ranking().size()));
        QCOMPARE(dialog.Command().value(0), QStringLiteral("flarvik-search"));
        // The command names the board by this relative path, so the copy saved below needs the
        // same name and the program has to run in its folder.
        QCOMPARE(dialog.Command().value(1), QStringLiteral("board.txt"));

        QTemporaryDir dir;
        flarvik::SaveBoardFile(QDir(dir.path()).filePath("board.txt").toStdString(), Cells, Form1->SpanCols,
                               Form1->SpanRows);
        QProcess program;
        program.setWorkingDirectory(dir.path());
        // The first word of the command is dropped because the program is started by its full
        // path. "--out found" is added to the arguments and lands in the temporary folder too.
        program.start(FLARVIK_SEARCH_PATH, dialog.Command().mid(1) << "--out"
                                                                   << "found");
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 0);
        const search::SearchFolder found = search::ReadSearchFolder(QDir(dir.path()).filePath("found").toStdString());
        QCOMPARE(found.Ranking.size(), dialog.Ranking().size());
        // Compared place by place, so the order has to agree as well as the members. The size
        // check above keeps the index within both rankings.
        for (std::size_t k = 0; k < found.Ranking.size(); ++k) {
            QCOMPARE(found.Ranking[k].Candidate, dialog.Ranking()[k].Candidate);
            QCOMPARE(found.Ranking[k].Verdict, dialog.Ranking()[k].Verdict);
            // Candidate is a number to look up, not a place in the ranking; comparing the cells
            // shows that the same number means the same change on both sides.
            QCOMPARE(found.Ranking[k].Cells, dialog.Search()->CandidateOf(found.Ranking[k].Candidate).Cells);
        }
        // The best first in the table, in the report's words, drawn over the board.
        QCOMPARE(dialog.Table()->currentRow(), 0);
        QCOMPARE(dialog.Table()->item(0, 1)->text(), QStringLiteral("nowe wyjście"));
        QCOMPARE(dialog.Table()->item(0, 6)->text(), QStringLiteral("istotnie lepsza"));
        const auto& best = dialog.Search()->CandidateOf(dialog.Ranking()[0].Candidate);
        QVERIFY(dialog.Highlight().isVisible());
        QCOMPARE(dialog.Highlight().Shown(), best.Changes);
        // For a look: FLARVIK_SEARCH_SHOTS names a folder for the dialog and the window.
        if (const QString shots = qEnvironmentVariable("FLARVIK_SEARCH_SHOTS"); !shots.isEmpty()) {
            dialog.grab().save(QDir(shots).filePath("search-dialog.png"));
            Form1->grab().save(QDir(shots).filePath("search-window.png"));
        }
    }

    void applyMakesTheChosenChangeAsOneUndoStep()
    {
        BuildLongRoom();
        auto* editor = flarvik::editor::EditorMenu::Of(*Form1);
        // Emptied after the room is built, so the history starts at the plan and the single Undo
        // below can only take back the applied change.
        editor->ResetHistory();
        const std::string plan = Board();
        SearchDialog& dialog = OpenSearch(2000);
        QVERIFY(dialog.Start());
        QVERIFY(WaitForSearch(dialog));
        // The second row, because the first is already selected when a search ends; the highlight
        // and Apply must follow the selection.
        dialog.Table()->selectRow(1);
        const auto& chosen = dialog.Search()->CandidateOf(dialog.Ranking()[1].Candidate);
        QCOMPARE(dialog.Highlight().Shown(), chosen.Changes);
        QVERIFY(dialog.ApplyButton()->isEnabled());
        QVERIFY(dialog.Apply());
        // CellPos counts from 0 and Cells from 1: column 2, row 0 is Cells[3][1], the room's own
        // exit. An opened cell must have wall 0, a closed one 1.
        for (const search::CellPos& p : chosen.Cells)
            QCOMPARE(static_cast<int>(Cells[p.Col + 1][p.Row + 1].Wall), chosen.Changes[0].Opens() ? 0 : 1);
        const std::string changed = Board();
        // Without a real difference the undo and redo comparisons below would prove nothing.
        QVERIFY(changed != plan);
        // Applied to a board that is no longer the plan: refused.
        QVERIFY(!dialog.ApplyButton()->isEnabled());
        ShownBox refusal;
        // Arranged beforehand, because the box appears during the Apply call. Calling Apply
        // directly goes past the disabled button and shows that the method itself refuses.
        AnswerNextMessageBox(refusal);
        QVERIFY(!dialog.Apply());
        QVERIFY(refusal.shown);
        QVERIFY2(refusal.text.startsWith(QStringLiteral("Plansza zmieniła się")), qPrintable(refusal.text));
        QCOMPARE(Board(), changed);
        // One Undo must give back the whole plan, which also shows that the refused Apply left no
        // step of its own.
        editor->Undo();
        QCOMPARE(Board(), plan);
        editor->Redo();
        QCOMPARE(Board(), changed);
        editor->Undo();
        QVERIFY(dialog.isVisible());
    }

    void cancelStopsTheSearchAndLeavesNoRanking()
    {
        BuildLongRoom();
        // A budget far too large to be used up in the 100 ms before the cancel, so the search is
        // still running when the button is clicked.
        SearchDialog& dialog = OpenSearch(50000000);
        QVERIFY(dialog.Start());
        QTest::qWait(100);
        QVERIFY(dialog.CancelButton()->isEnabled());
        dialog.CancelButton()->click();
        // Ten seconds instead of the usual two minutes: the search has to stop because of the
        // cancel, not by finishing.
        QVERIFY(WaitForSearch(dialog, 10000));
        QCOMPARE(dialog.Status()->text(), QStringLiteral("Przerwano."));
        QVERIFY(dialog.Ranking().empty());
        QCOMPARE(dialog.Table()->rowCount(), 0);
        QVERIFY(!dialog.ApplyButton()->isEnabled());
        QVERIFY(dialog.StartButton()->isEnabled());
    }

    void closingTheDialogTakesTheChangeOffTheBoard()
    {
        BuildLongRoom();
        SearchDialog& dialog = OpenSearch(2000);
        QVERIFY(dialog.Start());
        QVERIFY(WaitForSearch(dialog));
        QVERIFY(dialog.Highlight().isVisible());
        dialog.close();
        QVERIFY(!dialog.Highlight().isVisible());
        // Opened again without a new Start: the ranking and the selected row outlive the closing,
        // so the change is drawn again.
        Menu().SearchAction()->trigger();
        QVERIFY(dialog.Highlight().isVisible());
    }
};

// Supplies main, which runs the private slots in the order they are declared. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SearchDialogTest)
#include "SearchDialogTest.moc"
