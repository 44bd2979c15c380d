#include "batch/BoardInput.h"

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/BoardFile.h"
#include "files/BoardTextParser.h"
#include "platform/Exceptions.h"

namespace flarvik {

namespace {

// Reads `in` to its end (or to a NUL byte) through the board parser.
void ParseStream(std::FILE* in, const std::string& shown, BoardText& text, FirstLineCheck& check)
{
    BoardTextParser parser(shown);
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        const std::string_view piece(buffer, got);
        check.Feed(piece);
        if (got > 0 && !parser.Feed(piece)) {
            break;
        }
        if (got < sizeof buffer) {
            if (std::ferror(in)) {
                throw EFOpenError(CannotOpenFileMessage(shown));
            }
            break;
        }
    }
    parser.Finish(text);
}

// The first line of a file that has just loaded; a file that can no longer
// be read is taken as it loaded, without a warning.
// Only a regular file is opened again: a named pipe has given its bytes
// away, and opening it a second time would wait for a writer that is gone.
bool FileFirstLineForeign(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    // A first line longer than any board's is refused by the loader, so the
    // first bytes hold all of it.
    char buffer[512];
    const ssize_t got = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? ::read(fd, buffer, sizeof buffer) : -1;
    ::close(fd);
    FirstLineCheck check;
    check.Feed(std::string_view(buffer, got > 0 ? static_cast<std::size_t>(got) : 0));
    return check.Foreign();
}

}  // namespace

void FirstLineCheck::Feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (ended_) {
            return;
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ended_ = true;
        } else if (c < '0' || c > '4') {
            foreign_ = true;
            ended_ = true;
        }
    }
}

BoardInput LoadBoardInput(const std::string& name, std::FILE* in, CellGrid& cells, CellGrid& nextCells,
                          Settings& settings)
{
    BoardInput input;
    if (name != StandardInputName) {
        input.Shown = name;
        LoadBoardFile(name, cells, nextCells, settings);
        input.ForeignFirstLine = FileFirstLineForeign(name);
        return input;
    }
    input.Shown = std::string(StandardInputShown);
    auto text = std::make_unique<BoardText>();
    FirstLineCheck check;
    ParseStream(in, input.Shown, *text, check);
    ApplyBoardText(*text, cells, nextCells, settings);
    input.ForeignFirstLine = check.Foreign();
    return input;
}

std::string ForeignFirstLineWarning(const BoardInput& input)
{
    return "warning: " + input.Shown + " line 1 has characters other than 0-4";
}

}  // namespace flarvik
