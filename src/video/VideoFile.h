#pragma once
// A video file written frame by frame: an animated GIF through giflib, or
// MP4 / WebM through the ffmpeg program when it is installed. The file is
// written as a fresh file beside the target and put in place only when
// complete (FileInPlace), so a failure or a signal leaves nothing and no
// older file is lost; the name is only ever a file's name.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>

namespace flarvik::video {

class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VideoFile {
public:
    virtual ~VideoFile() = default;
    // All frames have the size given at the start.
    virtual void Add(const QImage& frame) = 0;
    // Completes the file and puts it in place; throws VideoError.
    virtual void Finish() = 0;
};

enum class VideoKind { Gif, Mp4, WebM };

// The kind by the file's extension (.gif, .mp4, .webm, any case); throws
// VideoError for any other.
VideoKind KindOfPath(const std::string& path);

// Whether the ffmpeg program can be started (MP4 and WebM need it).
bool FfmpegAvailable();

// The largest frame MP4 and WebM are written with, in pixels. ffmpeg's
// encoders hold dozens of frames at once, over 100 bytes a pixel in all: a
// 100 x 100 board at 64 pixels a cell took them nearly 5 GB; 3840 x 2160
// pixels' worth takes them about 1 GB. A GIF is written a line at a time
// and takes any frame.
constexpr std::int64_t LargestEncodedFrame = 3840 * 2160;
inline constexpr const char* LargestEncodedFrameText = "at most 8294400 pixels a frame, as many as 3840 x 2160";

// Opens `path` for frames of width x height at `framesPerSecond`; throws
// VideoError (no ffmpeg for MP4/WebM, frames too large for them, a file
// that cannot be created). A GIF keeps `exactColours` (the board's) exactly;
// other colours may be rounded.
std::unique_ptr<VideoFile> OpenVideo(const std::string& path, int width, int height, int framesPerSecond,
                                     const std::vector<QRgb>& exactColours = {});

}  // namespace flarvik::video
