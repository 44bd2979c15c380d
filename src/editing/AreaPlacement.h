#pragma once
// People and fire placed at random in an area, from a seed, so the same
// seed on the same board gives the same places. People go only on the floor
// of the building: floor reached from beyond the frame through an exit
// wider than a door (editing/BuildingOutline.h, DefaultMaxDoor) is
// outside, as the ground beside an L-shaped plan is.

#include <cstdint>

#include "editing/CellArea.h"

namespace flarvik::editing {

// The interior cells of the area inside the building where a person can be
// put: no wall, no person, no fire.
int FreeCells(const Board& board, const CellArea& area);

// Puts `count` unhurt people on as many different free cells of the area,
// chosen at random; fewer when there are not so many free cells. Returns
// the number placed.
int PlacePeople(const Board& board, const CellArea& area, int count, std::uint32_t seed);

// The number of people a density in per cent (0 to 100) of the area's free
// cells stands for, rounded to the nearest.
int PeopleForDensity(const Board& board, const CellArea& area, double percent);

// Sets fire on one cell of the area without a wall or fire, chosen at
// random. Returns false when there is none.
bool PlaceFireAtRandom(const Board& board, const CellArea& area, std::uint32_t seed);

}  // namespace flarvik::editing
