#pragma once
// Floor fields of the extended movement: the exits grouped into openings,
// the moves allowed from every cell, and for every opening the way to it
// from every cell under the 5-7 chamfer metric (a straight step costs 5,
// a diagonal one 7, so a diagonal counts 1.4 straight steps), with the
// fire and the crowds of the moment counted.

#include <array>
#include <cstdint>
#include <vector>

#include "board/Cell.h"

namespace flarvik {

// The eight steps, straight ones first; bit k of a move mask is step k.
inline constexpr int StepDx[8] = {-1, +1, 0, 0, -1, -1, +1, +1};
inline constexpr int StepDy[8] = {0, 0, -1, +1, -1, +1, -1, +1};
inline constexpr int StepCost[8] = {5, 5, 5, 5, 7, 7, 7, 7};
inline constexpr int StepOffsets[8] = {-GridCapacity,    +GridCapacity,   -1, +1, -GridCapacity - 1, -GridCapacity + 1,
                                       GridCapacity - 1, GridCapacity + 1};
inline constexpr int StepOffset(int k)
{
    return StepOffsets[k];
}

inline constexpr int MaxOpenings = 64;
inline constexpr std::uint8_t NoOpening = 0xFF;
// Field units per straight cell.
inline constexpr int FieldUnit = 5;
// Beyond every real distance: cells no exit can be reached from.
inline constexpr std::int32_t FieldUnreached = 1 << 28;
// Added for every burning cell a way enters: a field orders ways by the
// burning cells they cross first, by their cost after. A field below it
// leads out without crossing fire.
inline constexpr std::int32_t FieldThroughFire = 1 << 17;
// The cost of entering a cell, in sixteenths of its length: an empty
// floor costs CostPlain, a packed crowd up to 3 times that.
inline constexpr std::uint8_t CostPlain = 16;

// The exits (open cells of the frame) joined side by side into openings.
struct Openings {
    int Count = 0;
    std::array<std::uint8_t, PlaneCells> Of{};  // NoOpening off the exits
    std::array<int, MaxOpenings> Width{};       // cells
    std::array<int, MaxOpenings> FirstCell{};   // lowest column, then row
    // The cells of every opening, opening after opening: CellsEnd[o] ends those of o.
    std::vector<std::uint16_t> Cells;
    std::array<std::uint32_t, MaxOpenings> CellsEnd{};
    Openings() { Cells.reserve(4 * GridCapacity); }
};

// Finds the openings of the visible frame; openings past MaxOpenings join the last.
void FindOpenings(const CellGrid& cells, int spanCols, int spanRows, Openings& openings);

// For every cell of the visible area, the steps that enter an open visible
// cell without cutting past the corner of a wall.
void ComputeMoveMasks(const CellGrid& cells, int spanCols, int spanRows, std::array<std::uint8_t, PlaneCells>& masks);

// Working storage of the field computations, kept so that none allocates.
struct FieldScratch {
    // Dial's ring: no step costs more than 3 x 7.
    std::array<std::vector<std::uint16_t>, 32> buckets;
    // Ways that enter a burning cell, waiting for the next count of
    // crossings: the cost, then the cell.
    std::vector<std::uint64_t> later;
    // 1 where a cell's way is known for good.
    std::array<std::uint8_t, PlaneCells> settled{};
    // The steps a way to an exit may be carried back along: those of the
    // move masks that end on an interior cell.
    std::array<std::uint8_t, PlaneCells> spread{};
    FieldScratch();
};

// Fills scratch.spread from `masks`; every field computation after it uses it.
void PrepareSpread(const std::array<std::uint8_t, PlaneCells>& masks, int spanCols, int spanRows,
                   FieldScratch& scratch);

// The way to opening `opening` from every visible cell: in `value`, its
// cost, where entering a cell costs the step's length x cost[c] / 16 and
// every burning cell (`burning` 1) entered FieldThroughFire more, so the
// way with the fewest burning cells is taken, then the cheapest; a burning
// cell beside one that does not burn leads out of the fire. In `length`,
// the length of that way (5 a straight step). FieldUnreached in both where
// no way exists. With `people` (the person plane, holding `count`
// people in the interior), the computation stops once every person's cell
// and the cells around them are known: cells farther from the opening
// than everybody keep an upper bound.
void ComputeField(const Openings& openings, int opening, int spanCols, int spanRows, const std::uint8_t* burning,
                  const std::uint8_t* cost, const std::int8_t* people, int count, FieldScratch& scratch,
                  std::int32_t* value, std::int32_t* length);

// Chebyshev distance from `c` to the nearest open visible cell that does
// not burn, counted up to `limit` (limit + 1 when none is that near).
int FireDepthAt(const std::uint8_t* burning, const std::uint8_t* walls, int c, int limit, int spanCols, int spanRows);

}  // namespace flarvik
