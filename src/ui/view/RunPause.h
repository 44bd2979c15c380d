#pragma once
// Pause and single step of the window's run. The run is held right after a
// generation has been counted: the board of that generation is shown, and
// the window's events go on being handled, so the board can be edited and
// dialogs opened as in the run's own pause. A step lets one more generation
// run; going on, STOP and closing the window let the run go. While the run
// is held a note over the board says so (the START/STOP button keeps its
// caption: the run reads it).

#include <cstdint>

#include <QObject>

class QLabel;
class TStringGrid;

namespace flarvik::view {

class RunPause final : public QObject {
public:
    RunPause(QObject* parent, TStringGrid& view, const bool& stopRequested);

    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Lets one generation run, then holds again; also from a run not held.
    void Step();
    bool Holding() const { return holding_; }
    // The note over the board while the run is held; nullptr before the first hold.
    QLabel* HeldNote() const { return note_; }

    // After generation `generation` has been counted: holds while paused.
    void GenerationCounted(std::int32_t generation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHeld(bool held);

    TStringGrid& view_;
    QLabel* note_ = nullptr;
    const bool& stopRequested_;
    bool paused_ = false;
    bool holding_ = false;
    bool released_ = false;  // a step or going on ended the hold
};

}  // namespace flarvik::view
