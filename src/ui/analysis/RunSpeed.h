#pragma once
// The speeds of the chart window's speed control and the view menu: the
// pause a run takes after each generation. The first is the window's own
// pause; the faster ones take fewer passes of event processing, and the
// fastest repaints the board only every few generations; the slow ones at
// the end sleep longer in each pass, for showing a run step by step. Each
// is named by the generations a second its pause allows, which is what a
// class sees.

#include <array>
#include <cstdio>
#include <string>

#include "engine/RunController.h"

namespace flarvik::analysis {

struct RunSpeed {
    const char* Name;  // "Zwykła"
    PausePlan Plan;
};

inline constexpr std::array<RunSpeed, 6> RunSpeeds{{
    {"Zwykła", PausePlan{9, 10, 1}},
    {"Szybsza", PausePlan{3, 10, 1}},
    {"Szybka", PausePlan{1, 1, 1}},
    {"Najszybsza", PausePlan{1, 0, 10}},
    {"Wolna", PausePlan{9, 40, 1}},
    {"Bardzo wolna", PausePlan{9, 120, 1}},
}};

// Every speed processes events at least once per generation, so STOP and
// the window keep answering at every speed.
static_assert(RunSpeeds[0].Plan == PausePlan{}, "the first speed is the window's own pause");

// "Zwykła (do 11 pokoleń na sekundę)": at most as many generations a second
// as the sleeps of its pause let through (the generation itself and the
// repaint take their time too); "Wolna (do 2,8 pokolenia na sekundę)".
inline std::string RunSpeedCaption(const RunSpeed& speed)
{
    const unsigned sleep = static_cast<unsigned>(speed.Plan.Passes) * speed.Plan.SleepMs;
    std::string caption = speed.Name;
    if (sleep == 0) {
        caption += " (bez przerwy, obraz co " + std::to_string(speed.Plan.RepaintEvery) + " pokoleń)";
        return caption;
    }
    const double perSecond = 1000.0 / sleep;
    char number[32];
    if (perSecond >= 10) {
        std::snprintf(number, sizeof number, "%.0f", perSecond);
        return caption + " (do " + number + " pokoleń na sekundę)";
    }
    std::snprintf(number, sizeof number, "%.1f", perSecond);
    std::string text = number;
    if (const std::size_t dot = text.find_first_of(".,"); dot != std::string::npos)
        text[dot] = ',';
    return caption + " (do " + text + " pokolenia na sekundę)";
}

}  // namespace flarvik::analysis
