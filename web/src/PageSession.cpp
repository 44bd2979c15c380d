/*
 * Keeps one page's board and settings in a Simulation, with the undo history, the movement model
 * and the run's totals beside it, and answers the script's edits, files and dialogs. Changes reach
 * the cells or settings at once, but become undo steps only through Record, which does nothing
 * during a run. Undo, redo and a change of model are likewise refused until the run ends. The
 * settings hold spans, two more than the board's columns and rows, so sizes are converted wherever
 * they come in. Dialogs answer with a text that is empty when all went well.
 */
#include "PageSession.h"

#include <algorithm>
#include <array>
#include <limits>

#include "board/NewBoard.h"
#include "editing/PointerEditing.h"
#include "files/BoardFile.h"
#include "platform/Conversions.h"
#include "platform/Exceptions.h"

namespace flarvik::web {

namespace {

// The dialogs' one message for a number they refuse (two blanks, as the
// window has it).
const char* const BadNumber = "Błędna  wartość liczbowa";

// Text that is no number becomes -1, so one range check catches both unreadable and unsuitable
// input; it works only where the range leaves out -1, as the size dialog's 3 to 100 does.
std::int32_t DialogNumber(const std::string& text)
{
    return StrToIntDef(text, -1);
}

// The settings of "Parametry ognia", its fields from the top: the parts of
// --fire in their order.
std::vector<const SettingRow*> FireRows()
{
    // The list points into the settings table instead of copying its rows, so the table has to
    // outlive it.
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : WindowSettingRows())
        if (row.OptionPart >= 0)
            rows.push_back(&row);
    // The table's own order need not be that of the fields. Show and OK both build their list
    // here, which is what makes field k the same setting in both.
    std::sort(rows.begin(), rows.end(),
              [](const SettingRow* a, const SettingRow* b) { return a->OptionPart < b->OptionPart; });
    return rows;
}

// The settings of "Parametry ludzików": the percent, the burns and the box.
std::vector<const SettingRow*> PeopleRows()
{
    // Takes just the rows FireRows leaves out, in table order, so every window setting belongs to
    // one of the two dialogs.
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : WindowSettingRows())
        if (row.OptionPart < 0)
            rows.push_back(&row);
    return rows;
}

// A dialog's OK: the fields stored one by one, each within its setting's
// range (a box is "1" or anything else); the first refused value stops the
// rest, as the window's dialogs do.
std::string StoreFields(const std::vector<const SettingRow*>& rows, const FieldTexts& fields, Settings& settings)
{
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const SettingRow& row = *rows[k];
        // A missing field counts as empty text, which switches a box off and makes a number -1;
        // fields beyond the last row are ignored.
        const std::string text = k < fields.size() ? fields[k] : std::string();
        if (row.Type == SettingType::Switch) {
            row.Write(settings, text == "1" ? 1 : 0);
            continue;
        }
        const std::int32_t value = DialogNumber(text);
        if (!(value >= row.Low && value <= row.High))
            return BadNumber;
        row.Write(settings, value);
    }
    return {};
}

}  // namespace

PageSession::PageSession() : sim_(std::make_unique<Simulation>())
{
    // The defaults come first because they supply the spans. Taking off 2 and letting SetBoardSize
    // add it again keeps them: 42 becomes 40, then 42. The history starts last, from the finished
    // empty board.
    SetDefaultSettings(sim_->Settings);
    SetBoardSize(sim_->Settings.SpanCols - 2, sim_->Settings.SpanRows - 2);
    history_.Reset(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

// A pointer here is an offset into the module's memory, so it crosses as a plain number and the
// script reads the cells in place, without a call for each.
std::uintptr_t PageSession::FirePlane() const
{
    return reinterpret_cast<std::uintptr_t>(sim_->Cells.FirePlane.at);
}

std::uintptr_t PageSession::PersonPlane() const
{
    return reinterpret_cast<std::uintptr_t>(sim_->Cells.PersonPlane.at);
}

std::uintptr_t PageSession::WallPlane() const
{
    return reinterpret_cast<std::uintptr_t>(sim_->Cells.WallPlane.at);
}

// Checks no range: the sizes come from the defaults or from a recorded board. Both spans have to
// be set before NewBoard, which reads them.
void PageSession::SetBoardSize(int cols, int rows)
{
    sim_->Settings.SpanCols = cols + 2;
    sim_->Settings.SpanRows = rows + 2;
    NewBoard();
}

void PageSession::NewBoard()
{
    // The qualified name is needed, as the member function of the same name hides the free one.
    flarvik::NewBoard(sim_->Cells, sim_->NextCells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

// Does not record the loaded board; that takes a call of Record.
std::string PageSession::LoadBoard(const std::string& bytes, const std::string& name)
{
    // Checked whole before anything changes, as the window reads a file.
    BoardText text;
    try {
        ParseBoardText(bytes, name, text);
    } catch (const Exception& e) {
        return e.Message();
    }
    ApplyBoardText(text, sim_->Cells, sim_->NextCells, sim_->Settings);
    return {};
}

std::string PageSession::SaveBoard() const
{
    return FormatBoardText(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

bool PageSession::PointerPress(int c, int r, int button, const std::string& brushCaption)
{
    // Here 1 is the right button and 2 the middle one, and any other number counts as left.
    // MouseEvent.button in the browser has 1 and 2 the other way round.
    const PressButton pressed = button == 1   ? PressButton::Right
                                : button == 2 ? PressButton::Middle
                                              : PressButton::Left;
    return editing::PointerPress(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows,
                                 {dragMode_, lastCol_, lastRow_}, c, r, pressed, BrushFromCaption(brushCaption));
}

bool PageSession::PointerMove(int c, int r)
{
    return editing::PointerMove(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows,
                                {dragMode_, lastCol_, lastRow_}, c, r);
}

void PageSession::PointerRelease()
{
    editing::PointerRelease({dragMode_, lastCol_, lastRow_});
}

void PageSession::Record()
{
    // PressStart therefore records before it marks the run as running, and EndRun clears the mark
    // before it records; in the other order both steps would be lost.
    if (status_.Running)
        return;
    history_.Record(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

bool PageSession::Undo()
{
    if (status_.Running)
        return false;
    const editing::BoardSnapshot* board = history_.Undo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
    if (board == nullptr)
        return false;
    // The size has to come first: it makes a new board, which would wipe the snapshot's cells if
    // they were already placed.
    SetBoardSize(board->cols, board->rows);
    editing::PlaceSnapshot(*board, sim_->Cells);
    return true;
}

bool PageSession::Redo()
{
    if (status_.Running)
        return false;
    const editing::BoardSnapshot* board = history_.Redo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
    if (board == nullptr)
        return false;
    // Size before cells, for the same reason as in Undo.
    SetBoardSize(board->cols, board->rows);
    editing::PlaceSnapshot(*board, sim_->Cells);
    return true;
}

bool PageSession::CanUndo() const
{
    // Tests the run as Undo does, so it never promises a step that Undo would refuse because of a
    // run.
    return !status_.Running && history_.CanUndo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

bool PageSession::CanRedo() const
{
    return !status_.Running && history_.CanRedo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

FieldTexts PageSession::FireDialogShow() const
{
    FieldTexts fields;
    for (const SettingRow* row : FireRows())
        fields.push_back(IntToStr(row->Read(sim_->Settings)));
    return fields;
}

std::string PageSession::FireDialogOk(const FieldTexts& fields)
{
    return StoreFields(FireRows(), fields, sim_->Settings);
}

FieldTexts PageSession::SizeDialogShow() const
{
    return {IntToStr(Cols()), IntToStr(Rows())};
}

std::string PageSession::SizeDialogOk(const FieldTexts& fields)
{
    // The width takes effect before the height is read: a refused height
    // leaves the new width without a new board.
    const std::int32_t width = DialogNumber(!fields.empty() ? fields[0] : std::string());
    // The limits are for the board itself, so the stored spans run from 5 to 102.
    if (width < 3 || width > 100)
        return BadNumber;
    sim_->Settings.SpanCols = width + 2;
    const std::int32_t height = DialogNumber(fields.size() > 1 ? fields[1] : std::string());
    if (height < 3 || height > 100)
        return BadNumber;
    sim_->Settings.SpanRows = height + 2;
    NewBoard();
    return {};
}

FieldTexts PageSession::PeopleDialogShow() const
{
    FieldTexts fields;
    for (const SettingRow* row : PeopleRows())
        fields.push_back(IntToStr(row->Read(sim_->Settings)));
    return fields;
}

std::string PageSession::PeopleDialogOk(const FieldTexts& fields)
{
    return StoreFields(PeopleRows(), fields, sim_->Settings);
}

std::vector<std::uint32_t> PageSession::Colors() const
{
    const Settings& s = sim_->Settings;
    // ColorsDialogOk reads its list in this same order; the two have to change together.
    return {s.FireColor, s.PersonColor, s.BurningPersonColor, s.WallColor, s.FloorColor};
}

std::string PageSession::ColorsDialogOk(const std::vector<std::uint32_t>& colors)
{
    // A list of the wrong length gets the same message as equal colors, and this check keeps the
    // indexes below within bounds.
    if (colors.size() != 5)
        return "Kolory muszą się różnic";
    // Compares each pair once, ten pairs for five colors, and finishes before the first
    // assignment, so a refused list changes no color.
    for (std::size_t a = 0; a < 5; ++a) {
        for (std::size_t b = a + 1; b < 5; ++b) {
            if (colors[a] == colors[b])
                return "Kolory muszą się różnic";
        }
    }
    Settings& s = sim_->Settings;
    s.FireColor = colors[0];
    s.PersonColor = colors[1];
    s.BurningPersonColor = colors[2];
    s.WallColor = colors[3];
    s.FloorColor = colors[4];
    return {};
}

std::string PageSession::MovementModelName() const
{
    return movement_.Model->Name;
}

std::vector<double> PageSession::MovementValues() const
{
    std::vector<double> values;
    StudySetting setting;
    // The rows read from a StudySetting, so the parameters are wrapped in one; only its Movement
    // part is filled in here.
    setting.Movement = movement_.Parameters;
    for (const SettingRow* row : SettableParameterRows())
        values.push_back(row->Get(setting));
    return values;
}

// On a refusal the setting may already hold the new model, or a null one for an unknown name,
// while its parameters are still the old ones. Callers therefore pass a local setting and drop it
// when a message comes back.
std::string ReadMovement(const std::string& model, const std::vector<double>& values, MovementSetting& setting)
{
    setting.Model = FindMovementModel(model);
    if (setting.Model == nullptr)
        return "nieznany model ruchu: " + model;
    std::size_t k = 0;
    StudySetting parameters;
    parameters.Movement = setting.Parameters;
    for (const SettingRow* row : SettableParameterRows()) {
        // Values are matched by position: a short list leaves the remaining parameters as they
        // were, and surplus values are ignored.
        if (k < values.size())
            row->Set(parameters, values[k]);
        const double value = row->Get(parameters);
        // Written as a negated "within range" so that NaN is refused too: both comparisons are
        // false for it, and a test for "below or above" would let it through.
        if (!(value >= row->Low && value <= row->High))
            return FieldLabel(*row) + ": poza zakresem " + DecimalText(row->Low) + "–" + DecimalText(row->High);
        ++k;
    }
    setting.Parameters = parameters.Movement;
    // A model with nothing to check has no Problem.
    if (setting.Model->Problem != nullptr)
        return setting.Model->Problem(setting.Parameters);
    return {};
}

double MovementStepTime(const std::string& model, const std::vector<double>& values)
{
    MovementSetting setting;
    // The order of the two tests matters: after a failed read Model may be null, and the first
    // test then keeps the second from touching it.
    if (!ReadMovement(model, values, setting).empty() || !setting.Model->HasStepTime)
        return std::numeric_limits<double>::quiet_NaN();
    return setting.Model->StepTime(setting.Parameters);
}

std::string PageSession::SetMovement(const std::string& model, const std::vector<double>& values)
{
    if (status_.Running)
        return "Model można zmienić, gdy symulacja nie trwa.";
    // Works on a copy, so a refused model or value leaves the one in use untouched.
    MovementSetting chosen = movement_;
    if (std::string problem = ReadMovement(model, values, chosen); !problem.empty())
        return problem;
    movement_ = chosen;
    UseMovementModel(*sim_, movement_);
    return {};
}

void PageSession::ResetStatistics()
{
    // People is left as it is. PressStart does not clear these three, so they carry over from one
    // run to the next until this call.
    totals_.Dead = 0;
    totals_.Crushed = 0;
    totals_.Rescued = 0;
}

}  // namespace flarvik::web
