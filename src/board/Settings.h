#pragma once
// The fourteen settings that steer the simulation and the display.

#include <cstdint>

namespace flarvik {

// A colour value as the desktop toolkit stores it: either an RGB colour
// written 0x00BBGGRR, or a system colour, 0x80000000 plus the index of a
// desktop colour that is resolved when the colour is painted.
using TColor = std::uint32_t;

// Kept in this order; the main window holds them as its own data members by
// deriving from this struct. Zero until SetDefaultSettings runs, as at
// program start.
struct Settings {
    std::int32_t FireLonelyBelow = 0;  // a burning cell goes out below this many burning neighbours
    std::int32_t FireCrowdAbove = 0;   // ... or above this many
    std::int32_t FireBirthMin = 0;     // a cell catches fire with at least this many ...
    std::int32_t FireBirthMax = 0;     // ... and at most this many burning neighbours
    std::int32_t SpanCols = 0;         // visible columns + 2
    std::int32_t SpanRows = 0;         // visible rows + 2
    std::int32_t BurnsToDeath = 0;     // burns after which a person dies
    std::int32_t ExitSeekPercent = 0;  // chance of heading for the nearest exit
    TColor FireColor = 0;
    TColor PersonColor = 0;
    TColor BurningPersonColor = 0;
    TColor WallColor = 0;
    TColor FloorColor = 0;
    bool GroupEffect = false;          // repeat the step of a neighbour who just moved

    bool operator==(const Settings&) const = default;
};

inline constexpr std::int32_t DefaultSpan = 52;  // a 50 x 50 board

// Sets every setting to its default, in the order of the struct.
void SetDefaultSettings(Settings& s);

}  // namespace flarvik
