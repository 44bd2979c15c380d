/*
 * Judges a save path by querying the file system only, so nothing is created or changed on disk.
 */
#include "tools/SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

namespace flarvik {

bool SaveTargetLooksCreatable(const std::string& path)
{
    if (path.empty() || path.back() == '/') {
        return false;
    }
    const std::size_t slash = path.rfind('/');
    // The path "a.txt" gives ".", "/a.txt" gives "/" and "out/a.txt" gives "out".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);

    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    if (::stat(path.c_str(), &info) == 0) {
        return !S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK) == 0;
    }
    return true;
}

}  // namespace flarvik
