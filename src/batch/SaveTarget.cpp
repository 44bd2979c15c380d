/*
 * Tests the folder first and then the file itself, returning the reason of the first test that
 * fails, without creating or changing anything.
 */
#include "batch/SaveTarget.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErrorReasons.h"

namespace flarvik {

std::string WhySaveTargetCannotBeCreated(const std::string& path)
{
    if (path.empty()) {
        return FileErrorReason(ENOENT);
    }
    if (path.back() == '/') {
        return FileErrorReason(EISDIR);
    }
    const std::size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "x/a.txt" gives "x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);

    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return FileErrorReason(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return FileErrorReason(ENOTDIR);
    }
    // Creating an entry needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return FileErrorReason(errno);
    }
    // A path that stat cannot find passes as a new file.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return FileErrorReason(EISDIR);
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return FileErrorReason(errno);
        }
    }
    return {};
}

}  // namespace flarvik
