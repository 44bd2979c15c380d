#pragma once
// Static floor fields of the extended movement: the exits grouped into
// openings, the moves allowed from every cell, and for every opening the
// walking distance to it under the 5-7 chamfer metric (a straight step
// costs 5, a diagonal one 7, so a diagonal counts 1.4 straight steps).

#include <array>
#include <cstdint>
#include <vector>

#include "board/Cell.h"

namespace flarvik {

// The eight steps, straight ones first; bit k of a move mask is step k.
inline constexpr int StepDx[8] = {-1, +1, 0, 0, -1, -1, +1, +1};
inline constexpr int StepDy[8] = {0, 0, -1, +1, -1, +1, -1, +1};
inline constexpr int StepCost[8] = {5, 5, 5, 5, 7, 7, 7, 7};
inline constexpr int StepOffset(int k) { return StepDx[k] * GridCapacity + StepDy[k]; }

inline constexpr int MaxOpenings = 64;
inline constexpr std::uint8_t NoOpening = 0xFF;
// Field units per straight cell.
inline constexpr int FieldUnit = 5;
// Beyond every real distance: cells no exit can be reached from.
inline constexpr std::int32_t FieldUnreached = 1 << 28;
// Added to the walls-only distance where fire cuts a cell off: such a cell
// still leads somewhere, through fire, but after every cell that does not.
inline constexpr std::int32_t FieldThroughFire = 1 << 22;

// The exits (open cells of the frame) joined side by side into openings.
struct Openings {
    int Count = 0;
    std::array<std::uint8_t, PlaneCells> Of{};        // NoOpening off the exits
    std::array<int, MaxOpenings> Width{};              // cells
    std::array<int, MaxOpenings> FirstCell{};          // lowest column, then row
};

// Finds the openings of the visible frame; openings past MaxOpenings join the last.
void FindOpenings(const CellGrid& cells, int spanCols, int spanRows, Openings& openings);

// For every cell of the visible area, the steps that enter an open visible
// cell without cutting past the corner of a wall.
void ComputeMoveMasks(const CellGrid& cells, int spanCols, int spanRows, std::array<std::uint8_t, PlaneCells>& masks);

// Working storage of the field computation, kept so that no computation allocates.
struct FieldScratch {
    std::array<std::vector<std::uint16_t>, 8> buckets;
    std::array<std::uint8_t, PlaneCells> blocked{};
    // The steps a way to an exit may be carried back along: those of the
    // move masks that end on an interior cell not blocked.
    std::array<std::uint8_t, PlaneCells> spread{};
    FieldScratch();
};

// Fills scratch.spread from `masks` and scratch.blocked; every field
// computation after it uses both.
void PrepareSpread(const std::array<std::uint8_t, PlaneCells>& masks, int spanCols, int spanRows,
                   FieldScratch& scratch);

// The distance of every visible cell to opening `opening`, carried from its
// exit cells along scratch.spread (see PrepareSpread); FieldUnreached where
// no way exists.
void ComputeOpeningField(const Openings& openings, int opening, int spanCols, int spanRows, FieldScratch& scratch,
                         std::int32_t* field);

}  // namespace flarvik
