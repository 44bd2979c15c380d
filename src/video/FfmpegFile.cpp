#include "video/FfmpegFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "video/FileInPlace.h"

extern char** environ;

namespace flarvik::video {

namespace {

// The descriptor ffmpeg finds the video's file open on.
constexpr int ChildFileFd = 3;

// The encoder's arguments. Each file names its protocol and may use only
// that one: frames from the pipe that is its standard input, the video into
// the file it is handed, so no name can make it read an option, fetch or
// send a URL, or write to a pipe. -xerror: without it a trailer that could
// not be written (a full disk) still ends ffmpeg with status 0.
std::vector<std::string> FfmpegArguments(VideoKind kind, int width, int height, int framesPerSecond,
                                         const std::string& output)
{
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-xerror", "-loglevel", "error", "-y"};
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    args.insert(args.end(), {"-protocol_whitelist", "pipe", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size});
    args.insert(args.end(), {"-r", std::to_string(framesPerSecond), "-i", "pipe:0"});
    if (kind == VideoKind::Mp4)
        args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    else
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "32", "-f", "webm"});
    args.insert(args.end(), {"-protocol_whitelist", "file", "file:" + output});
    return args;
}

class Descriptors {
public:
    ~Descriptors()
    {
        for (const int fd : fds_)
            ::close(fd);
    }
    int Keep(int fd)
    {
        if (fd >= 0)
            fds_.push_back(fd);
        return fd;
    }

private:
    std::vector<int> fds_;
};

// Raw RGB frames into the ffmpeg program through a pipe.
class FfmpegFile final : public VideoFile {
public:
    FfmpegFile(const std::string& path, VideoKind kind, int width, int height, int framesPerSecond)
        : path_(path), file_(path), width_(width), height_(height), row_(static_cast<std::size_t>(width) * 3)
    {
        // A broken pipe (ffmpeg gone) is an error of the write, not the end of us.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args =
            FfmpegArguments(kind, width, height, framesPerSecond, file_.PathInChild(ChildFileFd));
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        Descriptors spawning;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw VideoError("cannot start ffmpeg: " + std::string(std::strerror(errno)));
        spawning.Keep(fds[0]);
        // Above the descriptors the child gets, so that each dup2 below
        // leaves it a copy without close-on-exec.
        const int file = spawning.Keep(::fcntl(file_.Descriptor(), F_DUPFD_CLOEXEC, ChildFileFd + 1));
        if (file < 0) {
            ::close(fds[1]);
            throw VideoError("cannot start ffmpeg: " + std::string(std::strerror(errno)));
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, file, ChildFileFd);
        // The signals a program blocks to take them in a thread of its own
        // (RemoveTemporaryFoldersOnSignals) act on ffmpeg as usual; ignored
        // ones (nohup) stay ignored.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        for (const int s : {SIGINT, SIGTERM, SIGHUP})
            sigdelset(&mask, s);
        posix_spawnattr_setsigmask(&attributes, &mask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        const int started = ::posix_spawnp(&child_, "ffmpeg", &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) {
            ::close(fds[1]);
            throw VideoError("cannot start ffmpeg: " + std::string(std::strerror(started)));
        }
        pipe_ = fds[1];
    }
    ~FfmpegFile() override
    {
        if (pipe_ >= 0) {
            ::close(pipe_);
            Wait();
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
            while (done < row_.size()) {
                const ssize_t n = ::write(pipe_, row_.data() + done, row_.size() - done);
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
        ::close(pipe_);
        pipe_ = -1;
        if (Wait() != 0)
            throw VideoError("ffmpeg could not write " + path_);
        file_.PutInPlace();
    }

private:
    int Wait()
    {
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

    std::string path_;
    FileInPlace file_;
    int width_;
    int height_;
    std::vector<unsigned char> row_;
    pid_t child_ = -1;
    int pipe_ = -1;
};

}  // namespace

std::unique_ptr<VideoFile> OpenFfmpeg(const std::string& path, VideoKind kind, int width, int height,
                                      int framesPerSecond)
{
    return std::make_unique<FfmpegFile>(path, kind, width, height, framesPerSecond);
}

}  // namespace flarvik::video
