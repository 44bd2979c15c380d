// flarvik-video and hostile surroundings: a video's name is only ever a
// file's name (never a URL, a pipe or an option for ffmpeg), planted links
// are never written through, writers of one target never share a file, a
// signal leaves nothing and ends the program by that signal, and frames too
// large for the encoders are refused, naming what fits.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include "VideoProgram.h"

namespace {

using namespace flarvik::testing;
namespace fs = std::filesystem;

const std::string Office = FLARVIK_EXAMPLES "/office-two-exits.txt";

std::string Extension(const std::string& name)
{
    return fs::path(name).extension().string();
}

bool NeedsFfmpeg(const std::string& name)
{
    return Extension(name) != ".gif";
}

struct HostileName {
    std::string name;
    std::vector<std::string> folders;  // made first
};

// Each is written as the file of that name in the current folder, whatever
// ffmpeg would have made of it.
TEST(VideoProgram, NamesAreOnlyFileNames)
{
    const std::vector<HostileName> names{
        {"pipe:1.webm", {}},
        {"pipe:1.mp4", {}},
        {"-v.mp4", {}},
        {"-y.webm", {}},
        {"a:b/run.mp4", {"a:b"}},
        {"file:run.mp4", {}},
        {"c:/d:e/run.webm", {"c:", "c:/d:e"}},
        {"two\nlines ż.mp4", {}},
        {"-v.gif", {}},
        {"pipe:1.gif", {}},
    };
    const bool ffmpeg = HaveFfmpeg();
    for (const HostileName& hostile : names) {
        if (NeedsFfmpeg(hostile.name) && !ffmpeg) {
            continue;
        }
        SCOPED_TRACE(hostile.name);
        TempDir cwd;
        TempDir scratch;
        for (const std::string& folder : hostile.folders)
            fs::create_directory(cwd.Path() / folder);
        const ChildOutcome outcome = RunVideo({Office, "-g", "4", "-s", "1", "-o", hostile.name}, cwd.Path(), scratch);
        EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(LooksLikeVideo(ReadBytes((cwd.Path() / hostile.name).string()), Extension(hostile.name)));
        EXPECT_EQ(TempDir::EntriesOf(cwd.Path() / fs::path(hostile.name).parent_path()).size(), 1u);
    }
    if (!ffmpeg)
        FLARVIK_NEED_FFMPEG();
}

TEST(VideoProgram, OptionsOfTheBatchProgramAloneAreRefused)
{
    TempDir cwd;
    TempDir scratch;
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"-r", "2"},
                                                  {"--save", "after.txt"},
                                                  {"--model", "extended", "--trajectories", "t.txt"}}) {
        std::vector<std::string> args{Office, "-g", "4", "-s", "1", "-o", "run.webm"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ChildOutcome outcome = RunVideo(args, cwd.Path(), scratch);
        SCOPED_TRACE(extra[0]);
        EXPECT_TRUE(outcome.exited && outcome.status == 2) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("flarvik-video: only the run options of flarvik-batch apply", 0), 0u)
            << outcome.err;
        EXPECT_TRUE(TempDir::EntriesOf(cwd.Path()).empty());
    }
}

// A listener on the loopback that counts who connects.
class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int Port() const { return port_; }
    bool SomeoneConnected() const
    {
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A URL as the name: without a folder of that name a refusal, with one a
// file in it; nothing ever reaches the listener.
TEST(VideoProgram, UrlsAreNeverFetchedNorSentTo)
{
    FLARVIK_NEED_FFMPEG();
    const Listener listener;
    ASSERT_NE(listener.Port(), 0);
    const std::string host = "127.0.0.1:" + std::to_string(listener.Port());
    for (const std::string scheme : {"http", "tcp"}) {
        const std::string name = scheme + "://" + host + "/upload.webm";
        TempDir cwd;
        TempDir scratch;
        ChildOutcome outcome = RunVideo({Office, "-g", "4", "-s", "1", "-o", name}, cwd.Path(), scratch);
        EXPECT_TRUE(outcome.exited && outcome.status == 1) << name;
        EXPECT_EQ(outcome.err, "flarvik-video: cannot create " + name + ": no such folder\n");
        EXPECT_TRUE(cwd.Entries().empty());

        fs::create_directories(cwd.Path() / (scheme + ":") / host);
        outcome = RunVideo({Office, "-g", "4", "-s", "1", "-o", name}, cwd.Path(), scratch);
        EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
        EXPECT_TRUE(LooksLikeVideo(ReadBytes((cwd.Path() / name).string()), ".webm")) << name;
    }
    EXPECT_FALSE(listener.SomeoneConnected());
}

// The old fixed ".part" name planted as a link to a victim, and the target a
// link: neither is written through; the target becomes the video.
TEST(VideoProgram, PlantedLinksAreNeverWrittenThrough)
{
    for (const std::string name : {"run.gif", "run.mp4"}) {
        if (NeedsFfmpeg(name) && !HaveFfmpeg())
            continue;
        SCOPED_TRACE(name);
        TempDir cwd;
        TempDir scratch;
        WriteBytes(cwd.File("victim"), "precious");
        fs::create_symlink("victim", cwd.File(name + ".part"));
        fs::create_symlink("other-victim", cwd.File(name));
        const ChildOutcome outcome = RunVideo({Office, "-g", "4", "-s", "1", "-o", name}, cwd.Path(), scratch);
        EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
        EXPECT_EQ(ReadBytes(cwd.File("victim")), "precious");
        EXPECT_FALSE(fs::exists(cwd.File("other-victim")));
        EXPECT_FALSE(fs::is_symlink(cwd.File(name)));
        EXPECT_TRUE(LooksLikeVideo(ReadBytes(cwd.File(name)), Extension(name)));
        EXPECT_EQ(cwd.Entries().size(), 3u);
    }
}

// Four writers of one target at once: each succeeds with a file of its own,
// and the target is then exactly one of their videos, whole.
TEST(VideoProgram, WritersOfOneTargetLeaveOneWholeVideo)
{
    for (const std::string name : {"run.gif", "run.mp4"}) {
        if (NeedsFfmpeg(name) && !HaveFfmpeg())
            continue;
        SCOPED_TRACE(name);
        TempDir references;
        TempDir scratch;
        std::vector<std::string> videos;
        for (int seed = 1; seed <= 4; ++seed) {
            const std::string reference = references.File(std::to_string(seed) + name);
            ASSERT_EQ(RunVideo({Office, "-g", "30", "-s", std::to_string(seed), "-o", reference}, "/", scratch).status,
                      0);
            videos.push_back(ReadBytes(reference));
        }
        TempDir cwd;
        std::vector<pid_t> writers;
        for (int seed = 1; seed <= 4; ++seed)
            writers.push_back(StartVideo({Office, "-g", "30", "-s", std::to_string(seed), "-o", name}, cwd.Path()));
        for (const pid_t writer : writers) {
            int status = -1;
            ::waitpid(writer, &status, 0);
            EXPECT_EQ(status, 0);
        }
        EXPECT_NE(std::find(videos.begin(), videos.end(), ReadBytes(cwd.File(name))), videos.end());
        EXPECT_EQ(cwd.Entries(), std::vector<std::string>{name});
    }
}

// SIGINT, SIGTERM and SIGHUP while a GIF or an MP4 is being written: the
// program ends by that signal and leaves nothing; an older video stays.
TEST(VideoProgram, ASignalLeavesNothingAndEndsTheProgram)
{
    TempDir boards;
    WriteBytes(boards.File("large.txt"), BoardText(100, 100));
    std::mt19937 random(34);
    for (const std::string name : {"run.gif", "run.mp4"}) {
        if (NeedsFfmpeg(name) && !HaveFfmpeg())
            continue;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(name + " " + strsignal(signal));
            TempDir cwd;
            WriteBytes(cwd.File(name), "older video");
            const pid_t writer =
                StartVideo({boards.File("large.txt"), "-g", "5000", "-s", "1", "-o", name}, cwd.Path());
            EXPECT_TRUE(WaitUntilWritingIn(writer, cwd.Path()));
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
            ::kill(writer, signal);
            int status = 0;
            ::waitpid(writer, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(cwd.Entries(), std::vector<std::string>{name});
            EXPECT_EQ(ReadBytes(cwd.File(name)), "older video");
        }
    }
    FLARVIK_NEED_FFMPEG();
}

// A video that cannot be written whole (here: a file size limit a little
// below its size, as a full disk would) is a failure, the older video
// stays; ffmpeg used to end with status 0 when only its trailer failed.
TEST(VideoProgram, AVideoNotWrittenWholeIsAFailure)
{
    FLARVIK_NEED_FFMPEG();
    for (const std::string name : {"run.webm", "run.mp4"}) {
        SCOPED_TRACE(name);
        TempDir cwd;
        TempDir scratch;
        const std::vector<std::string> args{Office, "-g", "40", "-s", "3", "-o", name};
        ASSERT_EQ(RunVideo(args, cwd.Path(), scratch).status, 0);
        const rlim_t size = fs::file_size(cwd.File(name));
        for (const rlim_t cut : {rlim_t{1}, rlim_t{200}, size / 2}) {
            WriteBytes(cwd.File(name), "older video");
            const ChildOutcome outcome = RunVideo(args, cwd.Path(), scratch, [limit = size - cut] {
                std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
                const rlimit fileSize{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &fileSize);
            });
            EXPECT_TRUE(outcome.exited && outcome.status == 1) << cut << ": " << outcome.err;
            EXPECT_EQ(ReadBytes(cwd.File(name)), "older video") << cut;
            EXPECT_EQ(cwd.Entries(), std::vector<std::string>{name});
        }
    }
}

// 6500 x 6536 frames took ffmpeg nearly 5 GB: refused, naming the largest
// cell size that fits; that one is taken, and a GIF takes any.
TEST(VideoProgram, FramesTooLargeForTheEncodersAreRefused)
{
    FLARVIK_NEED_FFMPEG();
    TempDir boards;
    TempDir cwd;
    TempDir scratch;
    WriteBytes(boards.File("large.txt"), BoardText(100, 100));
    const std::string board = boards.File("large.txt");
    for (const std::string name : {"run.webm", "run.mp4"}) {
        for (const std::string px : {"64", "28"}) {
            const ChildOutcome outcome =
                RunVideo({board, "-g", "1", "-s", "1", "--cell-px", px, "-o", name}, cwd.Path(), scratch);
            EXPECT_TRUE(outcome.exited && outcome.status == 1) << name << " " << px;
            EXPECT_NE(outcome.err.find(" pixels are too large for MP4 and WebM (at most 8294400 pixels a frame, as "
                                       "many as 3840 x 2160): this board fits 27 pixels a cell at most"),
                      std::string::npos)
                << outcome.err;
            EXPECT_TRUE(cwd.Entries().empty());
        }
    }
    const ChildOutcome fits =
        RunVideo({board, "-g", "1", "-s", "1", "--cell-px", "27", "-o", "run.mp4"}, cwd.Path(), scratch);
    EXPECT_TRUE(fits.exited && fits.status == 0) << fits.err;
    const ChildOutcome gif =
        RunVideo({board, "-g", "1", "-s", "1", "--cell-px", "64", "-o", "run.gif"}, cwd.Path(), scratch);
    EXPECT_TRUE(gif.exited && gif.status == 0) << gif.err;
    EXPECT_EQ(cwd.Entries().size(), 2u);
}

}  // namespace
