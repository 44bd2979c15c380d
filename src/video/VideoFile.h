#pragma once
// A video file written frame by frame: an animated GIF through giflib, or
// MP4 / WebM through the ffmpeg program when it is installed. The file is
// written under a temporary name beside the target and put in place only
// when complete, so a failure leaves nothing and no older file is lost.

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

// Opens `path` for frames of width x height at `framesPerSecond`; throws
// VideoError (no ffmpeg for MP4/WebM, a file that cannot be created). A GIF
// keeps `exactColours` (the board's) exactly; other colours may be rounded.
std::unique_ptr<VideoFile> OpenVideo(const std::string& path, int width, int height, int framesPerSecond,
                                     const std::vector<QRgb>& exactColours = {});

}  // namespace flarvik::video
