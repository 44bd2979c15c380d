// A video's file beside its target, both ways it is made (unnamed where the
// file system offers that, and under a random name): put in place whole,
// gone without a trace when not, never written through a planted link nor
// shared with a second writer, and removed by the signals and the exit that
// end a program on the study library's registry.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TempDir.h"
#include "study/TemporaryFolders.h"
#include "video/FileInPlace.h"
#include "video/VideoFile.h"

namespace {

using flarvik::testing::ReadBytes;
using flarvik::testing::TempDir;
using flarvik::testing::WriteBytes;
using flarvik::video::FileInPlace;
using flarvik::video::TemporaryName;
using flarvik::video::VideoError;
namespace fs = std::filesystem;

void Put(const FileInPlace& file, const std::string& bytes)
{
    ASSERT_EQ(::write(file.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

class FileInPlaceTest : public ::testing::TestWithParam<TemporaryName> {};

TEST_P(FileInPlaceTest, PutInPlaceWholeWithTheUsualPermissions)
{
    TempDir dir;
    const mode_t mask = ::umask(022);
    {
        FileInPlace file(dir.File("run.gif"), GetParam());
        Put(file, "GIF89a frames");
        file.PutInPlace();
    }
    ::umask(mask);
    EXPECT_EQ(ReadBytes(dir.File("run.gif")), "GIF89a frames");
    EXPECT_EQ(fs::status(dir.File("run.gif")).permissions(), fs::perms(0644));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"run.gif"});
}

TEST_P(FileInPlaceTest, NotPutInPlaceLeavesTheOldFileAndNothingElse)
{
    TempDir dir;
    WriteBytes(dir.File("run.gif"), "old video");
    {
        FileInPlace file(dir.File("run.gif"), GetParam());
        Put(file, "half a new one");
    }
    EXPECT_EQ(ReadBytes(dir.File("run.gif")), "old video");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"run.gif"});
}

// A link where the old writer put its ".part" file, and the target itself a
// link: neither is followed; the target becomes the video.
TEST_P(FileInPlaceTest, PlantedLinksAreNeverWrittenThrough)
{
    TempDir dir;
    WriteBytes(dir.File("victim"), "precious");
    fs::create_symlink("victim", dir.File("run.gif.part"));
    fs::create_symlink("elsewhere", dir.File("run.gif"));
    FileInPlace file(dir.File("run.gif"), GetParam());
    Put(file, "video");
    file.PutInPlace();
    EXPECT_EQ(ReadBytes(dir.File("victim")), "precious");
    EXPECT_FALSE(fs::exists(dir.File("elsewhere")));
    EXPECT_FALSE(fs::is_symlink(dir.File("run.gif")));
    EXPECT_EQ(ReadBytes(dir.File("run.gif")), "video");
    EXPECT_TRUE(fs::is_symlink(dir.File("run.gif.part")));
    EXPECT_EQ(dir.Entries().size(), 3u);
}

// Two writers of one target at once each write their own file; the target
// ends as the whole video of the one put in place last.
TEST_P(FileInPlaceTest, TwoWritersOfOneTargetNeverShareAFile)
{
    TempDir dir;
    FileInPlace first(dir.File("run.mp4"), GetParam());
    FileInPlace second(dir.File("run.mp4"), GetParam());
    Put(first, "first writer's video");
    Put(second, "second's");
    second.PutInPlace();
    EXPECT_EQ(ReadBytes(dir.File("run.mp4")), "second's");
    first.PutInPlace();
    EXPECT_EQ(ReadBytes(dir.File("run.mp4")), "first writer's video");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"run.mp4"});
}

// What cannot become the video is refused before anything is written.
TEST_P(FileInPlaceTest, RefusesWhatCannotBeReplaced)
{
    TempDir dir;
    fs::create_directory(dir.File("folder.gif"));
    ASSERT_EQ(::mkfifo(dir.File("fifo.gif").c_str(), 0600), 0);
    WriteBytes(dir.File("file"), "");
    for (const std::string& target :
         {dir.File("folder.gif"), dir.File("fifo.gif"), dir.File("missing/run.gif"), dir.File("file/run.gif"),
          dir.File("folder.gif/"), dir.File(std::string(300, 'x') + ".gif")}) {
        try {
            FileInPlace file(target, GetParam());
            ADD_FAILURE() << target << " accepted";
        } catch (const VideoError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("cannot create " + target + ": ")) << e.what();
        }
    }
    EXPECT_EQ(dir.Entries().size(), 3u);
}

// The descriptor a child is handed opens this very file.
TEST_P(FileInPlaceTest, AChildOpensTheSameFile)
{
    TempDir dir;
    FileInPlace file(dir.File("run.webm"), GetParam());
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(file.Descriptor(), 3);
        const int fd = ::open(file.PathInChild(3).c_str(), O_WRONLY | O_TRUNC);
        ::_exit(fd >= 0 && ::write(fd, "from ffmpeg", 11) == 11 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
    file.PutInPlace();
    EXPECT_EQ(ReadBytes(dir.File("run.webm")), "from ffmpeg");
}

// A program that takes the signals as a study does: the file goes and the
// program ends by the signal; at exit it goes too.
TEST_P(FileInPlaceTest, ASignalOrTheExitRemovesIt)
{
    TempDir dir;
    const std::string target = dir.File("run.gif");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);  // also where the tests run under nohup
                flarvik::RemoveTemporaryFoldersOnSignals();
                FileInPlace file(target, GetParam());
                Put(file, "frames");
                ::kill(::getpid(), signal);
                ::pause();
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_TRUE(dir.Entries().empty()) << strsignal(signal);
    }
    EXPECT_EXIT(
        {
            auto* file = new FileInPlace(target, GetParam());
            Put(*file, "frames");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(dir.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(BothWays, FileInPlaceTest,
                         ::testing::Values(TemporaryName::UnnamedWhereOffered, TemporaryName::Named),
                         [](const auto& info) {
                             return info.param == TemporaryName::Named ? "Named" : "UnnamedWhereOffered";
                         });

}  // namespace
