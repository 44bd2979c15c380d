// Opening and reading the bytes of a board file. Nothing here may wait for
// ever: every file is opened without blocking, so a named pipe with no
// writer or a device opens at once, and its kind is checked before the
// first read.

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/BoardFile.h"
#include "files/BoardTextParser.h"
#include "platform/Exceptions.h"

namespace flarvik {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

enum class Kinds { RegularOnly, RegularAndPipes };

[[noreturn]] void CannotOpen(const std::string& name, const std::string& why = {}, int errorCode = 0)
{
    throw EFOpenError(why.empty() ? CannotOpenFileMessage(name) : CannotOpenFileMessage(name) + ": " + why,
                      errorCode, name);
}

// Waits until the pipe has a byte to read or its writer has gone.
void WaitForPipe(int fd, const std::string& name, std::chrono::milliseconds writerWait)
{
    pollfd wanted{fd, POLLIN, 0};
    const int timeout = writerWait.count() < 0 ? -1 : static_cast<int>(writerWait.count());
    int ready = 0;
    do {
        ready = ::poll(&wanted, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        CannotOpen(name);
    }
    if (ready == 0) {
        const auto seconds = writerWait.count() / 1000;
        CannotOpen(name, seconds >= 1 ? "nothing came through the pipe within " + std::to_string(seconds) +
                                            (seconds == 1 ? " second" : " seconds")
                                      : "nothing came through the pipe in time");
    }
}

void ReadAll(int fd, const std::string& name, BoardText& out)
{
    BoardTextParser parser(name);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            CannotOpen(name, {}, errno);
        }
        if (got == 0 || !parser.Feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            break;  // the end of the file, or the text ended at a NUL byte
        }
    }
    parser.Finish(out);
}

void ReadOpenFile(int fd, const std::string& name, BoardText& out, Kinds kinds,
                  std::chrono::milliseconds writerWait)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        CannotOpen(name);
    }
    const bool pipe = S_ISFIFO(status.st_mode);
    if (!S_ISREG(status.st_mode) && !(pipe && kinds == Kinds::RegularAndPipes)) {
        // a folder, a device, a socket, or a pipe where none may be read
        CannotOpen(name, {}, S_ISDIR(status.st_mode) ? EISDIR : 0);
    }
    if (pipe) {
        WaitForPipe(fd, name, writerWait);
    }
    // From here on reads wait, as `cat` would, for what a writer sends.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        CannotOpen(name);
    }
    ReadAll(fd, name, out);
}

void ReadNamedFile(const std::string& path, BoardText& out, Kinds kinds, std::chrono::milliseconds writerWait)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        CannotOpen(path, {}, errno);
    }
    ReadOpenFile(file.Get(), path, out, kinds, writerWait);
}

}  // namespace

void ReadBoardFile(const std::string& path, BoardText& out, std::chrono::milliseconds writerWait)
{
    ReadNamedFile(path, out, Kinds::RegularAndPipes, writerWait);
}

void ReadRegularBoardFile(const std::string& path, BoardText& out)
{
    ReadNamedFile(path, out, Kinds::RegularOnly, std::chrono::milliseconds(0));
}

void ReadBoardFd(int fd, const std::string& name, BoardText& out, std::chrono::milliseconds writerWait)
{
    ReadOpenFile(fd, name, out, Kinds::RegularAndPipes, writerWait);
}

}  // namespace flarvik
