#pragma once
// MP4 and WebM through the ffmpeg program: raw RGB frames into its standard
// input, the video into a file of ours that it is handed open, never a name
// it could read as a URL, a pipe or an option.

#include <memory>
#include <string>

#include "video/VideoFile.h"

namespace flarvik::video {

// Throws VideoError.
std::unique_ptr<VideoFile> OpenFfmpeg(const std::string& path, VideoKind kind, int width, int height,
                                      int framesPerSecond);

}  // namespace flarvik::video
