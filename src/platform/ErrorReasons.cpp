#include "platform/ErrorReasons.h"

#include <cerrno>
#include <cctype>
#include <cstring>

namespace flarvik {

std::string FileErrorReason(int errorCode)
{
    switch (errorCode) {
    case ENOENT: return "no such folder";  // the file itself is created, so a part of its path is missing
    case ENOTDIR: return "a part of the path is not a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC:
    case EDQUOT: return "no space left on the device";
    case ENAMETOOLONG: return "name too long";
    case EISDIR: return "is a folder";
    case EROFS: return "read-only file system";
    case EFBIG: return "file too large";
    case ELOOP: return "too many symbolic links";
    case EIO: return "input/output error";
    default: break;
    }
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in `buffer`.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    std::string reason = text;
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason;
}

}  // namespace flarvik
