/*
 * Turns frames into a GIF through giflib, one row of palette indexes at a time. The constructor
 * opens giflib on a second descriptor of the file that FileInPlace holds. The first Add writes the
 * header and palette, and each Add then appends one image. Converting pixels depends on the lookup
 * table and grey start index filled along with the header, so the header must come first. Finish
 * closes giflib's side before the file is put in place.
 */
#include "video/GifFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <gif_lib.h>

#include "video/FileInPlace.h"

namespace flarvik::video {

namespace {

// An animated GIF that loops, each frame shown 1/fps of a second. The
// palette holds the colours the frames use exactly (the board's and the
// caption's black and white) and greys for the caption's smoothed text.
class GifFile final : public VideoFile {
public:
    // The delay is rounded down to whole hundredths: 10 frames a second give 10, 30 give 3, and
    // above 100 the division gives 0, which is raised to 1.
    GifFile(const std::string& path, int width, int height, int framesPerSecond, std::vector<QRgb> exactColours)
        : path_(path), file_(path), exactColours_(std::move(exactColours)), width_(width), height_(height),
          delay_(std::max(1, 100 / std::max(1, framesPerSecond))), line_(static_cast<std::size_t>(width))
    {
        // giflib closes the descriptor it is given; the file stays open for
        // putting in place.
        const int fd = ::fcntl(file_.Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            throw VideoError("cannot create " + path + ": " + std::strerror(errno));
        int error = 0;
        gif_ = EGifOpenFileHandle(fd, &error);
        // A failed open has not taken fd over, and the destructor does not run when the
        // constructor throws, so fd is closed here.
        if (gif_ == nullptr) {
            ::close(fd);
            throw VideoError("cannot create " + path + ": " + GifErrorString(error));
        }
        EGifSetGifVersion(gif_, true);
    }
    // gif_ is still set here when Finish was not reached. The result is dropped because a
    // destructor must not throw.
    ~GifFile() override
    {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }

    void Add(const QImage& frame) override
    {
        if (!started_)
            Start(frame);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = delay_;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control block applies to the image that follows it, so it goes before the image
        // descriptor.
        Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension));
        Check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr));
        for (int y = 0; y < height_; ++y) {
            // Reads four bytes a pixel, so the frame must be a 32-bit image of at least width_ x
            // height_.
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
        // Cleared before the throw, so the destructor does not close it a second time.
        gif_ = nullptr;
        if (done != GIF_OK)
            throw VideoError("cannot write " + path_ + ": " + GifErrorString(error));
        file_.PutInPlace();
    }

private:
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
        // Forcing the alpha makes equal colours compare equal; a repeated colour, or one that is
        // black or white, takes no second entry.
        for (const QRgb c : exactColours_)
            if (std::find(fixed.begin(), fixed.end(), c | 0xff000000u) == fixed.end())
                fixed.push_back(c | 0xff000000u);
        GifColorType colours[256];
        for (int k = 0; k < 256; ++k) {
            QRgb c = k < static_cast<int>(fixed.size()) ? fixed[static_cast<std::size_t>(k)] : 0;
            if (k >= static_cast<int>(fixed.size())) {
                // With 8 fixed colours the greys fill entries 8 to 255: k = 8 gives 0 and k = 255
                // gives 247 * 255 / 247 = 255. The max avoids a division by zero when 255 colours
                // are fixed.
                const int grey =
                    (k - static_cast<int>(fixed.size())) * 255 / std::max(1, 255 - static_cast<int>(fixed.size()));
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
        // giflib keeps its own copy of the map; freeing this one before Check means a throw does
        // not leak it.
        GifFreeMapObject(map);
        Check(result);
        // Loops for ever.
        Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
        const GifByteType loop[3] = {1, 0, 0};
        Check(EGifPutExtensionBlock(gif_, 3, loop));
        Check(EGifPutExtensionTrailer(gif_));
    }

    // A colour in exact_ gets its own entry; another is reduced to its brightness and then to the
    // nearest grey step. With greysFrom_ at 8, grey 128 gives (128 * 247 + 127) / 255 = 124, so
    // entry 132, whose colour is 124 * 255 / 247 = 128.
    GifByteType Index(QRgb c)
    {
        c |= 0xff000000u;
        if (const auto found = exact_.find(c); found != exact_.end())
            return found->second;
        const int grey = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
        const int steps = 255 - greysFrom_;
        return static_cast<GifByteType>(greysFrom_ + (grey * steps + 127) / 255);
    }

    std::string path_;
    FileInPlace file_;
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

}  // namespace

std::unique_ptr<VideoFile> OpenGif(const std::string& path, int width, int height, int framesPerSecond,
                                   std::vector<QRgb> exactColours)
{
    return std::make_unique<GifFile>(path, width, height, framesPerSecond, std::move(exactColours));
}

}  // namespace flarvik::video
