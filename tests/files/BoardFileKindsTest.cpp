// Which kinds of file the loaders take: regular files always, named pipes
// only where waiting for a writer is allowed and then never for ever, and
// nothing else (folders, devices, sockets), each refused at once.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "files/BoardFile.h"
#include "files/TempDir.h"
#include "platform/Exceptions.h"
#include "support/NonRegularFiles.h"

namespace flarvik {
namespace {

using namespace std::chrono_literals;
using testing::PipeRescuer;
using testing::TempDir;

// Three columns by five rows with CRLF line ends, 25 bytes in all; the tests that read it to the
// end expect exactly this size.
const char* const Example = "111\r\n031\r\n121\r\n141\r\n111\r\n";

enum class Kind { Fifo, Folder, Device, Socket };

// Makes a file of `kind` in `dir`; returns its name and, for a socket, the
// descriptor to close in `socket`.
std::string Make(const TempDir& dir, Kind kind, int& socket)
{
    // Each kind gets the same ordinary name, so a refusal can only come from what the file is, not
    // from its extension.
    const std::string path = dir.File("board.txt");
    switch (kind) {
    case Kind::Fifo: EXPECT_TRUE(testing::MakeFifo(path)); break;
    case Kind::Folder: std::filesystem::create_directory(path); break;
    // A link is enough, because opening the path follows it to the device. /dev/zero never reaches
    // an end of file, so a loader that simply read on would not finish.
    case Kind::Device: std::filesystem::create_symlink("/dev/zero", path); break;
    // The only case that writes to `socket`, so callers start it at -1 and close it only when it
    // is 0 or more.
    case Kind::Socket: socket = testing::BindSocket(path); EXPECT_GE(socket, 0); break;
    }
    return path;
}

// Expects `read` to refuse the file with exactly `message`, at once and
// without needing the rescuer.
template <class Read>
void ExpectRefusedAtOnce(const std::string& path, const std::string& message, Read read)
{
    PipeRescuer rescuer(path, 3s, Example);
    const auto start = std::chrono::steady_clock::now();
    BoardText text;
    try {
        read(path, text);
        ADD_FAILURE() << path << ": accepted";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), message);
    }
    // Taken before Stop, so that the time needed to end the rescuer is not charged to the read.
    // The limit of 2s stays below the rescuer's 3s.
    const auto took = std::chrono::steady_clock::now() - start;
    rescuer.Stop();
    EXPECT_FALSE(rescuer.Rescued()) << "the read waited on the pipe";
    EXPECT_LT(took, 2s);
    // A refusal must not leave part of a board behind.
    EXPECT_EQ(text.rows, 0);
}

TEST(BoardFileKinds, TheWindowsLoaderTakesRegularFilesOnly)
{
    for (const Kind kind : {Kind::Fifo, Kind::Folder, Kind::Device, Kind::Socket}) {
        // A fresh folder for each kind, since all of them use the same file name.
        TempDir dir;
        int socket = -1;
        const std::string path = Make(dir, kind, socket);
        // This loader takes no waiting time, so a pipe is refused with the same plain message as
        // the other kinds.
        ExpectRefusedAtOnce(path, "Cannot open file " + path,
                            [](const std::string& p, BoardText& t) { ReadRegularBoardFile(p, t); });
        if (socket >= 0) {
            ::close(socket);
        }
    }
}

TEST(BoardFileKinds, TheGeneralLoaderRefusesFoldersDevicesAndSockets)
{
    for (const Kind kind : {Kind::Folder, Kind::Device, Kind::Socket}) {
        TempDir dir;
        int socket = -1;
        const std::string path = Make(dir, kind, socket);
        // The 10s wait is far above the 2s that ExpectRefusedAtOnce permits, so the test fails if
        // the wait is spent on anything but a pipe.
        ExpectRefusedAtOnce(path, "Cannot open file " + path,
                            [](const std::string& p, BoardText& t) { ReadBoardFile(p, t, 10s); });
        if (socket >= 0) {
            ::close(socket);
        }
    }
}

TEST(BoardFileKinds, APipeIsReadAsItComes)
{
    TempDir dir;
    int unused = -1;
    const std::string path = Make(dir, Kind::Fifo, unused);
    // The writer comes late and sends the board in two pieces.
    std::thread writer([&path] {
        // The delay lets the loader reach the pipe while no writer is there, a state it must not
        // mistake for the end of the file.
        std::this_thread::sleep_for(100ms);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const std::string board = Example;
        // Seven bytes are the first row with its line end and two characters of the second, so the
        // loader has to join a row split between two reads.
        ASSERT_EQ(::write(fd, board.data(), 7), 7);
        std::this_thread::sleep_for(50ms);
        ASSERT_EQ(::write(fd, board.data() + 7, board.size() - 7), static_cast<ssize_t>(board.size() - 7));
        ::close(fd);
    });
    BoardText text;
    ReadBoardFile(path, text, 5s);
    writer.join();
    EXPECT_EQ(text.cols, 3);
    EXPECT_EQ(text.rows, 5);
}

TEST(BoardFileKinds, APipeThatSendsNothingIsRefusedAfterTheWait)
{
    TempDir dir;
    int unused = -1;
    const std::string path = Make(dir, Kind::Fifo, unused);
    const struct {
        const char* what;
        bool writerOpens;
    } cases[] = {{"no writer", false}, {"a writer that never writes", true}};
    for (const auto& c : cases) {
        int writer = -1;
        std::thread opener;
        if (c.writerOpens) {
            // Opening a pipe for writing blocks until a reader opens it, so this runs in its own
            // thread beside the read below.
            opener = std::thread([&] { writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC); });
        }
        const auto start = std::chrono::steady_clock::now();
        BoardText text;
        try {
            ReadBoardFile(path, text, 300ms);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EFOpenError& e) {
            // Unlike the plain refusal of other kinds, the message gives the reason: the path was
            // acceptable but the time ran out.
            EXPECT_EQ(e.Message(), "Cannot open file " + path + ": nothing came through the pipe in time")
                << c.what;
        }
        const auto took = std::chrono::steady_clock::now() - start;
        // The wait is 300ms; the lower bound leaves 50ms for timer tolerance and still shows that
        // the loader did not give up at once.
        EXPECT_GE(took, 250ms) << c.what;
        EXPECT_LT(took, 3s) << c.what;
        if (opener.joinable()) {
            // The join comes first because the thread writes `writer`, which is read only
            // afterwards.
            opener.join();
            ::close(writer);
        }
    }
}

TEST(BoardFileKinds, AnOpenDescriptorIsReadToItsEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string board = Example;
    // The 25 bytes fit in the pipe's buffer, so this write returns although nobody is reading yet.
    // Closing the write end next is what gives the reader an end of file.
    ASSERT_EQ(::write(ends[1], board.data(), board.size()), static_cast<ssize_t>(board.size()));
    ::close(ends[1]);
    BoardText text;
    ReadBoardFd(ends[0], "-", text, -1ms);
    ::close(ends[0]);
    EXPECT_EQ(text.cols, 3);
    EXPECT_EQ(text.rows, 5);
}

}  // namespace
}  // namespace flarvik
