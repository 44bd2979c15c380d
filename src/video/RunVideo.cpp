/*
 * Simulates a run from its start and passes the chosen generations to a video file. WriteRunVideo
 * settles the range, checks the frame size before the frame image is allocated or the file opened,
 * copies the start into its own Simulation, then runs and draws generation by generation. The
 * video is put in place by Finish, so an exception before that leaves it incomplete.
 */
#include "video/RunVideo.h"

#include <algorithm>
#include <memory>

#include "engine/Simulation.h"
#include "video/RunFrames.h"
#include "video/VideoFile.h"

namespace flarvik::video {

std::int32_t PeopleOn(const CellGrid& cells, const Settings& settings)
{
    std::int32_t people = 0;
    for (int i = 1; i <= settings.SpanCols - 2; ++i)
        for (int j = 1; j <= settings.SpanRows - 2; ++j)
            people += cells[i][j].Person != 0;
    return people;
}

int WriteRunVideo(const VideoRequest& request, const RunStart& start, const paint::BoardColours& colours)
{
    const std::int32_t last = request.To < 0 ? start.Generations : std::min(request.To, start.Generations);
    // A From past the end falls back to the last generation, so one frame is still written. clamp
    // needs last to be 0 or more.
    const std::int32_t first = std::clamp(request.From, 0, last);
    const std::int32_t every = std::max(1, request.FrameEvery);
    const int cols = start.Settings.SpanCols - 2;
    const int rows = start.Settings.SpanRows - 2;
    CheckFramesFit(KindOfPath(request.Path), cols, rows, std::max(1, request.CellPx));
    RunFrames frames(cols, rows, std::max(1, request.CellPx), colours);
    const std::unique_ptr<VideoFile> file =
        OpenVideo(request.Path, frames.Width(), frames.Height(), request.FramesPerSecond,
                  {colours.Fire, colours.Person, colours.BurningPerson, colours.Wall, colours.Floor, colours.GridLine});

    auto sim = std::make_unique<Simulation>();
    sim->Settings = start.Settings;
    sim->Cells = start.Cells;
    sim->NextCells = start.NextCells;
    UseMovementModel(*sim, start.Movement);
    StartRun(*sim, TakeSnapshot(start.Settings), start.Seed);
    Totals totals = start.AtStart;
    // Counted from the cells, whatever AtStart.People holds, so the first caption matches the
    // board.
    totals.People = PeopleOn(start.Cells, start.Settings);
    int count = 0;
    // With first 0, every 4 and last 10 this picks 0, 4, 8 and 10: the last generation is shown
    // even off the step.
    const auto shown = [&](std::int32_t g) { return g >= first && ((g - first) % every == 0 || g == last); };
    if (shown(0)) {
        file->Add(frames.Frame(sim->Cells, 0, totals));
        ++count;
    }
    for (std::int32_t g = 1; g <= last; ++g) {
        // Generations that are not shown are run too, since each starts from the one before.
        RunGeneration(*sim, totals);
        if (shown(g)) {
            file->Add(frames.Frame(sim->Cells, g, totals));
            ++count;
        }
    }
    file->Finish();
    return count;
}

}  // namespace flarvik::video
