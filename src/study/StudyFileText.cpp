/*
 * Loads files and parses JSON under limits, turning each refusal into a StudyFolderError that
 * begins with the shown name; the path itself serves only to open the file. ReadRegularFile judges
 * the open descriptor rather than the path, so the file it examined is the one it reads. Both JSON
 * entry points go through one template, which translates the JSON library's exceptions. The
 * functions share no state, so reading and parsing can be used apart.
 */
#include "study/StudyFileText.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "study/StudyFolderError.h"

namespace flarvik {

namespace {

// A study.json nests five deep (the boards, their exits); nothing it holds
// goes further than this.
constexpr int MaxJsonDepth = 32;

// Thrown out of the parser callback to stop at once; it derives from nothing, so the handlers for
// the library's own exceptions cannot take it.
struct TooDeep {};

template <typename Json>
Json Parse(std::string_view bytes, const std::string& shown)
{
    try {
        // A document nested deeper is refused as it is read: built whole, a
        // million levels would outlast the stack when it is taken apart.
        return Json::parse(bytes, [](int depth, typename Json::parse_event_t, Json&) {
            if (depth > MaxJsonDepth) {
                throw TooDeep{};
            }
            // True keeps the value; false would silently drop it from the document.
            return true;
        });
    } catch (const TooDeep&) {
        throw StudyFolderError(shown + ": nested more than " + std::to_string(MaxJsonDepth) + " deep");
    } catch (const typename Json::parse_error& e) {
        // The specific exceptions must stand before Json::exception, their base, or that handler
        // would take them and the byte position would be lost.
        throw StudyFolderError(shown + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const typename Json::out_of_range&) {
        throw StudyFolderError(shown + ": a number too large for a double");
    } catch (const typename Json::exception&) {
        throw StudyFolderError(shown + ": not valid JSON");
    }
}

}  // namespace

std::string ReadRegularFile(const std::string& path, const std::string& shown, std::uint64_t limit, Pipes pipes)
{
    // Opened without waiting (a pipe nobody writes to), and looked at before
    // it is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw StudyFolderError(shown + ": cannot be read");
    }
    // Closes the descriptor before throwing, so every check below can leave through it without
    // leaking.
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        throw StudyFolderError(shown + ": " + why);
    };
    const auto tooLarge = [&](std::uint64_t size) {
        refuse(std::to_string(size) + " bytes, more than the study can hold (" + std::to_string(limit) + ")");
    };
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        refuse("cannot be read");
    }
    const bool pipe = S_ISFIFO(file.st_mode) && pipes == Pipes::Read;
    if (!S_ISREG(file.st_mode) && !pipe) {
        refuse("not a regular file");
    }
    // Back to waiting reads: with O_NONBLOCK still set, a pipe that is empty for the moment would
    // fail with EAGAIN instead of waiting for its writer.
    if (pipe && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        refuse("cannot be read");
    }
    const auto size = static_cast<std::uint64_t>(file.st_size);
    if (size > limit) {
        tooLarge(size);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    for (char block[1 << 16];;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal interrupted the read before any byte came; nothing is lost by trying again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            refuse("cannot be read");
        }
        if (got == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
        // Checked after each block, so at most one block (65536 bytes) beyond the limit is ever
        // held.
        if (bytes.size() > limit) {  // a pipe, or a file grown since it was looked at
            tooLarge(bytes.size());
        }
    }
    ::close(fd);
    return bytes;
}

// Takes no Pipes argument: a pipe is refused here even where ReadRegularFile would be told to read
// it.
void CheckRegularFile(const std::string& path, const std::string& shown, std::uint64_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat file {};
    // The descriptor is closed before any of the checks throws; they need only what fstat filled
    // in.
    const bool opened = fd >= 0 && ::fstat(fd, &file) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!opened) {
        throw StudyFolderError(shown + ": cannot be read");
    }
    if (!S_ISREG(file.st_mode)) {
        throw StudyFolderError(shown + ": not a regular file");
    }
    if (static_cast<std::uint64_t>(file.st_size) > limit) {
        throw StudyFolderError(shown + ": " + std::to_string(file.st_size) + " bytes, more than the study can hold (" +
                               std::to_string(limit) + ")");
    }
}

nlohmann::json ParseJsonText(std::string_view bytes, const std::string& shown)
{
    return Parse<nlohmann::json>(bytes, shown);
}

// Keeps an object's keys in the order of the text, where nlohmann::json sorts them.
nlohmann::ordered_json ParseOrderedJsonText(std::string_view bytes, const std::string& shown)
{
    return Parse<nlohmann::ordered_json>(bytes, shown);
}

}  // namespace flarvik
