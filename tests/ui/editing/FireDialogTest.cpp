// The fire parameters dialog, driven through its modal loop.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "ui/Unit2.h"

namespace {

// Reads the edits in the order that Thresholds() and Type() also use, so a given index means the
// same setting in all three helpers.
QStringList Fields(const TForm2* d)
{
    return {d->Edit1->text(), d->Edit2->text(), d->Edit3->text(), d->Edit4->text()};
}

QList<int> Thresholds()
{
    return {Form1->FireLonelyBelow, Form1->FireCrowdAbove, Form1->FireBirthMin, Form1->FireBirthMax};
}

void Type(TForm2* d, const QStringList& texts)
{
    QLineEdit* edits[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(texts[i]);
}

}  // namespace

// All tests share the application's one set of windows, opened once in initTestCase(). init() runs
// before each test and each data row, so every case can assume the thresholds 1, 3, 3, 4 without
// restoring what the previous one stored.
class FireDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init() { ResetWindow(); }

    void openingCopiesTheSettings()
    {
        QStringList shown;
        // The steps only collect values, and the comparison waits until RunModal returns. A
        // failing QCOMPARE inside the lambda would merely return from the lambda, before the
        // button click that closes the dialog.
        RunModal(Form2, [] { return Form2->ShowModal(); }, [&] {
            shown = Fields(Form2);
            // Seven differs from each of the starting values, so leftover text would show in the
            // second comparison.
            Type(Form2, {"7", "7", "7", "7"});
            Form2->BitBtn1->click();
        });
        QCOMPARE(shown, QStringList({"1", "3", "3", "4"}));

        // Typed text is replaced at the next opening, also after Cancel.
        Form1->FireBirthMax = 9;
        RunModal(Form2, [] { return Form2->ShowModal(); }, [&] {
            shown = Fields(Form2);
            Form2->BitBtn1->click();
        });
        QCOMPARE(shown, QStringList({"1", "3", "3", "9"}));
    }

    // The fields are stored from first to last, stopping at the first rejected one. An expected
    // list is therefore a run of new values followed by the untouched starting values 1, 3, 3, 4.
    void okStoresFieldByField_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("all valid") << QStringList{"2", "5", "6", "7"} << QList<int>{2, 5, 6, 7} << false;
        QTest::newRow("zero first") << QStringList{"0", "5", "6", "7"} << QList<int>{1, 3, 3, 4} << true;
        QTest::newRow("negative second") << QStringList{"2", "-1", "3", "4"} << QList<int>{2, 3, 3, 4} << true;
        // 2 and 5 are stored before "abc" stops the pass, so the valid 9 behind it is not stored
        // and the last threshold stays 4.
        QTest::newRow("letters third") << QStringList{"2", "5", "abc", "9"} << QList<int>{2, 5, 3, 4} << true;
        QTest::newRow("empty fourth") << QStringList{"2", "5", "6", ""} << QList<int>{2, 5, 6, 4} << true;
        // A blank after the number is rejected, while the next row shows that one before it is
        // accepted.
        QTest::newRow("trailing blank") << QStringList{"5 ", "5", "6", "7"} << QList<int>{1, 3, 3, 4} << true;
        // Both hexadecimal prefixes are understood: $A gives 10 and 0x10 gives 16.
        QTest::newRow("leading blank and hex") << QStringList{" 5", "$A", "0x10", "1"} << QList<int>{5, 10, 16, 1}
                                               << false;
        QTest::newRow("no cross checks") << QStringList{"5", "2", "6", "3"} << QList<int>{5, 2, 6, 3} << false;
        QTest::newRow("no upper bound") << QStringList{"9", "100", "2147483647", "8"}
                                        << QList<int>{9, 100, 2147483647, 8} << false;
        // This is one more than the largest 32-bit int, which the row above still accepts.
        QTest::newRow("out of range") << QStringList{"2147483648", "5", "6", "7"} << QList<int>{1, 3, 3, 4} << true;
    }
    void okStoresFieldByField()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, stored);
        QFETCH(bool, rejected);
        const ModalOutcome outcome = RunModal(Form2, [] { return Form2->ShowModal(); }, [&] {
            Type(Form2, texts);
            Form2->BitBtn2->click();
        });
        // closedAfterwards would also be true if RunModal had to close the dialog itself after its
        // time limit, so both flags are needed to show that OK closes it, even after rejected
        // input.
        QVERIFY(!outcome.timedOut);
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(Thresholds(), stored);
        QCOMPARE(outcome.messages.size(), rejected ? 1 : 0);
        // The size check above leaves the function on a mismatch, so index 0 exists here.
        if (rejected) {
            QCOMPARE(outcome.messages[0].caption, QStringLiteral("Uwaga !!!"));
            QCOMPARE(outcome.messages[0].text, QStringLiteral("Błędna  wartość liczbowa"));
            QCOMPARE(outcome.messages[0].icon, QMessageBox::NoIcon);
            QCOMPARE(outcome.messages[0].buttons, 1);
        }
    }

    void enterInAFieldPressesOk()
    {
        const ModalOutcome outcome = RunModal(Form2, [] { return Form2->ShowModal(); }, [&] {
            Type(Form2, {"2", "2", "2", "2"});
            // With the focus in a field, Return has to travel from the edit to the default button.
            Form2->Edit3->setFocus();
            TypeKey(Form2, Qt::Key_Return);
        });
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(Thresholds(), QList<int>({2, 2, 2, 2}));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("how");  // 0 Cancel button, 1 Esc, 2 closing the window
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close") << 2;
    }
    void cancelChangesNothing()
    {
        QFETCH(int, how);
        const ModalOutcome outcome = RunModal(Form2, [] { return Form2->ShowModal(); }, [&] {
            // Eight is acceptable in all four fields, so any path that stored the texts would
            // change the thresholds.
            Type(Form2, {"8", "8", "8", "8"});
            if (how == 0)
                Form2->BitBtn1->click();
            else if (how == 1)
                TypeKey(Form2, Qt::Key_Escape);
            else
                Form2->close();
        });
        QVERIFY(outcome.closedAfterwards);
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QCOMPARE(Thresholds(), QList<int>({1, 3, 3, 4}));
    }

    // The dialog edits the settings it was given, not the main window's.
    void editsTheSettingsHandedToIt()
    {
        // Declared before the dialog that works on it, so it is destroyed after the dialog.
        flarvik::Settings own;
        flarvik::SetDefaultSettings(own);
        TForm2 dialog(own);
        RunModal(&dialog, [&] { return dialog.ShowModal(); }, [&] {
            // OK stores the 2 and stops at -1. That one pass shows a changed and an unchanged
            // field in own, while the main window's values must all stay as they were.
            Type(&dialog, {"2", "-1", "7", "7"});
            dialog.BitBtn2->click();
        });
        QCOMPARE(own.FireLonelyBelow, 2);
        QCOMPARE(own.FireCrowdAbove, 3);
        QCOMPARE(Thresholds(), QList<int>({1, 3, 3, 4}));
    }

    void layout()
    {
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Parametry ognia"));
        QCOMPARE(Form2->Edit1->geometry(), QRect(351, 20, 66, 21));
        QCOMPARE(Form2->Edit4->geometry(), QRect(351, 78, 66, 21));
        QCOMPARE(Form2->BitBtn1->geometry(), QRect(150, 111, 83, 23));
        QCOMPARE(Form2->BitBtn2->geometry(), QRect(234, 111, 85, 23));
        QCOMPARE(Form2->BitBtn2->text(), QStringLiteral("OK"));
        QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("Cancel"));
        // enterInAFieldPressesOk() depends on this property.
        QVERIFY(Form2->BitBtn2->isDefault());
        QVERIFY(!Form2->BitBtn1->icon().isNull() && !Form2->BitBtn2->icon().isNull());
        // Tab order: the four fields, Cancel, OK.
        QCOMPARE(TabOrder(Form2), (QList<QWidget*>{Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4,
                                                   Form2->BitBtn1, Form2->BitBtn2}));
    }
};

QTEST_MAIN(FireDialogTest)
#include "FireDialogTest.moc"
