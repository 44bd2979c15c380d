/*
 * Keeps a line of snapshots and an index to the one the board stands at. Undo and Redo first
 * record the board as it is, then move the index and hand out the snapshot there; they do not
 * change the board themselves. CanUndo and CanRedo foretell the outcome without recording.
 */
#include "editing/EditHistory.h"

#include <algorithm>

namespace flarvik::editing {

EditHistory::EditHistory(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 2)) {}

void EditHistory::Reset(const CellGrid& cells, int spanCols, int spanRows)
{
    steps_.clear();
    steps_.push_back(TakeSnapshot(cells, spanCols, spanRows));
    position_ = 0;
}

bool EditHistory::Unrecorded(const CellGrid& cells, int spanCols, int spanRows) const
{
    return steps_.empty() || !SnapshotMatches(steps_[position_], cells, spanCols, spanRows);
}

bool EditHistory::Record(const CellGrid& cells, int spanCols, int spanRows)
{
    if (!Unrecorded(cells, spanCols, spanRows))
        return false;
    // Cuts off the steps after the current one, so the new step always becomes the last.
    if (!steps_.empty())
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_) + 1, steps_.end());
    steps_.push_back(TakeSnapshot(cells, spanCols, spanRows));
    // Dropping the oldest step shifts every index down by one, so position_ is set only
    // afterwards.
    if (steps_.size() > capacity_)
        steps_.pop_front();
    position_ = steps_.size() - 1;
    return true;
}

const BoardSnapshot* EditHistory::Undo(const CellGrid& cells, int spanCols, int spanRows)
{
    // With steps A and B and an unrecorded board C, this appends C at index 2, and the undo
    // returns B at index 1.
    Record(cells, spanCols, spanRows);
    if (position_ == 0)
        return nullptr;
    --position_;
    // Points into steps_, so it must be used before a later call drops that step.
    return &steps_[position_];
}

const BoardSnapshot* EditHistory::Redo(const CellGrid& cells, int spanCols, int spanRows)
{
    // A change made since the last undo is a new step, which drops the redo.
    if (Record(cells, spanCols, spanRows) || position_ + 1 >= steps_.size())
        return nullptr;
    ++position_;
    return &steps_[position_];
}

bool EditHistory::CanUndo(const CellGrid& cells, int spanCols, int spanRows) const
{
    // At the first step an unrecorded change is enough, since Undo would record it and step back.
    return position_ > 0 || (!steps_.empty() && Unrecorded(cells, spanCols, spanRows));
}

bool EditHistory::CanRedo(const CellGrid& cells, int spanCols, int spanRows) const
{
    return position_ + 1 < steps_.size() && !Unrecorded(cells, spanCols, spanRows);
}

}  // namespace flarvik::editing
