#pragma once
// What the windows of the additions (the analysis and view menus) may reach
// of the main window: its settings, its board, the run behind START, the
// board view, the texts of the panel's fields and a press of START, nothing
// else of it.

#include <cstdint>
#include <functional>

#include <QString>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunController.h"
#include "engine/RunHost.h"
#include "study/SettingsCatalogue.h"

class QWidget;
class TForm1;
class TStringGrid;

namespace flarvik {

class LastRun;

struct WindowHandle {
    QWidget& Window;  // parent of the analysis windows and of their messages
    flarvik::Settings& Settings;
    CellGrid& Cells;
    CellGrid& NextCells;
    RunController& Run;
    TStringGrid& View;
    std::function<QString(RunField)> FieldText;
    std::function<void(RunField, const QString&)> SetFieldText;
    // A press of START, and the seed the next run takes instead of the clock.
    std::function<void()> PressStart;
    std::function<void(std::uint32_t)> SeedNextRun;
    // The board view paints `cells` instead of the board; nullptr: the board.
    std::function<void(const CellGrid*)> ShowCells;
    // The movement model and parameters of the window's runs.
    std::function<MovementSetting()> Movement;
    // The window's last run, also one that no addition watched.
    const LastRun& Last;
};

WindowHandle HandleOf(TForm1& form);

}  // namespace flarvik
