#pragma once
// The built flarvik-video program run as a user runs it, in a folder of the
// test's: its exit, its output, the boards it is given, and what a video
// file of each format starts with.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TempDir.h"
#include "support/ChildProcess.h"

namespace flarvik::testing {

// A board of cols x rows visible cells: a wall round it with two exits at
// the top, people on most floor cells and a few fires.
inline std::string BoardText(int cols, int rows)
{
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const bool frame = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            const int mix = (c * 7 + r * 13) % 23;
            text += frame ? (r == 0 && (c == 1 || c == cols - 2) ? '0' : '1') : mix == 0 ? '2' : mix < 9 ? '3' : '0';
        }
        text += "\r\n";
    }
    return text;
}

inline bool HaveFfmpeg()
{
    return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// MP4 and WebM need ffmpeg: test.sh installs it, so under CI its absence is
// a failure, elsewhere a skip.
#define FLARVIK_NEED_FFMPEG()                                                                                          \
    do {                                                                                                               \
        if (!::flarvik::testing::HaveFfmpeg()) {                                                                       \
            if (std::getenv("CI") != nullptr)                                                                          \
                FAIL() << "the ffmpeg program is not installed (scripts/packages-test.txt)";                           \
            GTEST_SKIP() << "the ffmpeg program is not installed";                                                     \
        }                                                                                                              \
    } while (false)

// Whether `bytes` start as a file of the extension's format does.
inline bool LooksLikeVideo(const std::string& bytes, const std::string& extension)
{
    if (extension == ".gif")
        return bytes.starts_with("GIF89a") && bytes.ends_with(";");
    if (extension == ".mp4")
        return bytes.size() > 1000 && bytes.substr(4, 4) == "ftyp";
    return bytes.size() > 1000 && bytes.starts_with("\x1a\x45\xdf\xa3");
}

// Runs flarvik-video with `args` in folder `cwd`; `inChild` runs in the
// child before it starts.
inline ChildOutcome RunVideo(const std::vector<std::string>& args, const std::string& cwd, const TempDir& scratch,
                             const std::function<void()>& inChild = {})
{
    ChildSetup setup;
    setup.argv = {FLARVIK_VIDEO_PATH};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.inChild = [cwd, inChild] {
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        if (inChild)
            inChild();
    };
    setup.limit = std::chrono::seconds(120);
    return RunChild(setup, scratch.Path().string());
}

// Starts flarvik-video with `args` in folder `cwd`, its output dropped.
inline pid_t StartVideo(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> all{FLARVIK_VIDEO_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        // The signals as a shell gives them to a program it starts, also
        // where the tests run under nohup.
        for (const int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits until process `pid` has a file open in `folder` (a video it writes);
// false after `limit`.
inline bool WaitUntilWritingIn(pid_t pid, const std::filesystem::path& folder,
                               std::chrono::seconds limit = std::chrono::seconds(30))
{
    const std::string prefix = folder.string() + "/";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            std::error_code gone;
            if (std::filesystem::read_symlink(fd.path(), gone).string().starts_with(prefix))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace flarvik::testing
