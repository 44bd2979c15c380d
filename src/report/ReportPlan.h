#pragma once
// The pictures of a report and their Polish titles, decided from the study
// alone: the page lists them and the renderer draws them from the same list.

#include <cstdint>
#include <string>
#include <vector>

#include "report/Outcomes.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

enum class PictureKind {
    Statistics,          // the four statistics over the generations, with their bands
    Evacuation,          // the share rescued against the generation
    EvacuationCompared,  // the mean share rescued of every setting in one chart
    Histogram,           // a measure over the runs
    Map,                 // a map layer over the board
    Exits,               // mean rescues per exit
    Sweep,               // a measure's mean and interval against a swept setting
};

enum class MapLayer { Deaths, Crushings, Occupancy, FireArrival };

struct Picture {
    PictureKind kind = PictureKind::Statistics;
    int setting = 0;  // from 1; 0 for the pictures of the whole study
    Measure measure = Measure::Dead;
    MapLayer layer = MapLayer::Deaths;
    std::size_t axis = 0;  // the swept setting of a sweep chart
    std::string stem;      // file name in report/ without the extension
    std::string title;
    int width = 640;  // pixels of the PNG, and the SVG's size
    int height = 400;
    bool wide = false;  // takes a whole row of the page
    // The top of a map's colour scale, so that maps side by side share one;
    // 0: the map's own largest value.
    std::int64_t scaleTop = 0;
};

std::vector<Picture> PlanPictures(const Study& study);

// Past this many settings a report draws the pictures of a subset of them
// (the tables keep every setting), so that its size and time stay bounded.
inline constexpr int DrawnSettingLimit = 16;
// The settings whose own pictures are drawn, ascending: every one up to the
// limit, else the limit's number spread evenly from the first to the last.
std::vector<int> DrawnSettings(const Study& study);
bool AllSettingsDrawn(const Study& study);
// `limit` of the positions 0 .. count-1 spread evenly, the first and the last
// among them; all of them when there are no more than `limit`.
std::vector<std::size_t> SpreadChoice(std::size_t count, std::size_t limit);
// The variants of a comparison (0 .. count-1) whose pictures are drawn,
// ascending: the spread of DrawnSettingLimit, the reference among them.
std::vector<std::size_t> DrawnVariants(std::size_t count, std::size_t reference);

// A sweep chart draws at most this many lines (the other swept values).
inline constexpr std::size_t DrawnSweepLineLimit = 8;
// ... and at most this many values over all its lines (every one of 0:100:1
// on two lines), each with its interval.
inline constexpr std::size_t DrawnSweepPointLimit = 202;

// Polish names for the page and the charts; `seconds`: the study's times
// are shown in seconds (it has a step time).
std::string MeasureTitle(Measure measure, bool seconds = false);
std::string MapLayerTitle(MapLayer layer, bool seconds = false);
std::string StatisticTitle(GenerationFigure figure);  // the labels under the board for the four statistics
// "góra 12–14" for the column exit_top_12_14; the name after "exit_" when it does not read so.
std::string ExitLabel(const std::string& column);

}  // namespace flarvik::report
