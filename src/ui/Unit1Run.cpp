// The window as the host of the run behind the START/STOP button: the run
// itself is the engine's RunController; this file hands it the window's
// fields, the button's caption, the board view's repaint, the event
// processing of the pause, the sleep and the clock.

#include "ui/Unit1.h"

#include <cstdint>
#include <ctime>
#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "engine/RunController.h"
#include "ui/LastRun.h"
#include "ui/Unit1State.h"

namespace {

// The run's movement state and random source: fixed storage for the whole
// program, reset by every start.
flarvik::MoveState RunMove;
flarvik::RandomSource RunRandom;

class WindowRunHost final : public flarvik::RunHost {
public:
    explicit WindowRunHost(TForm1& form) : form_(form) {}

    std::string FieldText(flarvik::RunField field) override { return Field(field)->text().toStdString(); }
    void SetFieldText(flarvik::RunField field, const std::string& text) override
    {
        Field(field)->setText(QString::fromStdString(text));
    }
    std::string ButtonCaption() override { return form_.Button2->text().toStdString(); }
    void SetButtonCaption(const std::string& caption) override
    {
        form_.Button2->setText(QString::fromStdString(caption));
        // The caption goes back when the run ends, however it ends.
        if (last_ != nullptr && caption == "START")
            last_->Ends(Fields());
    }
    void RepaintBoard() override { form_.StringGrid1->Refresh(); }
    void ProcessEvents() override { QApplication::processEvents(); }
    void Sleep(unsigned milliseconds) override { QThread::msleep(milliseconds); }
    std::uint32_t CalendarSeconds() override
    {
        // Asked once a run has its count, with the board still as START found it.
        if (last_ != nullptr)
            last_->Begins(Fields());
        if (nextSeed_) {
            const std::uint32_t seed = *nextSeed_;
            nextSeed_.reset();
            return seed;
        }
        return static_cast<std::uint32_t>(std::time(nullptr));
    }
    void SeedNextRun(std::uint32_t seed) { nextSeed_ = seed; }
    void KeepLastRun(flarvik::LastRun* last) { last_ = last; }

private:
    flarvik::LastRun::Fields Fields() const
    {
        const auto number = [this](flarvik::RunField field) {
            bool ok = false;
            const int value = Field(field)->text().trimmed().toInt(&ok);
            return ok ? value : 0;
        };
        return {Field(flarvik::RunField::Generations)->text(),
                {number(flarvik::RunField::People), number(flarvik::RunField::Dead),
                 number(flarvik::RunField::Crushed), number(flarvik::RunField::Rescued)}};
    }

    QLineEdit* Field(flarvik::RunField field) const
    {
        switch (field) {
        case flarvik::RunField::Generations: return form_.Edit4;
        case flarvik::RunField::People: return form_.Edit1;
        case flarvik::RunField::Dead: return form_.Edit2;
        case flarvik::RunField::Crushed: return form_.Edit3;
        case flarvik::RunField::Rescued: return form_.Edit5;
        }
        return form_.Edit1;
    }

    TForm1& form_;
    std::optional<std::uint32_t> nextSeed_;
    flarvik::LastRun* last_ = nullptr;
};

}  // namespace

struct TForm1::RunParts {
    explicit RunParts(TForm1& form)
        : host(form), movement({RunMove, RunRandom}),
          controller({form, Cells, NextCells, ExitDistance, movement, StopRequested}, host),
          last(controller, Cells, NextCells, form)
    {
        host.KeepLastRun(&last);
    }
    WindowRunHost host;
    // The classic movement unless the movement menu chooses another model.
    flarvik::ChosenMovement movement;
    flarvik::RunController controller;
    flarvik::LastRun last;
};

void TForm1::RunPartsDeleter::operator()(RunParts* parts) const
{
    delete parts;
}

void TForm1::CreateRunController()
{
    run_.reset(new RunParts(*this));
}

flarvik::RunController& TForm1::RunControl()
{
    return run_->controller;
}

const flarvik::LastRun& TForm1::LastRunKept() const
{
    return run_->last;
}

bool TForm1::RunInProgress() const
{
    return run_->controller.Running();
}

void TForm1::SeedNextRun(std::uint32_t seed)
{
    run_->host.SeedNextRun(seed);
}

void TForm1::Button2Click()
{
    try {
        RunControl().Press();
    } catch (...) {
        CloseIfAskedDuringRun();
        throw;
    }
    CloseIfAskedDuringRun();
}

// A close asked for during a run takes effect once the run has ended; a
// press that only asked the run to stop returns while it still goes on.
void TForm1::CloseIfAskedDuringRun()
{
    if (closeAfterRun_ && !RunInProgress()) {
        closeAfterRun_ = false;
        close();
    }
}
