/*
 * Reads a list of board names from a file or a pipe and gives back the boards' paths in the order
 * of the lines. ReadBoardList has a ListFile open the list and load its bytes within the size
 * limit, then splits them into lines and joins each name to the list's folder. Whatever is refused
 * ends in a BoardListError that names the list, so a caller gets either the whole list or none of
 * it.
 */
#include "study/BoardList.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "study/EchoedText.h"

namespace flarvik {

namespace {

// How long a pipe may stay silent before the list is refused (as a board
// from a pipe is).
constexpr int PipeWaitMilliseconds = 5000;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Owns the descriptor of the opened list, so it can't be copied: two owners would close it twice.
class ListFile {
public:
    ListFile(const std::string& file, std::string_view option) : file_(file), option_(option)
    {
        // With O_NONBLOCK, opening a pipe that has no writer yet returns at once instead of
        // hanging; O_NOCTTY keeps a terminal given by mistake from becoming the controlling one.
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            // Throwing from the constructor means the destructor does not run, so close is not
            // called with a negative descriptor.
            CannotRead();
        }
    }
    ~ListFile() { ::close(fd_); }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    // The whole list, at most MaxBoardListBytes.
    std::string Bytes()
    {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) {
            CannotRead();
        }
        const bool pipe = S_ISFIFO(status.st_mode);
        if (!S_ISREG(status.st_mode) && !pipe) {
            Refuse(S_ISDIR(status.st_mode) ? "is a folder" : "is not a file");
        }
        // This turns away a big regular file before a byte is read; a pipe's length is not known
        // here and is caught by the count in the loop below.
        if (static_cast<std::uint64_t>(status.st_size) > MaxBoardListBytes) {
            TooLong();
        }
        if (pipe) {
            WaitForPipe();
        }
        // From here reads must block: left non-blocking, a pipe whose writer pauses would fail
        // with EAGAIN and be reported as unreadable.
        if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
            CannotRead();
        }
        std::string bytes;
        char block[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd_, block, sizeof block);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                CannotRead();
            }
            if (got == 0) {
                return bytes;
            }
            bytes.append(block, static_cast<std::size_t>(got));
            // Checked after each block, so memory goes at most one block past the limit even when
            // the file grows during the reading.
            if (bytes.size() > MaxBoardListBytes) {
                TooLong();
            }
        }
    }

    [[noreturn]] void Refuse(const std::string& why) const
    {
        throw BoardListError("the board list '" + EchoedText(file_) + "' " + why);
    }

private:
    [[noreturn]] void CannotRead() const
    {
        throw BoardListError("cannot read the board list '" + EchoedText(file_) + "' of " + option_);
    }

    [[noreturn]] void TooLong() const { Refuse("is longer than " + std::to_string(MaxBoardListBytes >> 20) + " MiB"); }

    void WaitForPipe() const
    {
        pollfd wanted{fd_, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&wanted, 1, PipeWaitMilliseconds);
        } while (ready < 0 && errno == EINTR);
        // Zero means the time ran out, below zero that poll itself failed; both are refused with
        // the same words.
        if (ready <= 0) {
            Refuse("gave nothing within " + std::to_string(PipeWaitMilliseconds / 1000) + " seconds");
        }
    }

    std::string file_;
    std::string option_;
    int fd_ = -1;
};

}  // namespace

std::vector<std::string> ReadBoardList(const std::string& file, std::string_view option)
{
    ListFile list(file, option);
    std::string bytes = list.Bytes();
    if (std::string_view(bytes).starts_with(ByteOrderMark)) {
        bytes.erase(0, ByteOrderMark.size());
    }
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::vector<std::string> boards;
    std::size_t number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Refuse throws, so a call of bad ends the reading; the lines after it need no else.
        const auto bad = [&](const std::string& why) {
            list.Refuse("line " + std::to_string(number) + " " + why + ": '" + EchoedText(line) + "'");
        };
        // Tested before comments are passed over, so an overlong comment line is refused too.
        if (line.size() > MaxBoardListLineBytes) {
            bad("is longer than " + std::to_string(MaxBoardListLineBytes) + " bytes");
        }
        if (line.find('\0') != std::string_view::npos) {
            bad("holds a NUL byte, which no file name does");
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Tested before adding: board number MaxStudyBoards is still taken, the next one is
        // refused.
        if (boards.size() == MaxStudyBoards) {
            list.Refuse("names more than " + std::to_string(MaxStudyBoards) + " boards");
        }
        const std::filesystem::path board(line);
        boards.push_back(board.is_absolute() || folder.empty() ? std::string(line) : (folder / board).string());
    }
    if (boards.empty()) {
        list.Refuse("names no board");
    }
    return boards;
}

}  // namespace flarvik
