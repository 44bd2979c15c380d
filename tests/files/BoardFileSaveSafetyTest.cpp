// Saving safely in a hostile folder: temporary files nobody else can read
// or guess, signals that cut a save short, symbolic links, the permissions,
// owner and group of a replaced file, and the reason of a refusal.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/NewBoard.h"
#include "files/AtomicFileWrite.h"
#include "files/BoardFile.h"
#include "files/InterruptedSaves.h"
#include "files/TempDir.h"
#include "platform/Exceptions.h"

namespace flarvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const char* const SmallBoard = "111\r\n101\r\n111\r\n";

struct Grids {
    CellGrid cells{};
    CellGrid next{};
    Grids() { NewBoard(cells, next, 5, 5); }
};

// Every test runs with both kinds of temporary file: the unnamed one where
// the file system offers it, and the named one taken elsewhere.
class BoardFileSaveSafety : public ::testing::TestWithParam<TemporaryFileKind> {
protected:
    void Save(const std::string& path)
    {
        static const auto grids = std::make_unique<Grids>();
        WriteFileAtomically(path, FormatBoardText(grids->cells, 5, 5), GetParam());
    }
};

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST_P(BoardFileSaveSafety, NamesTakenBeforehandDoNotStopASave)
{
    TempDir dir;
    // Every name the old scheme could pick for this process.
    for (int n = 0; n < 100; ++n) {
        WriteBytes(dir.File(".flarvik-save-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp"), "");
    }
    const std::string path = dir.File("plan.txt");
    Save(path);
    EXPECT_EQ(ReadBytes(path), SmallBoard);
    EXPECT_EQ(dir.Entries().size(), 101u);
}

// Watches the folder while saves run: every temporary file seen has no
// permission for the group or others, whatever the target will get.
TEST_P(BoardFileSaveSafety, TemporaryFilesAreNeverReadableByOthers)
{
    TempDir dir;
    const std::string path = dir.File("plan.txt");
    WriteBytes(path, "private");
    ::chmod(path.c_str(), 0600);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> open{0};
    std::thread watcher([&] {
        while (!done) {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(dir.Path(), ignored)) {
                if (entry.path().filename() != "plan.txt") {
                    ++seen;
                    if ((ModeOf(entry.path().string()) & 077) != 0) {
                        ++open;
                    }
                }
            }
        }
    });
    for (int k = 0; k < 100; ++k) {
        Save(path);
    }
    done = true;
    watcher.join();
    EXPECT_EQ(open.load(), 0) << "of " << seen.load() << " temporary files seen";
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_P(BoardFileSaveSafety, ANewFileGetsThePermissionsTheMaskAllows)
{
    for (const mode_t mask : {022, 077, 002}) {
        TempDir dir;
        const mode_t saved = ::umask(mask);
        Save(dir.File("plan.txt"));
        ::umask(saved);
        EXPECT_EQ(ModeOf(dir.File("plan.txt")), 0666u & ~mask) << std::oct << mask;
    }
}

TEST_P(BoardFileSaveSafety, AReplacedFileKeepsItsPermissionsAndGroup)
{
    TempDir dir;
    const std::string path = dir.File("plan.txt");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    // A group other than our own that we may give the file: any group as
    // root, else one we belong to.
    gid_t other = ::getegid();
    if (::geteuid() == 0) {
        other = 4242;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int k = 0; k < n; ++k) {
            if (groups[k] != ::getegid()) {
                other = groups[k];
            }
        }
    }
    if (other == ::getegid()) {
        GTEST_SKIP() << "no second group to give the file";
    }
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), other), 0);
    Save(path);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_gid, other);
    EXPECT_EQ(ReadBytes(path), SmallBoard);
}

TEST_P(BoardFileSaveSafety, SavingThroughALinkWritesTheFileItPointsTo)
{
    TempDir dir;
    fs::create_directory(dir.File("boards"));
    fs::create_directory(dir.File("links"));
    const std::string real = dir.File("boards/real.txt");
    WriteBytes(real, "old");
    ::chmod(real.c_str(), 0604);
    fs::create_symlink("../boards/real.txt", dir.File("links/first"));  // relative, from its own folder
    fs::create_symlink(dir.File("links/first"), dir.File("links/second"));  // a chain, absolute

    Save(dir.File("links/second"));

    EXPECT_TRUE(fs::is_symlink(dir.File("links/first")));
    EXPECT_TRUE(fs::is_symlink(dir.File("links/second")));
    EXPECT_EQ(fs::read_symlink(dir.File("links/first")), "../boards/real.txt");
    EXPECT_EQ(ReadBytes(real), SmallBoard);
    EXPECT_EQ(ModeOf(real), 0604u);
    EXPECT_EQ(TempDir::EntriesOf(dir.File("boards")), std::vector<std::string>{"real.txt"});
    EXPECT_EQ(TempDir::EntriesOf(dir.File("links")).size(), 2u);
}

TEST_P(BoardFileSaveSafety, ADanglingLinkCreatesTheFileItNames)
{
    TempDir dir;
    fs::create_symlink("made.txt", dir.File("link.txt"));
    Save(dir.File("link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.txt")));
    EXPECT_EQ(ReadBytes(dir.File("made.txt")), SmallBoard);
}

TEST_P(BoardFileSaveSafety, ARefusedSaveSaysWhyApartFromItsMessage)
{
    TempDir dir;
    fs::create_directory(dir.File("folder"));
    fs::create_symlink("missing/made.txt", dir.File("into-nowhere"));
    fs::create_symlink("loop-b", dir.File("loop-a"));
    fs::create_symlink("loop-a", dir.File("loop-b"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.File("missing/plan.txt"), "no such folder"},
        {dir.File("into-nowhere"), "no such folder"},
        {dir.File(std::string(300, 'x')), "name too long"},
        {dir.File("folder"), "is a folder"},
        {dir.File("loop-a"), "too many symbolic links"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        try {
            Save(c.path);
            ADD_FAILURE() << c.path << ": saved";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + c.path);
            EXPECT_EQ(e.Reason(), c.reason) << c.path;
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir.File("into-nowhere")));
    EXPECT_EQ(dir.Entries().size(), 4u);
}

// SIGINT, SIGTERM and SIGHUP sent while saves run: no temporary file stays
// and the target is always a whole board.
TEST_P(BoardFileSaveSafety, ASaveEndedBySignalLeavesNoTemporaryFile)
{
    TempDir dir;
    std::mt19937 random(20261222);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const auto figures =
            testing::InterruptSaves(dir.Path(), signal, 12, std::chrono::microseconds(4000), random, GetParam());
        EXPECT_EQ(figures.endedBySignal, figures.signalsSent) << strsignal(signal);
        EXPECT_EQ(figures.leftovers, 0) << strsignal(signal);
        EXPECT_EQ(figures.damagedTargets, 0) << strsignal(signal);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BoardFileSaveSafety,
                         ::testing::Values(TemporaryFileKind::UnnamedWhereOffered, TemporaryFileKind::Named),
                         [](const ::testing::TestParamInfo<TemporaryFileKind>& info) {
                             return info.param == TemporaryFileKind::Named ? "Named" : "Unnamed";
                         });

}  // namespace
}  // namespace flarvik
