#pragma once
// Animated GIFs through giflib, looping, each frame shown 1/fps of a second.

#include <memory>
#include <string>
#include <vector>

#include "video/VideoFile.h"

namespace flarvik::video {

// Throws VideoError.
std::unique_ptr<VideoFile> OpenGif(const std::string& path, int width, int height, int framesPerSecond,
                                   std::vector<QRgb> exactColours);

}  // namespace flarvik::video
