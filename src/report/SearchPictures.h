#pragma once
// The pictures of a search's report: a small plan with a change drawn over
// it, and the plan's frame coloured by the lives an exit there would save
// (the maps' colour scale).

#include <optional>
#include <vector>

#include "designsearch/Changes.h"
#include "files/BoardFile.h"

class QPainter;

namespace flarvik::report {

struct Picture;

// The plan with `changes` drawn over it: opened cells in the change's
// colour, closed ones in black.
void PaintChangedPlan(QPainter& painter, const BoardText& plan, const std::vector<search::Change>& changes,
                      const Picture& picture);

// The lives saved per run by the best added exit through each frame cell,
// by visible cell (col * rows + row); none where no added exit goes.
using FrameValues = std::vector<std::optional<double>>;

// The plan with its frame cells coloured by `values` on the maps' scale
// (0 to the largest), the interior faded, a legend beside.
void PaintFrameStrip(QPainter& painter, const BoardText& plan, const FrameValues& values, const Picture& picture);

}  // namespace flarvik::report
