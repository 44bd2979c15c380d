#pragma once
// A video of a run: the run simulated from its start board, settings,
// movement model and seed as START runs it, every chosen generation a frame.

#include <cstdint>
#include <string>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunController.h"
#include "paint/BoardPainter.h"

namespace flarvik::video {

struct VideoRequest {
    std::string Path;            // .gif, .mp4 or .webm
    std::int32_t FrameEvery = 1; // a frame every K generations
    int CellPx = 8;              // the board view's cell size
    std::int32_t From = 0;       // first generation shown (0: the start)
    std::int32_t To = -1;        // last one; -1: the run's last
    int FramesPerSecond = 10;
};

struct RunStart {
    const flarvik::Settings& Settings;
    const MovementSetting& Movement;  // the model the run goes by, with its parameters
    const CellGrid& Cells;
    const CellGrid& NextCells;
    std::uint32_t Seed = 0;
    std::int32_t Generations = 0;
    Totals AtStart{};  // the statistics the run goes on from
};

// Writes the video; returns the number of frames. Throws VideoError.
int WriteRunVideo(const VideoRequest& request, const RunStart& start, const paint::BoardColours& colours);

// People on the board's visible cells.
std::int32_t PeopleOn(const CellGrid& cells, const Settings& settings);

}  // namespace flarvik::video
