#pragma once
// The doors of the extended movement besides the exits: every passage of a
// plan, that is a stretch of cross-sections of the same extent, each a run
// of open cells between two walls, that leads from one space to another, is
// narrower than one of them and has a wall standing free between them on
// one side at least. A gap in an inner wall is one (as deep as the wall is
// thick), and so is a corridor between the rooms it joins.
// Entering a passage from outside it is a passage through a door; moving
// inside it is not.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "board/Cell.h"
#include "engine/movement/extended/FloorField.h"

namespace flarvik {

inline constexpr std::uint16_t NoPassage = 0xFFFF;

struct Passages {
    int Count = 0;
    std::array<std::uint16_t, PlaneCells> Of{};  // NoPassage off the passages
    std::vector<std::int32_t> Width;             // cells across, by passage
    Passages();
};

// Finds the passages of the interior of `cells`; a cell in two passages
// (across rows and across columns) belongs to the narrower.
void FindPassages(const CellGrid& cells, int spanCols, int spanRows, Passages& passages);

// The door rule, as hydraulic egress models bound door flow: every door
// (the openings first, MaxOpenings + p the passage p) gains DoorFlow x
// width x step time persons a generation and lets through as many as it
// holds; the fraction left carries over. An idle door holds one
// generation's gain and one person more, so that nothing is lost while
// people wait at it. Off (no bound) with DoorFlow 0.
struct DoorRule {
    bool On = true;
    std::vector<double> Capacity;
    std::vector<double> Budget;
    std::vector<std::int32_t> Entering;  // people who want to pass this generation
};

void SetDoorCapacities(DoorRule& rule, const Openings& exits, const Passages& passages, double doorFlow,
                       double cellSize, double stepTime);

// The start of a generation.
inline void RefillDoors(DoorRule& rule)
{
    if (!rule.On)
        return;
    for (std::size_t d = 0; d < rule.Budget.size(); ++d)
        rule.Budget[d] = std::min(rule.Budget[d] + rule.Capacity[d], rule.Capacity[d] + 1.0);
}

// The door a step from `from` onto `to` passes, or -1: an exit's opening,
// or a passage entered from outside it.
inline int DoorPassed(const Openings& exits, const Passages& passages, int from, int to)
{
    const std::uint8_t opening = exits.Of[static_cast<std::size_t>(to)];
    if (opening != NoOpening)
        return opening;
    const std::uint16_t passage = passages.Of[static_cast<std::size_t>(to)];
    if (passage != NoPassage && passage != passages.Of[static_cast<std::size_t>(from)])
        return MaxOpenings + passage;
    return -1;
}

}  // namespace flarvik
