#pragma once
// The speeds of the chart window's speed control and the view menu: the
// pause a run takes after each generation. The first is the window's own
// pause; the faster ones take fewer passes of event processing, and the
// fastest repaints the board only every few generations; the slow ones at
// the end sleep longer in each pass, for showing a run step by step.

#include <array>

#include "engine/RunController.h"

namespace flarvik::analysis {

struct RunSpeed {
    const char* Caption;  // as the control lists it
    PausePlan Plan;
};

inline constexpr std::array<RunSpeed, 6> RunSpeeds{{
    {"Zwykła (9 × 10 ms)", PausePlan{9, 10, 1}},
    {"Szybsza (3 × 10 ms)", PausePlan{3, 10, 1}},
    {"Szybka (1 × 1 ms)", PausePlan{1, 1, 1}},
    {"Najszybsza (bez przerwy, obraz co 10 pokoleń)", PausePlan{1, 0, 10}},
    {"Wolna (9 × 40 ms)", PausePlan{9, 40, 1}},
    {"Bardzo wolna (9 × 120 ms)", PausePlan{9, 120, 1}},
}};

// Every speed processes events at least once per generation, so STOP and
// the window keep answering at every speed.
static_assert(RunSpeeds[0].Plan == PausePlan{}, "the first speed is the window's own pause");

}  // namespace flarvik::analysis
