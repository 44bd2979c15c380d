#pragma once
// What the three phases of a generation (fire, movement, accounting) take
// besides the grids they work on: the spans and fire thresholds as the
// settings hold them at this generation, the people settings kept from the
// start of the run, and where casualties are reported, if anywhere.

#include <cstdint>

#include "board/Settings.h"

namespace flarvik {

class CasualtySink;

// The people settings a run keeps from its start; the fire thresholds and
// the spans are not copied, they are read afresh every generation.
struct RunSnapshot {
    std::int32_t BurnsToDeath = 0;
    std::int32_t ExitSeekPercent = 0;
    bool GroupEffect = false;

    bool operator==(const RunSnapshot&) const = default;
};

inline RunSnapshot TakeSnapshot(const Settings& settings)
{
    return {settings.BurnsToDeath, settings.ExitSeekPercent, settings.GroupEffect};
}

struct GenerationInput {
    std::int32_t SpanCols = 0;
    std::int32_t SpanRows = 0;
    std::int32_t FireLonelyBelow = 0;
    std::int32_t FireCrowdAbove = 0;
    std::int32_t FireBirthMin = 0;
    std::int32_t FireBirthMax = 0;
    RunSnapshot Snapshot{};
    // Told of every crushing, death and rescue where it happens; nullptr:
    // nobody is told, at the cost of a pointer test.
    CasualtySink* Sink = nullptr;
};

// The input of one generation: spans and thresholds from `settings` now.
inline GenerationInput ReadGenerationInput(const Settings& settings, const RunSnapshot& snapshot,
                                           CasualtySink* sink = nullptr)
{
    return {settings.SpanCols,     settings.SpanRows,     settings.FireLonelyBelow, settings.FireCrowdAbove,
            settings.FireBirthMin, settings.FireBirthMax, snapshot,                 sink};
}

}  // namespace flarvik
