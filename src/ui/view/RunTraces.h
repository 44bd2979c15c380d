#pragma once
// The traces layer of the board view: during a run, where people died in the
// fire, were crushed and were rescued, as small marks over the cells that
// leave the cell's own colour around them; they start afresh with each run.

#include <cstdint>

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
    void GenerationCounted(std::int32_t generation) { generation_ = generation; }

    const paint::TraceMarks& Marks() const { return marks_; }

private:
    void PaintOver(QPainter& painter, int firstCol, int lastCol, int firstRow, int lastRow) const;

    TStringGrid& view_;
    bool shown_ = false;
    std::int32_t generation_ = 0;
    paint::TraceMarks marks_;
};

}  // namespace flarvik::view
