#pragma once
// Everything the page holds, as the window holds it: the board and its
// next-generation buffer, the settings of the four dialogs, the drag state
// of the mouse, the undo history, the movement model, the statistics and
// the run behind START. The page's script calls it through embind
// (PageBindings.cpp); every rule lives in the layers below, or here where
// the window keeps it in its own classes (the dialogs' checks).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/MouseEditing.h"
#include "editing/EditHistory.h"
#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "study/SettingsCatalogue.h"

namespace flarvik::web {

// Texts of the dialogs' fields, in the order of their tab stops.
using FieldTexts = std::vector<std::string>;

// Where the run stands after a call that advances it.
struct RunStatus {
    bool Running = false;
    std::int32_t Generation = 0;  // the last one run (from 1), 0 before the first
    std::int32_t Count = 0;       // generations of the run
    std::uint32_t Seed = 0;
};

// The movement of `model` with `values`, the parameters in the order of
// SettableParameterRows(), each within its row's range and checked by the
// model: empty when `setting` holds it, else the problem.
std::string ReadMovement(const std::string& model, const std::vector<double>& values, MovementSetting& setting);
// The seconds a generation of that movement stands for, as the "Model
// ruchu" dialog shows it; NaN for a model without a step time or values
// it refuses.
double MovementStepTime(const std::string& model, const std::vector<double>& values);

class PageSession {
public:
    PageSession();

    // The board: visible size, and the address of each field's plane in
    // the module's memory ([column][row] with GridCapacity rows per
    // column, cell (c, r) of the view at (c + 1) * GridCapacity + r + 1).
    int Cols() const { return sim_->Settings.SpanCols - 2; }
    int Rows() const { return sim_->Settings.SpanRows - 2; }
    std::uintptr_t FirePlane() const;
    std::uintptr_t PersonPlane() const;
    std::uintptr_t WallPlane() const;

    // "Nowa plansza".
    void NewBoard();
    // "Wczytaj planszę": the whole file checked first; empty on success,
    // else the error's message (the board stays as it was).
    std::string LoadBoard(const std::string& bytes, const std::string& name);
    // "Zapisz planszę": the file's bytes.
    std::string SaveBoard() const;

    // The mouse on the view's cell (c, r): true when the cell was handled
    // (the view repaints it). button: 0 left, 1 right, 2 middle.
    bool PointerPress(int c, int r, int button, const std::string& brushCaption);
    bool PointerMove(int c, int r);
    void PointerRelease();

    // Undo: the board as the user's changes left it is recorded after each
    // change; nothing is recorded or undone during a run.
    void Record();
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // The four dialogs: Show gives the fields' texts as FormShow sets them,
    // Ok checks and stores them as OK does and returns the message of the
    // first rejected value (empty when none).
    FieldTexts FireDialogShow() const;
    std::string FireDialogOk(const FieldTexts& fields);
    FieldTexts SizeDialogShow() const;
    std::string SizeDialogOk(const FieldTexts& fields);
    FieldTexts PeopleDialogShow() const;  // percent, burns, "1"/"0" for the box
    std::string PeopleDialogOk(const FieldTexts& fields);
    std::vector<std::uint32_t> Colors() const;  // fire, person, burning person, wall, floor
    std::string ColorsDialogOk(const std::vector<std::uint32_t>& colors);

    // The movement model ("classic" or "extended") and the extended
    // model's parameters in the order of SettableParameterRows().
    std::string MovementModelName() const;
    std::vector<double> MovementValues() const;
    // Empty when stored; else the problem, and nothing changes.
    std::string SetMovement(const std::string& model, const std::vector<double>& values);
    const MovementSetting& Movement() const { return movement_; }

    // The statistics: people, dead, crushed, rescued.
    Totals Statistics() const { return totals_; }
    // "Zeruj statystyki".
    void ResetStatistics();

    // START/STOP: a press starts a run, or stops the one going. The count is
    // the text of "ilość pokoleń", the seed the seed field's text (empty:
    // `clockSeconds`). Returns the error's message, empty when none.
    std::string PressStart(const std::string& countText, const std::string& seedText, std::uint32_t clockSeconds);
    // Runs at most `generations` more generations of the run going; the run
    // ends at its count or at STOP. The statistics of each generation run
    // are kept for the chart until the next call.
    RunStatus Advance(std::int32_t generations);
    RunStatus Status() const { return status_; }
    const std::vector<Totals>& Advanced() const { return advanced_; }

    const Settings& CurrentSettings() const { return sim_->Settings; }
    const CellGrid& Cells() const { return sim_->Cells; }

private:
    void SetBoardSize(int cols, int rows);
    void EndRun();

    std::unique_ptr<Simulation> sim_;
    editing::EditHistory history_;
    MovementSetting movement_{};
    Totals totals_{};
    RunStatus status_{};
    std::vector<Totals> advanced_;
    std::int32_t dragMode_ = DragNone;
    std::int32_t lastCol_ = 0;
    std::int32_t lastRow_ = 0;
};

}  // namespace flarvik::web
