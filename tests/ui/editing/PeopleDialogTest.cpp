// The people parameters dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "ui/Unit4.h"

namespace {

// Bundles the three settings so that one comparison covers them all, including those a rejected
// input must leave alone.
struct Stored {
    int percent;
    int burns;
    bool group;
    bool operator==(const Stored&) const = default;
};

Stored Current() { return {Form1->ExitSeekPercent, Form1->BurnsToDeath, Form1->GroupEffect}; }

}  // namespace

// Needed for the stored column of the data table.
Q_DECLARE_METATYPE(Stored)

namespace QTest {
// Gives QCOMPARE a readable form for failures, such as 70/5/alone. The result must be a heap copy,
// because the test library frees it after printing; qstrdup provides that.
template <>
char* toString(const Stored& s)
{
    return qstrdup(QByteArray::number(s.percent) + "/" + QByteArray::number(s.burns) + "/" +
                   (s.group ? "group" : "alone"));
}
}  // namespace QTest

class PeopleDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    // Every test and data row starts from 50 percent, 5 burns and no group effect.
    void init() { ResetWindow(); }

    // Qt Test runs the slots in declaration order and the dialog lives for the whole run. A test
    // placed above this one that opens Form4 would use up the first opening.
    void enterAtTheFirstOpeningCancels()
    {
        // Runs first, on the dialog's first opening: the focus is on Cancel.
        QWidget* focused = nullptr;
        const ModalOutcome outcome = RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            focused = Form4->focusWidget();
            TypeKey(Form4, Qt::Key_Return);
        });
        QCOMPARE(focused, Form4->BitBtn1);
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QVERIFY(outcome.closedAfterwards);
    }

    void laterOpeningsStartWhereTheFocusWas()
    {
        QWidget* focused = nullptr;
        RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            // Moves the focus away from Cancel, then leaves by Escape so that nothing is stored.
            // The second opening sets no focus itself and only reports where it is.
            Form4->CheckBox1->setFocus();
            TypeKey(Form4, Qt::Key_Escape);
        });
        RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            focused = Form4->focusWidget();
            TypeKey(Form4, Qt::Key_Return);  // the check box passes Enter to OK
        });
        QCOMPARE(focused, Form4->CheckBox1);
        QCOMPARE(Current(), (Stored{50, 5, false}));
    }

    void openingCopiesTheSettings()
    {
        QStringList shown;
        // Starts as true, so the check for an empty box fails if the steps never ran.
        bool checked = true;
        RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            shown = QStringList{Form4->Edit1->text(), Form4->Edit2->text()};
            checked = Form4->CheckBox1->isChecked();
            Form4->BitBtn1->click();
        });
        QCOMPARE(shown, QStringList({"50", "5"}));
        QVERIFY(!checked);

        // Changed between two openings, so the box can only be ticked if the dialog reads the
        // setting again.
        Form1->GroupEffect = true;
        RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            checked = Form4->CheckBox1->isChecked();
            Form4->BitBtn1->click();
        });
        QVERIFY(checked);
    }

    // OK stores the percentage, then the burns, then the check box, and stops at the first bad
    // value. Whatever was stored before that point stays.
    void okStoresInOrder_data()
    {
        QTest::addColumn<bool>("groupBefore");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("burns");
        QTest::addColumn<bool>("box");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("lowest percent") << false << "0" << "1" << true << Stored{0, 1, true} << false;
        QTest::newRow("highest percent") << false << "100" << "5" << false << Stored{100, 5, false} << false;
        // One above the highest accepted percentage. The valid 7 and the ticked box come later in
        // the order, so neither is stored.
        QTest::newRow("percent 101") << false << "101" << "7" << true << Stored{50, 5, false} << true;
        QTest::newRow("percent -1") << false << "-1" << "7" << true << Stored{50, 5, false} << true;
        // 70 is already stored when the 0 is rejected, and the group effect stays off despite the
        // ticked box.
        QTest::newRow("burns 0 after a good percent") << false << "70" << "0" << true << Stored{70, 5, false}
                                                      << true;
        // Both fields are bad, yet one message is expected, since the burns are not looked at
        // after the percentage fails.
        QTest::newRow("letters before everything") << false << "abc" << "0" << true << Stored{50, 5, false}
                                                   << true;
        QTest::newRow("no upper bound on burns") << false << "1" << "1000" << false << Stored{1, 1000, false}
                                                 << false;
        QTest::newRow("unchecking") << true << "50" << "5" << false << Stored{50, 5, false} << false;
        // The group effect starts on and the box is cleared, but the empty burns field ends the
        // pass first, so it remains on while the percentage becomes 40.
        QTest::newRow("empty burns") << true << "40" << "" << false << Stored{40, 5, true} << true;
        QTest::newRow("leading blank, hex") << false << " 9" << "$A" << false << Stored{9, 10, false} << false;
    }
    void okStoresInOrder()
    {
        QFETCH(bool, groupBefore);
        QFETCH(QString, percent);
        QFETCH(QString, burns);
        QFETCH(bool, box);
        QFETCH(Stored, stored);
        QFETCH(bool, rejected);
        // Has to come before the opening, because showing the dialog copies the setting into the
        // box; the box is then set separately for each row.
        Form1->GroupEffect = groupBefore;
        const ModalOutcome outcome = RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            Form4->Edit1->setText(percent);
            Form4->Edit2->setText(burns);
            Form4->CheckBox1->setChecked(box);
            Form4->BitBtn2->click();
        });
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(Current(), stored);
        // Also guards the index below: on a mismatch the function returns here.
        QCOMPARE(outcome.messages.size(), rejected ? 1 : 0);
        if (rejected) {
            QCOMPARE(outcome.messages[0].caption, QStringLiteral("Uwaga !!!"));
            QCOMPARE(outcome.messages[0].text, QStringLiteral("Błędna  wartość liczbowa"));
        }
    }

    void cancelChangesNothing()
    {
        RunModal(Form4, [] { return Form4->ShowModal(); }, [&] {
            // Both numbers and the ticked box are valid and differ from the settings, so storing
            // any of them would be noticed.
            Form4->Edit1->setText("10");
            Form4->Edit2->setText("10");
            Form4->CheckBox1->setChecked(true);
            Form4->BitBtn1->click();
        });
        QCOMPARE(Current(), (Stored{50, 5, false}));
    }

    void layout()
    {
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Parametry ludzików"));
        // Position and captions are compared exactly, so any change to the form's design has to be
        // repeated here.
        QCOMPARE(Form4->CheckBox1->geometry(), QRect(320, 80, 97, 17));
        QCOMPARE(Form4->CheckBox1->text(), QStringLiteral("Efekt grupowy"));
        QCOMPARE(Form4->Label2->text(), QStringLiteral("Liczba popażeń po których następuje smierc:"));
        // Tab order: Cancel, OK, the two fields, the check box.
        QCOMPARE(TabOrder(Form4), (QList<QWidget*>{Form4->BitBtn1, Form4->BitBtn2, Form4->Edit1, Form4->Edit2,
                                                   Form4->CheckBox1}));
    }
};

QTEST_MAIN(PeopleDialogTest)
#include "PeopleDialogTest.moc"
