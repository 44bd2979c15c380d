#pragma once
// Shared set-up of the window tests: the windows as start-up creates them,
// a reset to the state right after start, and answering modal windows.

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"

inline void OpenWindows()
{
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyApplicationFont(*qApp);
    CreateApplicationForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Back to the defaults, a fresh 50 x 50 board and the initial texts.
inline void ResetWindow()
{
    Form1->show();
    Form1->FormCreate();
    Form1->Edit1->setText("0");
    Form1->Edit2->setText("0");
    Form1->Edit3->setText("0");
    Form1->Edit4->setText("50");
    Form1->Edit5->setText("0");
    Form1->Button2->setText("START");
    Form1->StringGrid1->SelectCell(0, 0);
}

// Calls `answer` with the next modal window once it is open. Gives up after
// five seconds, so a missing window fails the test instead of hanging it.
inline void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (modal)
            answer(modal);
    });
    timer->start(5);
}

// What a message box showed; filled in when the box is answered.
struct ShownBox {
    bool shown = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

inline void AnswerNextMessageBox(ShownBox& seen)
{
    AnswerNextModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
}
