#pragma once
// A small board for the analysis tests: 20 x 20 with an exit in the left
// frame, a block of people and a fire beside them, so that a few
// generations see every kind of casualty and some rescues.

#include "ui/Unit1.h"
#include "ui/Unit1State.h"

inline void BuildAnalysisBoard()
{
    Form1->SetBoardSize(20, 20);
    for (int j = 8; j <= 13; ++j)
        Cells[1][j].Wall = flarvik::WallNone;
    for (int i = 3; i <= 12; ++i)
        for (int j = 4; j <= 17; ++j)
            Cells[i][j].Person = 1;
    for (int i = 14; i <= 17; ++i)
        for (int j = 6; j <= 12; ++j)
            Cells[i][j].Fire = 1;
    Form1->StringGrid1->Refresh();
}
