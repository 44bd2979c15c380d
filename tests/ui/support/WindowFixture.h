#pragma once
// Shared set-up of the window tests: the windows as start-up creates them,
// a reset to the state right after start, the tab order of a window, and
// (through ModalAnswers.h) answering modal windows.

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ModalAnswers.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"

// The five windows with the program's font, the main one shown. A test's
// initTestCase; its cleanupTestCase calls DestroyApplicationForms.
inline void OpenWindows()
{
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyApplicationFont(*qApp);
    CreateApplicationForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Back to the state right after start: the defaults, a fresh 50 x 50
// board, the initial texts and captions, no drag and the selection at (0, 0).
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
    Form1->Button3->setText(QStringLiteral("Ogień"));
    Form1->StringGrid1->SelectCell(0, 0);
    DragMode = DragNone;
    LastCol = 0;
    LastRow = 0;
}

// The controls that Tab visits in `window`, in order, starting after the window itself.
inline QList<QWidget*> TabOrder(QWidget* window)
{
    QList<QWidget*> order;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            order.append(w);
    return order;
}
