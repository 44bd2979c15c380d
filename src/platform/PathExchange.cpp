#include "platform/PathExchange.h"

#include <cstdio>

#include <fcntl.h>

namespace flarvik {

bool ExchangePaths(const std::string& a, const std::string& b)
{
    // Linux's renameat2; a system without it (emscripten's file systems)
    // cannot swap, and its callers go the slower way.
#if defined(RENAME_EXCHANGE)
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    return false;
#endif
}

}  // namespace flarvik
