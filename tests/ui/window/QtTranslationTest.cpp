// Qt's own texts in Polish after start-up, where Qt's Polish translation is
// installed; the program's own texts, "Cancel" and "OK" included, unchanged.
#include <memory>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include "WindowFixture.h"
#include "ui/QtTranslation.h"
#include "ui/Unit2.h"

namespace {

// Starts the program once as a whole and then compares texts of Qt's widgets with their Polish
// forms and the program's own texts with fixed ones. PolishInstalled looks for Qt's translation
// file and decides whether the tests run. Chooser and message box exist only while trigger()
// blocks, so their texts are copied in the AnswerNextModal callback and compared afterwards.
bool PolishInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm"));
}

}  // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips all the tests of the class, not just this function.
        if (!PolishInstalled())
            QSKIP("Qt's Polish translation (qt6-translations-l10n) is not installed");
        // Closing the last window would otherwise make the application quit.
        QApplication::setQuitOnLastWindowClosed(false);
        StartApplication(*qApp);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanupTestCase() { DestroyApplicationForms(); }

    void startUpInstallsOneTranslator()
    {
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), 1);
        // A second call reports success but adds no second translator. The count works because the
        // translator is a child of the application object.
        QVERIFY(InstallQtTranslation(*qApp));
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), 1);
    }

    void contextMenuIsPolish()
    {
        // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(Form1->Edit4->createStandardContextMenu());
        QStringList texts;
        // An action's text may carry its shortcut after a tab; only the part before it is kept, so
        // "&Cofnij\tCtrl+Z" becomes "&Cofnij".
        for (const QAction* action : menu->actions())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("&Cofnij")), qPrintable(texts.join(", ")));
        QVERIFY(texts.contains(QStringLiteral("&Wklej")));
    }

    void fileChooserIsPolish()
    {
        QString title;
        QStringList buttons;
        AnswerNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            if (const auto* box = modal->findChild<QDialogButtonBox*>())
                for (const QAbstractButton* button : box->buttons())
                    buttons << button->text();
            // Lets the blocked trigger() return without a file being chosen.
            modal->close();
        });
        Form1->Wczytajplansz1->trigger();
        QCOMPARE(title, QStringLiteral("Otwórz"));
        QVERIFY2(buttons.contains(QStringLiteral("Anuluj")), qPrintable(buttons.join(", ")));
    }

    void programTextsStayAsTheyAre()
    {
        QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("Cancel"));
        QCOMPARE(Form2->BitBtn2->text(), QStringLiteral("OK"));
        QCOMPARE(Form1->Button4->text(), QStringLiteral("ZAKOŃCZ"));
        // Qt's own OK button of the message box reads "OK" in Polish too.
        QString ok;
        AnswerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            // Read before the click, which ends the box.
            ok = box->button(QMessageBox::Ok)->text();
            box->button(QMessageBox::Ok)->click();
        });
        Form1->Pomoc1->trigger();
        QCOMPARE(ok, QStringLiteral("OK"));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
