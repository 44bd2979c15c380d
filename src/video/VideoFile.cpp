/*
 * Chooses the writer for a video by the file name's ending and refuses what that writer cannot
 * take. OpenVideo hands a GIF straight to giflib; for the other kinds it checks the frame size
 * first and only then tries to start ffmpeg, so the cheap test comes before a new process.
 */
#include "video/VideoFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "video/FfmpegFile.h"
#include "video/GifFile.h"

namespace flarvik::video {

VideoKind KindOfPath(const std::string& path)
{
    std::string lower = path;
    // tolower needs a value in the range of unsigned char; a plain char may be negative for bytes
    // above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.ends_with(".gif"))
        return VideoKind::Gif;
    if (lower.ends_with(".mp4"))
        return VideoKind::Mp4;
    if (lower.ends_with(".webm"))
        return VideoKind::WebM;
    throw VideoError("the video file must end in .gif, .mp4 or .webm: " + path);
}

bool FfmpegAvailable()
{
    // The child runs ffmpeg -version with its output thrown away; an exit status of 0 counts as
    // available.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("ffmpeg", "ffmpeg", "-version", static_cast<char*>(nullptr));
        // Reached only when execlp failed. _exit skips the exit handlers and buffered output
        // copied from the parent.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<VideoFile> OpenVideo(const std::string& path, int width, int height, int framesPerSecond,
                                     const std::vector<QRgb>& exactColours)
{
    const VideoKind kind = KindOfPath(path);
    if (kind == VideoKind::Gif)
        return OpenGif(path, width, height, framesPerSecond, exactColours);
    if (static_cast<std::int64_t>(width) * height > LargestEncodedFrame)
        throw VideoError("frames of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels are too large for MP4 and WebM (" + LargestEncodedFrameText + ")");
    if (!FfmpegAvailable())
        throw VideoError("MP4 and WebM need the ffmpeg program, which is not installed (GIF does not need it)");
    return OpenFfmpeg(path, kind, width, height, framesPerSecond);
}

}  // namespace flarvik::video
