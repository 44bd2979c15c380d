#include "PageSession.h"

#include <array>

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

std::int32_t DialogNumber(const std::string& text)
{
    return StrToIntDef(text, -1);
}

}  // namespace

PageSession::PageSession() : sim_(std::make_unique<Simulation>())
{
    SetDefaultSettings(sim_->Settings);
    SetBoardSize(sim_->Settings.SpanCols - 2, sim_->Settings.SpanRows - 2);
    history_.Reset(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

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

void PageSession::SetBoardSize(int cols, int rows)
{
    sim_->Settings.SpanCols = cols + 2;
    sim_->Settings.SpanRows = rows + 2;
    NewBoard();
}

void PageSession::NewBoard()
{
    flarvik::NewBoard(sim_->Cells, sim_->NextCells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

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
    SetBoardSize(board->cols, board->rows);
    editing::PlaceSnapshot(*board, sim_->Cells);
    return true;
}

bool PageSession::CanUndo() const
{
    return !status_.Running && history_.CanUndo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

bool PageSession::CanRedo() const
{
    return !status_.Running && history_.CanRedo(sim_->Cells, sim_->Settings.SpanCols, sim_->Settings.SpanRows);
}

FieldTexts PageSession::FireDialogShow() const
{
    const Settings& s = sim_->Settings;
    return {IntToStr(s.FireLonelyBelow), IntToStr(s.FireCrowdAbove), IntToStr(s.FireBirthMin),
            IntToStr(s.FireBirthMax)};
}

std::string PageSession::FireDialogOk(const FieldTexts& fields)
{
    // Stored one by one; the first bad value stops the rest.
    Settings& s = sim_->Settings;
    std::int32_t* const settings[] = {&s.FireLonelyBelow, &s.FireCrowdAbove, &s.FireBirthMin, &s.FireBirthMax};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::int32_t value = DialogNumber(k < fields.size() ? fields[k] : std::string());
        if (value <= 0)
            return BadNumber;
        *settings[k] = value;
    }
    return {};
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
    const Settings& s = sim_->Settings;
    return {IntToStr(s.ExitSeekPercent), IntToStr(s.BurnsToDeath), s.GroupEffect ? "1" : "0"};
}

std::string PageSession::PeopleDialogOk(const FieldTexts& fields)
{
    Settings& s = sim_->Settings;
    const std::int32_t percent = DialogNumber(!fields.empty() ? fields[0] : std::string());
    if (percent < 0 || percent > 100)
        return BadNumber;
    s.ExitSeekPercent = percent;
    const std::int32_t burns = DialogNumber(fields.size() > 1 ? fields[1] : std::string());
    if (burns <= 0)
        return BadNumber;
    s.BurnsToDeath = burns;
    s.GroupEffect = fields.size() > 2 && fields[2] == "1";
    return {};
}

std::vector<std::uint32_t> PageSession::Colors() const
{
    const Settings& s = sim_->Settings;
    return {s.FireColor, s.PersonColor, s.BurningPersonColor, s.WallColor, s.FloorColor};
}

std::string PageSession::ColorsDialogOk(const std::vector<std::uint32_t>& colors)
{
    if (colors.size() != 5)
        return "Kolory muszą się różnic";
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
    setting.Movement = movement_.Parameters;
    for (const SettingRow* row : SettableParameterRows())
        values.push_back(row->Get(setting));
    return values;
}

std::string PageSession::SetMovement(const std::string& model, const std::vector<double>& values)
{
    if (status_.Running)
        return "Model można zmienić, gdy symulacja nie trwa.";
    MovementSetting chosen = movement_;
    chosen.Model = FindMovementModel(model);
    if (chosen.Model == nullptr)
        return "nieznany model ruchu: " + model;
    std::size_t k = 0;
    StudySetting setting;
    setting.Movement = chosen.Parameters;
    for (const SettingRow* row : SettableParameterRows()) {
        if (k < values.size())
            row->Set(setting, values[k]);
        const double value = row->Get(setting);
        if (!(value >= row->Low && value <= row->High))
            return FieldLabel(*row) + ": poza zakresem " + DecimalText(row->Low) + "–" + DecimalText(row->High);
        ++k;
    }
    chosen.Parameters = setting.Movement;
    // A model with nothing to check has no Problem.
    if (chosen.Model->Problem != nullptr) {
        if (const std::string problem = chosen.Model->Problem(chosen.Parameters); !problem.empty())
            return problem;
    }
    movement_ = chosen;
    UseMovementModel(*sim_, movement_);
    return {};
}

void PageSession::ResetStatistics()
{
    totals_.Dead = 0;
    totals_.Crushed = 0;
    totals_.Rescued = 0;
}

}  // namespace flarvik::web
