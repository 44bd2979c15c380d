#pragma once
// Copies and clears of one column of a small board: a few dozen to a few
// hundred bytes. A library call for each cost more than the bytes it moved
// (7 % of a run on the office board); 16-byte stores written in place, the
// last one overlapping the one before, do the same in a handful of
// instructions. Whole grids still go to the library, which is quicker there.
inline constexpr std::size_t LongCopy = 512;

#include <cstddef>
#include <cstring>

namespace flarvik {

inline void CopyShort(void* to, const void* from, std::size_t bytes)
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (bytes < 16 || bytes >= LongCopy) {
        std::memcpy(d, s, bytes);
        return;
    }
    using Chunk = unsigned char __attribute__((vector_size(16)));
    Chunk c;
    std::size_t k = 0;
    for (; k + 16 < bytes; k += 16) {
        std::memcpy(&c, s + k, 16);
        std::memcpy(d + k, &c, 16);
    }
    std::memcpy(&c, s + bytes - 16, 16);
    std::memcpy(d + bytes - 16, &c, 16);
}

inline void ClearShort(void* to, std::size_t bytes)
{
    auto* d = static_cast<unsigned char*>(to);
    if (bytes < 16 || bytes >= LongCopy) {
        std::memset(d, 0, bytes);
        return;
    }
    using Chunk = unsigned char __attribute__((vector_size(16)));
    const Chunk zero{};
    for (std::size_t k = 0; k + 16 < bytes; k += 16)
        std::memcpy(d + k, &zero, 16);
    std::memcpy(d + bytes - 16, &zero, 16);
}

}  // namespace flarvik
