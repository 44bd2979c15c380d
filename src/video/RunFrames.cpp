/*
 * Draws a run one frame at a time: the board at the top left and under it a white band with two
 * lines of black text. FrameSize works out the size from the board and the caption font, the
 * constructor allocates one image of that size, and Frame repaints it on each call. CheckFramesFit
 * goes by the same size rule, so it judges the frames as they will be drawn.
 */
#include "video/RunFrames.h"

#include <algorithm>

#include <QFont>
#include <QPainter>

#include "board/Settings.h"

namespace flarvik::video {

namespace {

constexpr int CaptionLines = 2;

// TColor keeps red in the lowest byte: 0xC08040 gives red 0x40, green 0x80 and blue 0xC0.
QRgb Rgb(TColor c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont CaptionFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    return font;
}

}  // namespace

paint::BoardColours DefaultBoardColours()
{
    Settings s;
    SetDefaultSettings(s);
    // The grid lines of a view on a white window background.
    return {Rgb(s.FireColor), Rgb(s.PersonColor), Rgb(s.BurningPersonColor), Rgb(s.WallColor), Rgb(s.FloorColor),
            qRgb(0xC0, 0xC0, 0xC0)};
}

RunFrames::RunFrames(int cols, int rows, int cellPx, const paint::BoardColours& colours)
    : cols_(cols), rows_(rows), cellPx_(cellPx), colours_(colours)
{
    frame_ = QImage(FrameSize(cols, rows, cellPx), QImage::Format_RGB32);
}

// Each cell takes cellPx and one pixel of grid line. 10 columns of 8 pixels need 90, so the width
// is 300; 101 columns need 909, which becomes 910. The 8 in the height leaves 4 pixels above the
// text and 4 below.
QSize RunFrames::FrameSize(int cols, int rows, int cellPx)
{
    const int pitch = cellPx + 1;
    const int line = QFontMetrics(CaptionFont()).height();
    // Wide enough for the caption's longest line, even for a small board;
    // an even size, as video encoders want.
    const int width = std::max(cols * pitch, 300);
    const int height = rows * pitch + CaptionLines * line + 8;
    return {width + width % 2, height + height % 2};
}

void CheckFramesFit(VideoKind kind, int cols, int rows, int cellPx)
{
    const auto pixels = [&](int px) {
        const QSize size = RunFrames::FrameSize(cols, rows, px);
        return static_cast<std::int64_t>(size.width()) * size.height();
    };
    if (kind == VideoKind::Gif || pixels(cellPx) <= LargestEncodedFrame)
        return;
    // Tries smaller cells until the frame fits: a 100 x 100 board asked for at 64 comes down to
    // 27.
    int fits = cellPx;
    while (fits > 1 && pixels(fits) > LargestEncodedFrame)
        --fits;
    const QSize size = RunFrames::FrameSize(cols, rows, cellPx);
    throw VideoError("frames of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                     " pixels are too large for MP4 and WebM (" + LargestEncodedFrameText + "): this board fits " +
                     std::to_string(fits) + " pixels a cell at most, or any size as a GIF");
}

QSize RunFrames::BoardSize() const
{
    const int pitch = cellPx_ + 1;
    return {cols_ * pitch, rows_ * pitch};
}

// Returns the one image the object owns; the next call paints over it, so a caller must be done
// with it by then.
const QImage& RunFrames::Frame(const CellGrid& cells, std::int32_t generation, const Totals& totals)
{
    paint::PaintCellBlock(board_, cells, colours_, 0, 0, cols_, rows_, cellPx_);
    frame_.fill(Qt::white);
    QPainter painter(&frame_);
    const QSize board = BoardSize();
    painter.drawImage(QPoint(0, 0), board_, QRect(QPoint(0, 0), board));
    painter.setFont(CaptionFont());
    painter.setPen(Qt::black);
    const int line = painter.fontMetrics().height();
    const int top = board.height() + 4;
    painter.drawText(QRect(4, top, frame_.width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pokolenie %1   na planszy: %2").arg(generation).arg(totals.People));
    painter.drawText(QRect(4, top + line, frame_.width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("zmarli w pożarze: %1   zmiażdżeni: %2   uratowani: %3")
                         .arg(totals.Dead)
                         .arg(totals.Crushed)
                         .arg(totals.Rescued));
    return frame_;
}

}  // namespace flarvik::video
