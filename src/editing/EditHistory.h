#pragma once
// The undo history of a board: the boards the user's changes left, oldest
// first, and the one the board stands at. A change is recorded after it
// is made (and before the next one starts), by comparing the board with the
// step it stands at, so a change that leaves the board as it was is no step
// and a change recorded late (a run's end) still becomes one step of its own.

#include <cstddef>
#include <deque>

#include "editing/BoardSnapshot.h"

namespace flarvik::editing {

class EditHistory {
public:
    static constexpr std::size_t DefaultCapacity = 256;

    // At most `capacity` boards are kept (at least 2); the oldest go first.
    explicit EditHistory(std::size_t capacity = DefaultCapacity);

    // Forgets every step and starts from this board.
    void Reset(const CellGrid& cells, int spanCols, int spanRows);

    // Makes the board a new step when it differs from the step the history
    // stands at; the steps that could be redone are dropped then. Returns
    // true when a step was added.
    bool Record(const CellGrid& cells, int spanCols, int spanRows);

    // Undo records the board first, so changes not yet recorded are not
    // lost; it then returns the board of the step before, or nullptr when
    // there is none. Redo returns the board of the step after, or nullptr.
    // The caller puts the board returned on the window.
    const BoardSnapshot* Undo(const CellGrid& cells, int spanCols, int spanRows);
    const BoardSnapshot* Redo(const CellGrid& cells, int spanCols, int spanRows);

    bool CanUndo(const CellGrid& cells, int spanCols, int spanRows) const;
    bool CanRedo(const CellGrid& cells, int spanCols, int spanRows) const;

    std::size_t Steps() const { return steps_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Capacity() const { return capacity_; }

private:
    bool Unrecorded(const CellGrid& cells, int spanCols, int spanRows) const;

    std::size_t capacity_;
    std::deque<BoardSnapshot> steps_;
    std::size_t position_ = 0;  // index into steps_ of the board as it stands
};

}  // namespace flarvik::editing
