// Where the keyboard focus starts when a settings dialog opens: on the first
// control of its tab order the first time, afterwards on the control that
// had the focus when it last closed, however it was closed. One table over
// the four dialogs, each row on a fresh dialog so that its first opening
// really is the first.
#include <functional>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "ui/ColorBox.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

namespace {

using Pick = std::function<QWidget*(TSettingsDialog&)>;

template <class Form, class Member>
Pick Control(Member Form::*member)
{
    return [member](TSettingsDialog& dialog) -> QWidget* { return static_cast<Form&>(dialog).*member; };
}

constexpr int CloseByReject = 0;

// One opening that moves the focus to `leaveOn` and then closes by `key`
// (Esc, Enter, or CloseByReject as the title bar's close button does).
struct Visit {
    Pick leaveOn;
    int key;
};

struct FocusCase {
    const char* name;
    std::function<std::unique_ptr<TSettingsDialog>(flarvik::Settings&)> make;
    Pick first;
    std::vector<Visit> visits;
};

const std::vector<FocusCase>& Cases()
{
    static const std::vector<FocusCase> cases = {
        {"fire, Esc then Enter on Cancel",
         [](flarvik::Settings& s) { return std::make_unique<TForm2>(s); },
         Control(&TForm2::Edit1),
         {{Control(&TForm2::Edit3), Qt::Key_Escape}, {Control(&TForm2::BitBtn1), Qt::Key_Return}}},
        {"size, closed by the title bar", [](flarvik::Settings& s) { return std::make_unique<TForm3>(s, [](int, int) {}); }, Control(&TForm3::Edit1),
         {{Control(&TForm3::Edit2), CloseByReject}}},
        {"people, Esc", [](flarvik::Settings& s) { return std::make_unique<TForm4>(s); }, Control(&TForm4::BitBtn1),
         {{Control(&TForm4::CheckBox1), Qt::Key_Escape}}},
        {"colours, Esc", [](flarvik::Settings& s) { return std::make_unique<TForm5>(s, [] {}); }, Control(&TForm5::BitBtn1),
         {{Control(&TForm5::ColorBox3), Qt::Key_Escape}}},
    };
    return cases;
}

}  // namespace

class DialogFocusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { DestroyApplicationForms(); }
    void init() { ResetWindow(); }

    void openingFocus_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(Cases().size()); ++i)
            QTest::newRow(Cases()[i].name) << i;
    }
    void openingFocus()
    {
        QFETCH(int, index);
        const FocusCase& c = Cases()[index];
        flarvik::Settings settings;
        flarvik::SetDefaultSettings(settings);
        const std::unique_ptr<TSettingsDialog> dialog = c.make(settings);
        QWidget* expected = c.first(*dialog);
        for (const Visit& visit : c.visits) {
            QWidget* focused = nullptr;
            QWidget* leaveOn = visit.leaveOn(*dialog);
            const ModalOutcome outcome = RunModal(dialog.get(), [&] { return dialog->ShowModal(); }, [&] {
                focused = dialog->focusWidget();
                leaveOn->setFocus();
                visit.key == CloseByReject ? dialog->reject() : TypeKey(dialog.get(), visit.key);
            });
            QVERIFY(outcome.closedAfterwards);
            QCOMPARE(focused, expected);
            expected = leaveOn;
        }
        // One more opening shows where the last one left the focus.
        QWidget* focused = nullptr;
        RunModal(dialog.get(), [&] { return dialog->ShowModal(); }, [&] {
            focused = dialog->focusWidget();
            dialog->reject();
        });
        QCOMPARE(focused, expected);
    }
};

QTEST_MAIN(DialogFocusTest)
#include "DialogFocusTest.moc"
