#pragma once
// The frames of a video of a run: the board as the window's board view
// shows it at the same cell size (cells, grid lines and the line after the
// last column and row), and below it a caption band with the generation and
// the four statistics.

#include <cstdint>

#include <QImage>

#include "board/Cell.h"
#include "engine/RunController.h"
#include "paint/BoardPainter.h"
#include "video/VideoFile.h"

namespace flarvik::video {

class RunFrames {
public:
    RunFrames(int cols, int rows, int cellPx, const paint::BoardColours& colours);

    // The frame's size for a board of cols x rows at cellPx.
    static QSize FrameSize(int cols, int rows, int cellPx);

    int Width() const { return frame_.width(); }
    int Height() const { return frame_.height(); }
    // The board area's size: the cells with their grid lines.
    QSize BoardSize() const;

    // The frame of generation `generation` (0: the start) with `cells` and
    // the statistics after it.
    const QImage& Frame(const CellGrid& cells, std::int32_t generation, const Totals& totals);

private:
    int cols_;
    int rows_;
    int cellPx_;
    paint::BoardColours colours_;
    QImage board_;
    QImage frame_;
};

// Throws VideoError when the frames of a board of cols x rows at cellPx are
// too large for `kind`, naming the largest cell size that fits.
void CheckFramesFit(VideoKind kind, int cols, int rows, int cellPx);

// The default colours of the board as the program starts with them.
paint::BoardColours DefaultBoardColours();

}  // namespace flarvik::video
