#pragma once
// The program's five windows for a test, created as start-up creates them,
// and a reset of everything a test may have changed.

#include <QList>
#include <QWidget>

#include "board/Settings.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"

// Defaults, a new 50 x 50 board, no drag, brush "Ogień", selection at (0, 0).
inline void ResetProgramState()
{
    flarvik::SetDefaultSettings(*Form1);
    Form1->StringGrid1->SetColCount(Form1->SpanCols - 2);
    Form1->StringGrid1->SetRowCount(Form1->SpanRows - 2);
    Form1->Nowaplansza1Click();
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
