/*
 * Turns a sequence of equally sized images into a GIF, MP4 or WebM file. OpenVideo picks the
 * writer by the extension: GifFile encodes in this process through giflib, FfmpegFile pipes raw
 * pixels to a child ffmpeg process. Both need the same order of calls: Add for each frame, then
 * Finish once, which renames the ".part" file to the target. If Finish is not reached, the
 * destructor closes the output and deletes the ".part" file; gif_ and pipe_ tell it whether that
 * is still to do.
 */
#include "video/VideoFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gif_lib.h>

namespace flarvik::video {

namespace {

std::string PartName(const std::string& path)
{
    return path + ".part";
}

// The part file lies in the target's directory, so the rename stays on one file system and
// replaces an older target in one step.
void PutInPlace(const std::string& part, const std::string& path)
{
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        // Read before the remove below, which may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(part.c_str());
        throw VideoError("cannot write " + path + ": " + reason);
    }
}

// An animated GIF that loops, each frame shown 1/fps of a second. The
// palette holds the colours the frames use exactly (the board's and the
// caption's black and white) and greys for the caption's smoothed text.
class GifFile final : public VideoFile {
public:
    // The delay is in whole hundredths: 10 frames per second give 100 / 10 = 10. Above 100 the
    // division gives 0, so the outer max keeps it at 1; the inner one keeps a rate of 0 from
    // dividing by zero.
    GifFile(const std::string& path, int width, int height, int framesPerSecond, std::vector<QRgb> exactColours)
        : path_(path), part_(PartName(path)), exactColours_(std::move(exactColours)), width_(width), height_(height),
          delay_(std::max(1, 100 / std::max(1, framesPerSecond))), line_(static_cast<std::size_t>(width))
    {
        // Created with the usual permissions (giflib's own open makes it
        // readable by its owner only).
        const int fd = open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            throw VideoError("cannot create " + path + ": " + std::strerror(errno));
        int error = 0;
        gif_ = EGifOpenFileHandle(fd, &error);
        // A constructor that throws gets no destructor call, so the descriptor and the part file
        // are cleaned up here.
        if (gif_ == nullptr) {
            close(fd);
            std::remove(part_.c_str());
            throw VideoError("cannot create " + path + ": " + GifErrorString(error));
        }
        // Selects GIF89a, the version that has the extension blocks used for the delay and the
        // loop.
        EGifSetGifVersion(gif_, true);
    }
    ~GifFile() override
    {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
            std::remove(part_.c_str());
        }
    }

    void Add(const QImage& frame) override
    {
        // The screen header, palette and loop block go out once, ahead of the first image.
        if (!started_)
            Start(frame);
        // A graphics control block applies to the image that follows it, so one is written before
        // each frame. Each frame covers the whole picture, so nothing of the one before needs
        // disposing of.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = delay_;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension));
        Check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr));
        for (int y = 0; y < height_; ++y) {
            // The pixels are read directly as QRgb, so the frame must be in a 32-bit RGB format
            // such as the Format_RGB32 of RunFrames, and at least width_ by height_.
            const auto* pixels = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < width_; ++x)
                line_[static_cast<std::size_t>(x)] = Index(pixels[x]);
            Check(EGifPutLine(gif_, line_.data(), width_));
        }
    }

    void Finish() override
    {
        int error = 0;
        const int done = EGifCloseFile(gif_, &error);
        // giflib has freed the handle even when the close failed; the null keeps the destructor
        // from closing it again.
        gif_ = nullptr;
        if (done != GIF_OK) {
            std::remove(part_.c_str());
            throw VideoError("cannot write " + path_ + ": " + GifErrorString(error));
        }
        PutInPlace(part_, path_);
    }

private:
    // Reads the error from the open handle, so it fits only calls made before EGifCloseFile;
    // Finish takes its error from a local variable instead.
    void Check(int result)
    {
        if (result != GIF_OK)
            throw VideoError("cannot write " + path_ + ": " + GifErrorString(gif_->Error));
    }

    // The palette: white, black and the board's colours exactly, the rest
    // greys for the caption's smoothed text.
    void Start(const QImage&)
    {
        started_ = true;
        std::vector<QRgb> fixed{qRgb(255, 255, 255), qRgb(0, 0, 0)};
        // The alpha byte is forced to opaque so that equal colours compare equal, and a repeated
        // colour takes one palette entry. Index does the same before its lookup.
        for (const QRgb c : exactColours_)
            if (std::find(fixed.begin(), fixed.end(), c | 0xff000000u) == fixed.end())
                fixed.push_back(c | 0xff000000u);
        GifColorType colours[256];
        for (int k = 0; k < 256; ++k) {
            QRgb c = k < static_cast<int>(fixed.size()) ? fixed[static_cast<std::size_t>(k)] : 0;
            if (k >= static_cast<int>(fixed.size())) {
                // Spreads the remaining entries evenly from black to white. With 7 fixed colours,
                // entry 7 gets 0 * 255 / 248 = 0 and entry 255 gets 248 * 255 / 248 = 255.
                const int grey = (k - static_cast<int>(fixed.size())) * 255 / std::max(1, 255 - static_cast<int>(fixed.size()));
                c = qRgb(grey, grey, grey);
            }
            colours[k] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                          static_cast<GifByteType>(qBlue(c))};
            if (k < static_cast<int>(fixed.size()))
                exact_.emplace(c, static_cast<GifByteType>(k));
        }
        greysFrom_ = static_cast<int>(fixed.size());
        ColorMapObject* map = GifMakeMapObject(256, colours);
        const int result = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
        // Freed before the result is checked, because Check may throw.
        GifFreeMapObject(map);
        Check(result);
        // Loops for ever.
        Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
        const GifByteType loop[3] = {1, 0, 0};
        Check(EGifPutExtensionBlock(gif_, 3, loop));
        Check(EGifPutExtensionTrailer(gif_));
    }

    GifByteType Index(QRgb c)
    {
        c |= 0xff000000u;
        if (const auto found = exact_.find(c); found != exact_.end())
            return found->second;
        // The weights add up to 1000, so the brightness stays within 0 to 255. The 127 below
        // rounds to the nearest step: with 7 fixed colours, grey 128 gives (128 * 248 + 127) / 255
        // = 124, so entry 131, which holds grey 127.
        const int grey = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
        const int steps = 255 - greysFrom_;
        return static_cast<GifByteType>(greysFrom_ + (grey * steps + 127) / 255);
    }

    std::string path_;
    std::string part_;
    std::vector<QRgb> exactColours_;
    int width_;
    int height_;
    int delay_;  // hundredths of a second
    std::vector<GifByteType> line_;
    GifFileType* gif_ = nullptr;
    bool started_ = false;
    std::unordered_map<QRgb, GifByteType> exact_;
    int greysFrom_ = 2;
};

// Raw RGB frames into the ffmpeg program through a pipe.
class FfmpegFile final : public VideoFile {
public:
    FfmpegFile(const std::string& path, VideoKind kind, int width, int height, int framesPerSecond)
        : path_(path), part_(PartName(path)), width_(width), height_(height),
          row_(static_cast<std::size_t>(width) * 3)
    {
        // A broken pipe (ffmpeg gone) is an error of the write, not the end of us.
        std::signal(SIGPIPE, SIG_IGN);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string rate = std::to_string(framesPerSecond);
        // What stands before "-i -" describes the raw input on stdin; what is added after it
        // describes the output. The output format is named with -f because the ".part" ending
        // tells ffmpeg nothing. The -y lets it overwrite a leftover part file without asking.
        std::vector<std::string> args{"ffmpeg", "-loglevel", "error", "-y",  "-f", "rawvideo", "-pix_fmt",
                                      "rgb24",  "-s",        size,    "-r",  rate, "-i",       "-"};
        // With yuv420p one colour sample covers 2 x 2 pixels, and libx264 refuses odd sizes for
        // it; RunFrames rounds its frames up to even ones.
        if (kind == VideoKind::Mp4)
            args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
        else
            args.insert(args.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "32", "-f", "webm"});
        args.push_back(part_);
        int fds[2];
        if (pipe(fds) != 0)
            throw VideoError("cannot start ffmpeg: " + std::string(std::strerror(errno)));
        child_ = fork();
        if (child_ < 0)
            throw VideoError("cannot start ffmpeg: " + std::string(std::strerror(errno)));
        // The child makes the pipe's read end its stdin. It must also close the write end, or
        // ffmpeg would hold its own input open and never see it end. If the exec fails, _exit
        // leaves without flushing the stdio buffers copied from the parent, and 127 reaches Wait
        // as a failure.
        if (child_ == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("ffmpeg", argv.data());
            _exit(127);
        }
        // With the parent's read end closed, a write after ffmpeg has died fails with EPIPE
        // instead of filling the pipe and blocking.
        close(fds[0]);
        pipe_ = fds[1];
    }
    // Closing the pipe ends ffmpeg's input, and the wait lets it finish with the part file before
    // that is deleted.
    ~FfmpegFile() override
    {
        if (pipe_ >= 0) {
            close(pipe_);
            Wait();
            std::remove(part_.c_str());
        }
    }

    void Add(const QImage& frame) override
    {
        for (int y = 0; y < height_; ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < width_; ++x) {
                row_[static_cast<std::size_t>(3 * x)] = static_cast<unsigned char>(qRed(pixels[x]));
                row_[static_cast<std::size_t>(3 * x + 1)] = static_cast<unsigned char>(qGreen(pixels[x]));
                row_[static_cast<std::size_t>(3 * x + 2)] = static_cast<unsigned char>(qBlue(pixels[x]));
            }
            std::size_t done = 0;
            // A pipe may take only part of a row, so the rest is written from where it stopped; a
            // call interrupted by a signal is repeated.
            while (done < row_.size()) {
                const ssize_t n = write(pipe_, row_.data() + done, row_.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw VideoError("ffmpeg stopped while writing " + path_);
                done += static_cast<std::size_t>(n);
            }
        }
    }

    void Finish() override
    {
        // The end of the input is ffmpeg's cue to complete the file, so the close has to come
        // before the wait. Its exit status then decides whether the part file is kept.
        close(pipe_);
        pipe_ = -1;
        if (Wait() != 0) {
            std::remove(part_.c_str());
            throw VideoError("ffmpeg could not write " + path_);
        }
        PutInPlace(part_, path_);
    }

private:
    // Reaps the child and returns its exit code; death by a signal counts as 1, a failure.
    int Wait()
    {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

    std::string path_;
    std::string part_;
    int width_;
    int height_;
    std::vector<unsigned char> row_;
    pid_t child_ = -1;
    int pipe_ = -1;
};

}  // namespace

VideoKind KindOfPath(const std::string& path)
{
    std::string lower = path;
    // Goes through unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 names can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.ends_with(".gif"))
        return VideoKind::Gif;
    if (lower.ends_with(".mp4"))
        return VideoKind::Mp4;
    if (lower.ends_with(".webm"))
        return VideoKind::WebM;
    throw VideoError("the video file must end in .gif, .mp4 or .webm: " + path);
}

// Runs "ffmpeg -version" with its output sent to /dev/null and takes exit code 0 as a yes. A
// program that cannot be started ends the child with 127, so the answer is no.
bool FfmpegAvailable()
{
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
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<VideoFile> OpenVideo(const std::string& path, int width, int height, int framesPerSecond,
                                     const std::vector<QRgb>& exactColours)
{
    const VideoKind kind = KindOfPath(path);
    if (kind == VideoKind::Gif)
        return std::make_unique<GifFile>(path, width, height, framesPerSecond, exactColours);
    // Asked before the writer starts, since a failed exec in its child would show only as a broken
    // write or a bad exit status later.
    if (!FfmpegAvailable())
        throw VideoError("MP4 and WebM need the ffmpeg program, which is not installed (GIF does not need it)");
    return std::make_unique<FfmpegFile>(path, kind, width, height, framesPerSecond);
}

}  // namespace flarvik::video
