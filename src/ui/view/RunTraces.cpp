/*
 * Collects the casualties of a run and draws their marks through the view's OnPaintOver hook,
 * which is set only while the layer is shown. The list casualties_ holds the whole run, while
 * marks_ holds what is drawn and can be rebuilt from the list for an earlier generation.
 * Collecting goes on while the layer is hidden.
 */
#include "ui/view/RunTraces.h"

#include <algorithm>

#include "ui/BoardView.h"

namespace flarvik::view {

RunTraces::RunTraces(TStringGrid& view) : view_(view) {}

// The hook captures this object, so it must not stay in the view after it.
RunTraces::~RunTraces()
{
    if (shown_)
        view_.OnPaintOver = nullptr;
}

void RunTraces::SetShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    if (shown_)
        view_.OnPaintOver = [this](QPainter& p, int c0, int c1, int r0, int r1) { PaintOver(p, c0, c1, r0, r1); };
    else
        view_.OnPaintOver = nullptr;
    view_.viewport()->update();
}

void RunTraces::RunStarted()
{
    marks_.Clear();
    casualties_.clear();
    generation_ = 0;
    last_ = 0;
}

void RunTraces::Casualty(int i, int j, paint::Mark mark)
{
    // Told during the generation after the last one counted.
    casualties_.push_back({i - 1, j - 1, mark, last_ + 1});
    // While an earlier generation is shown, a new casualty goes to the list alone, and a later
    // ShowUpTo brings its mark in.
    if (generation_ == last_)
        marks_.Add(i - 1, j - 1, mark, last_ + 1);
}

void RunTraces::ShowUpTo(std::int32_t generation)
{
    // With 20 generations counted, both -1 and 30 give 20.
    const std::int32_t upTo = generation < 0 ? last_ : std::min(generation, last_);
    if (upTo == generation_ && generation >= 0)
        return;
    marks_.Clear();
    for (const auto& [col, row, kind, when] : casualties_)
        if (when <= upTo)
            marks_.Add(col, row, kind, when);
    generation_ = upTo;
    if (shown_)
        view_.viewport()->update();
}

void RunTraces::PaintOver(QPainter& painter, int firstCol, int lastCol, int firstRow, int lastRow) const
{
    if (marks_.Empty())
        return;
    for (int c = firstCol; c <= lastCol; ++c)
        for (int r = firstRow; r <= lastRow; ++r)
            if (marks_.At(c, r) != paint::Mark::None)
                marks_.Paint(painter, c, r, view_.CellRect(c, r), generation_);
}

}  // namespace flarvik::view
