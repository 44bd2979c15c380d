// The run behind the START/STOP button: it lives inside the button's click
// handler and lets the window handle its events in the pause after every
// generation, where a second press (now "STOP") asks it to end.

#include "ui/Unit1.h"

#include <cstdint>
#include <ctime>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "engine/Run.h"
#include "platform/Conversions.h"
#include "ui/Unit1State.h"

namespace {

// The run's movement state and random source: fixed storage for the whole
// program, reset by every start.
flarvik::MoveState RunMove;
flarvik::RandomSource RunRandom;
flarvik::Run TheRun(Cells, NextCells, ExitDistance, RunMove, RunRandom);

constexpr int PausePasses = 9;
constexpr unsigned long PauseSleepMs = 10;

const QString StartCaption = QStringLiteral("START");
const QString StopCaption = QStringLiteral("STOP");

std::int32_t FieldValue(const QLineEdit* field)
{
    return flarvik::StrToInt(field->text().toStdString());
}

void SetField(QLineEdit* field, std::int32_t value)
{
    field->setText(QString::fromStdString(flarvik::IntToStr(value)));
}

}  // namespace

void TForm1::Button2Click()
{
    // The snapshot comes first, also for a press that only stops the run.
    const flarvik::RunSnapshot snapshot = flarvik::TakeSnapshot(*this);
    if (Button2->text() == StopCaption) {
        StopRequested = true;
        return;
    }
    StopRequested = false;
    Button2->setText(StopCaption);
    runInProgress_ = true;
    try {
        // A count that does not convert ends the run before it began; the
        // caption goes back to "START" so that a run can be started again.
        const std::int32_t count = FieldValue(Edit4);
        TheRun.Start(snapshot, *this, static_cast<std::uint32_t>(std::time(nullptr)));
        RunGenerations(count);
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

void TForm1::RunGenerations(int count)
{
    for (int g = 0; g < count; ++g) {
        RunGeneration();
        for (int pass = 0; pass < PausePasses; ++pass) {
            QApplication::processEvents();
            if (StopRequested)
                return;
            QThread::msleep(PauseSleepMs);
        }
    }
}

void TForm1::RunGeneration()
{
    TheRun.AdvanceFirePhase(*this);
    std::int32_t crushed = FieldValue(Edit3);
    TheRun.MovePhase(*this, crushed);
    std::int32_t people = 0;
    std::int32_t burned = FieldValue(Edit2);
    std::int32_t rescued = FieldValue(Edit5);
    TheRun.AccountPhase(*this, people, burned, rescued);
    SetField(Edit5, rescued);
    SetField(Edit1, people);
    SetField(Edit2, burned);
    SetField(Edit3, crushed);
    StringGrid1->Refresh();
}

void TForm1::EndRun()
{
    Button2->setText(StartCaption);
    runInProgress_ = false;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}
