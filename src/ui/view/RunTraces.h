#pragma once
// The traces layer of the board view: during a run, where people died in the
// fire, were crushed and were rescued, as small marks over the cells that
// leave the cell's own colour around them; they start afresh with each run.
// The casualties of the run are kept in order, so that the marks can show
// the run as it stood at an earlier generation.

#include <cstdint>
#include <vector>

#include "paint/TraceMarks.h"

class QPainter;
class TStringGrid;

namespace flarvik::view {

class RunTraces {
public:
    explicit RunTraces(TStringGrid& view);
    ~RunTraces();

    void SetShown(bool shown);
    bool Shown() const { return shown_; }

    // From the run: (i, j) index the board's cells, as the run reports them.
    void RunStarted();
    void Casualty(int i, int j, paint::Mark mark);
    void GenerationCounted(std::int32_t generation)
    {
        if (generation_ == last_)
            generation_ = generation;
        last_ = generation;
    }
    // The marks as they stood after generation `generation` of the run;
    // -1: as they stand.
    void ShowUpTo(std::int32_t generation);

    const paint::TraceMarks& Marks() const { return marks_; }

private:
    void PaintOver(QPainter& painter, int firstCol, int lastCol, int firstRow, int lastRow) const;

    struct Event {
        int Col = 0;
        int Row = 0;
        paint::Mark Kind = paint::Mark::None;
        std::int32_t Generation = 0;
    };

    TStringGrid& view_;
    bool shown_ = false;
    std::int32_t generation_ = 0;  // the generation the marks show
    std::int32_t last_ = 0;        // the generation counted last
    paint::TraceMarks marks_;
    std::vector<Event> casualties_;  // of the run, in order
};

}  // namespace flarvik::view
