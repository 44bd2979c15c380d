#pragma once
// Crowding in the extended movement: how many people stand about a cell,
// read from summed-area tables of the open interior cells and of the
// people, for the two uses of density: a person walks slower the denser
// the crowd ahead of it (Weidmann's curve), and a way through a packed
// crowd costs more than one through free floor (the fields' crowd costs).

#include <array>
#include <cstdint>

#include "board/Cell.h"

namespace flarvik {

struct Crowding {
    std::array<std::uint16_t, PlaneCells> OpenSum{};    // open interior cells, with the walls
    std::array<std::uint16_t, PlaneCells> PeopleSum{};  // people, every generation
    int SpanCols = 0;
    int SpanRows = 0;
    // The box ahead of a person its density is taken over: Depth cells
    // deep and Side cells to either side of a straight step, Depth x Depth
    // in the quarter of a diagonal one.
    int Depth = 3;
    int Side = 1;
    // The share of the free speed by density ahead, DensitySteps per
    // person per square metre.
    static constexpr int DensitySteps = 32;
    static constexpr int MaxDensity = 8;
    std::array<float, DensitySteps * MaxDensity + 1> SpeedShare{};
    double CellArea = 0.25;
    // The cost of entering each cell, in sixteenths (see ComputeField),
    // from the people within CostRadius cells of it.
    std::array<std::uint8_t, PlaneCells> Cost{};
    int CostRadius = 2;
};

// The box sizes and the speed table for `cellSize`, and the open cells of `cells`.
void PrepareCrowding(Crowding& crowding, const CellGrid& cells, int spanCols, int spanRows, double cellSize);

// The people of `cells`, at the start of a generation.
void CountPeople(Crowding& crowding, const CellGrid& cells);

// The people counted last in the interior.
inline int PeopleCounted(const Crowding& crowding)
{
    return crowding.PeopleSum[static_cast<std::size_t>((crowding.SpanCols - 1) * GridCapacity + crowding.SpanRows - 1)];
}

// The share of its free speed a person on `c` walking in step `k` (-1: no
// way) may walk at.
float SpeedShareAhead(const Crowding& crowding, int c, int k);

// Crowding.Cost from the people counted last: 1 on free floor, rising to
// 1 + CrowdCostWeight where the 3 x 3 cells about a cell are all taken.
void ComputeCrowdCosts(Crowding& crowding);

// Weidmann's (1993) walking speed against density, as a share of the free speed.
double WeidmannShare(double density);

// The share of the free speed the rule lets a person walk at with
// `density` ahead on cells of `cellArea` square metres.
double SpeedShareAt(double density, double cellArea);

}  // namespace flarvik
