#include "engine/movement/extended/Crowding.h"

#include <algorithm>
#include <cmath>

#include "board/Regions.h"
#include "engine/movement/extended/FloorField.h"

namespace flarvik {

namespace {

// The box ahead, about this deep and this wide.
constexpr double AheadDepthMetres = 1.5;
constexpr double AheadWidthMetres = 2.5;
// Nobody is slowed below this share of the free speed, so that a crowd
// packed beyond the curve's jam density still creeps on.
constexpr double LeastSpeedShare = 0.1;
// A way through a packed crowd costs this much more than through free
// floor; crowding below CrowdFrom of the cells taken costs nothing, so
// that people walking apart do not weave around each other.
constexpr double CrowdCostWeight = 2.0;
constexpr double CrowdFrom = 1.0 / 3.0;

constexpr double CrowdBoxMetres = 2.5;

// Sums of `value(c)` over the span area's cells (i' <= i, j' <= j).
template <typename Value>
void SumArea(std::array<std::uint16_t, PlaneCells>& sum, int spanCols, int spanRows, Value value)
{
    for (int i = 0; i < spanCols; ++i) {
        std::uint16_t column = 0;
        for (int j = 0; j < spanRows; ++j) {
            const int c = i * GridCapacity + j;
            column = static_cast<std::uint16_t>(column + value(c));
            sum[static_cast<std::size_t>(c)] =
                static_cast<std::uint16_t>(column + (i > 0 ? sum[static_cast<std::size_t>(c - GridCapacity)] : 0));
        }
    }
}

// The sum over cells [i0, i1] x [j0, j1], clipped to the span area.
int BoxSum(const std::array<std::uint16_t, PlaneCells>& sum, int i0, int i1, int j0, int j1, int spanCols, int spanRows)
{
    i0 = std::max(i0, 1) - 1;
    j0 = std::max(j0, 1) - 1;
    i1 = std::min(i1, spanCols - 1);
    j1 = std::min(j1, spanRows - 1);
    if (i1 <= i0 || j1 <= j0)
        return 0;
    const auto at = [&](int a, int b) { return static_cast<int>(sum[static_cast<std::size_t>(a * GridCapacity + b)]); };
    return at(i1, j1) - at(i0, j1) - at(i1, j0) + at(i0, j0);
}

}  // namespace

double WeidmannShare(double density)
{
    if (density <= 0.0)
        return 1.0;
    return std::max(0.0, 1.0 - std::exp(-1.913 * (1.0 / density - 1.0 / 5.4)));
}

// People step only into free cells, so a crowd of which a share
// `occupied` of the cells is taken is slowed by the cells themselves, the
// more the fuller: by (1 - occupied) / occupied against a third taken,
// the fill from which it starts to show (measured on corridor streams of
// 0.5 and 0.4 m cells). The rule slows people only by what is missing
// from that to the curve, so that a dense crowd is not slowed twice.
double SpeedShareAt(double density, double cellArea)
{
    constexpr double PackedFrom = 0.35;
    const double curve = WeidmannShare(density);
    const double occupied = density * cellArea;
    const double cells =
        occupied > PackedFrom ? std::max(0.0, (1.0 - occupied) / occupied * PackedFrom / (1.0 - PackedFrom)) : 1.0;
    const double share = cells > 0.0 ? curve / cells : 1.0;
    return std::clamp(share, LeastSpeedShare, 1.0);
}

void PrepareCrowding(Crowding& crowding, const CellGrid& cells, int spanCols, int spanRows, double cellSize)
{
    crowding.SpanCols = spanCols;
    crowding.SpanRows = spanRows;
    crowding.CellArea = cellSize * cellSize;
    crowding.Depth = std::max(1, static_cast<int>(std::lround(AheadDepthMetres / cellSize)));
    crowding.Side = std::max(1, static_cast<int>(std::lround((AheadWidthMetres / cellSize - 1.0) / 2.0)));
    for (std::size_t n = 0; n < crowding.SpeedShare.size(); ++n)
        crowding.SpeedShare[n] = static_cast<float>(
            SpeedShareAt((static_cast<double>(n) + 0.5) / Crowding::DensitySteps, crowding.CellArea));
    SumArea(crowding.OpenSum, spanCols, spanRows, [&](int c) {
        return InInterior(c / GridCapacity, c % GridCapacity, spanCols, spanRows) && cells.WallPlane.at[c] == WallNone
                   ? 1
                   : 0;
    });
    crowding.Cost.fill(CostPlain);
    crowding.CostRadius = std::max(1, static_cast<int>(std::lround((CrowdBoxMetres / cellSize - 1.0) / 2.0)));
}

void CountPeople(Crowding& crowding, const CellGrid& cells)
{
    SumArea(crowding.PeopleSum, crowding.SpanCols, crowding.SpanRows,
            [&](int c) { return cells.PersonPlane.at[c] != 0 ? 1 : 0; });
}

float SpeedShareAhead(const Crowding& crowding, int c, int k)
{
    if (k < 0)
        return 1.0f;
    const int i = c / GridCapacity;
    const int j = c % GridCapacity;
    const auto range = [&](int at, int step, int& lo, int& hi) {
        lo = step > 0 ? at + 1 : step < 0 ? at - crowding.Depth : at - crowding.Side;
        hi = step > 0 ? at + crowding.Depth : step < 0 ? at - 1 : at + crowding.Side;
    };
    int i0, i1, j0, j1;
    range(i, StepDx[k], i0, i1);
    range(j, StepDy[k], j0, j1);
    const int open = BoxSum(crowding.OpenSum, i0, i1, j0, j1, crowding.SpanCols, crowding.SpanRows);
    if (open == 0)
        return 1.0f;
    const int people = BoxSum(crowding.PeopleSum, i0, i1, j0, j1, crowding.SpanCols, crowding.SpanRows);
    const double density = people / (open * crowding.CellArea);
    const int step =
        std::min(static_cast<int>(density * Crowding::DensitySteps), Crowding::DensitySteps * Crowding::MaxDensity);
    return crowding.SpeedShare[static_cast<std::size_t>(step)];
}

void ComputeCrowdCosts(Crowding& crowding)
{
    const int r = crowding.CostRadius;
    for (int i = 2; i <= crowding.SpanCols - 3; ++i) {
        for (int j = 2; j <= crowding.SpanRows - 3; ++j) {
            const int open = BoxSum(crowding.OpenSum, i - r, i + r, j - r, j + r, crowding.SpanCols, crowding.SpanRows);
            const int people = std::min(
                open, BoxSum(crowding.PeopleSum, i - r, i + r, j - r, j + r, crowding.SpanCols, crowding.SpanRows));
            const double share = open > 0 ? static_cast<double>(people) / open : 0.0;
            const double crowded = std::max(0.0, share - CrowdFrom) / (1.0 - CrowdFrom);
            crowding.Cost[static_cast<std::size_t>(i * GridCapacity + j)] =
                static_cast<std::uint8_t>(std::lround(CostPlain * (1.0 + CrowdCostWeight * crowded)));
        }
    }
}

}  // namespace flarvik
