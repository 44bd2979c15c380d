#include "platform/ErrorReasons.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace flarvik {

namespace {

// The GNU strerror_r returns its text, which need not be in the buffer; the
// POSIX one (musl, as emscripten has it) returns 0 and writes the buffer.
[[maybe_unused]] const char* ErrorText(const char* text, const char*)
{
    return text;
}
[[maybe_unused]] const char* ErrorText(int result, const char* buffer)
{
    return result == 0 ? buffer : "";
}

}  // namespace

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
    const char* text = ErrorText(strerror_r(errorCode, buffer, sizeof buffer), buffer);
    std::string reason = text;
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason;
}

}  // namespace flarvik
