#pragma once
// What the report says about the runs of a setting: the figures of each run
// by name, their means with confidence intervals, the evacuation curve and
// the points of a sweep chart. No pictures here, only numbers.

#include <optional>
#include <string>
#include <vector>

#include "report/Statistics.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

// The figures of one run that the report summarises. The first four are
// also drawn as histograms and against the swept settings.
enum class Measure { Dead, Crushed, Rescued, EvacuationTime, PeopleStart, Left, Rescued50, Rescued90, Cleared };
inline constexpr Measure ChartedMeasures[] = {Measure::Dead, Measure::Crushed, Measure::Rescued,
                                              Measure::EvacuationTime};
inline constexpr Measure TableMeasures[] = {Measure::PeopleStart, Measure::Dead,      Measure::Crushed,
                                            Measure::Rescued,     Measure::Left,      Measure::EvacuationTime,
                                            Measure::Rescued50,   Measure::Rescued90, Measure::Cleared};

// The measures that are times (generations in the study's files, shown in
// seconds where the study has a scale).
bool IsTime(Measure measure);

// None for a time that never came (nobody rescued, share never reached, board never cleared).
std::optional<std::int64_t> MeasureOf(const RunRow& run, Measure measure);
// The values over the runs, leaving out the runs where the measure has none.
std::vector<std::int64_t> MeasureValues(std::span<const RunRow> runs, Measure measure);
// The mean over those runs with its 95 % confidence interval, cut at zero.
MeanInterval MeasureInterval(std::span<const RunRow> runs, Measure measure);

// What a user decides on, per setting: the shares of the people who took
// part that were rescued and that died (in the fire or crushed), and the
// time until everybody who survived got out, over the runs that were not
// cut off with people still on the board; those are counted apart.
struct Headline {
    MeanInterval rescuedShare;  // 0..1, over the runs with somebody at the start
    MeanInterval deadShare;
    MeanInterval clearTime;     // generations, over the runs not cut off with a rescue
    int censored = 0;           // runs cut off with people on the board
    int runs = 0;
};
Headline HeadlineOf(std::span<const RunRow> runs);

// The largest flow through each exit sustained over `window` consecutive
// generations, in persons per generation of one run: the most rescues
// through it in any `window` generations of flows.csv (the setting's runs
// summed), over the runs and the window. One generation's peak would be a
// burst of people who stood in the door; a window shows what the door
// keeps passing. Empty for a folder without flows (format 1) or runs.
std::vector<double> SustainedFlows(const Study& study, int setting, std::int32_t window);
// For each exit: the runs in which fire reached it, and the earliest of them
// (0 when none).
struct FireAtExit {
    int runs = 0;
    std::int32_t first = 0;
    double mean = 0;  // over those runs
};
std::vector<FireAtExit> FireAtExits(std::span<const RunRow> runs, std::size_t exits);

// The mean rescues per run through each exit, in the order of the exit columns.
std::vector<double> MeanExitRescues(std::span<const RunRow> runs, std::size_t exits);

// The share of the starting people rescued after each generation (index 0 is
// generation 1): the mean and the 5th and 95th percentiles of the rescued,
// over the mean of the starting people. Empty when nobody was on the board.
struct ShareCurve {
    std::vector<double> mean;
    std::vector<double> p5;
    std::vector<double> p95;
};
ShareCurve EvacuationCurve(const Study& study, int setting);

// One line of a sweep chart: the settings that agree on every other swept
// setting, in the order of the values of the charted one.
struct SweepPoint {
    double value = 0;  // a whole number for a whole-number setting
    MeanInterval interval;
};
struct SweepLine {
    std::string label;  // the other swept settings, "burns=3, group=1"; empty when there are none
    std::vector<SweepPoint> points;
};
std::vector<SweepLine> SweepLines(const Study& study, std::size_t axis, Measure measure);

// "burns=3, group=1": the swept settings of setting s (from 1), or of all when
// there is no sweep, for captions and tables.
std::string SettingLabel(const Study& study, int setting);

}  // namespace flarvik::report
