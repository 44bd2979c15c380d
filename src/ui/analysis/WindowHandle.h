#pragma once
// What the analysis windows may reach of the main window: its settings, its
// board, the run behind START, the board view and the texts of the panel's
// fields, nothing else of it. The analysis menu makes it from the window.

#include <functional>

#include <QString>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunController.h"
#include "engine/RunHost.h"

class QWidget;
class TStringGrid;

namespace flarvik::analysis {

struct WindowHandle {
    QWidget& Window;  // parent of the analysis windows and of their messages
    flarvik::Settings& Settings;
    CellGrid& Cells;
    CellGrid& NextCells;
    RunController& Run;
    TStringGrid& View;
    std::function<QString(RunField)> FieldText;
};

}  // namespace flarvik::analysis
