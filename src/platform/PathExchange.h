#pragma once
// Swapping two directory entries in one step, where the system can.

#include <string>

namespace flarvik {

// Swaps the entries `a` and `b` (of any kind, links not followed) at once;
// false where the file system or the system cannot (then nothing changed).
bool ExchangePaths(const std::string& a, const std::string& b);

}  // namespace flarvik
