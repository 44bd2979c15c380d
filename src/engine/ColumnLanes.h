#pragma once
// Sixteen bytes of a grid column at a time. A column of a CellGrid is 306
// contiguous bytes (102 cells of Fire, Person, Wall), so the same field of
// successive cells lies three bytes apart: lane k of a 16-byte load at byte
// offset b of a column holds field (b + k) % 3 of the cell in row (b + k) / 3.
// Loads at b - 3 and b + 3 bring the cells above and below into the same
// lanes, so neighbour sums and per-cell rules work lane by lane; lanes of
// the other fields carry garbage that a lane mask keeps out of every store.
// The vectors are the compiler's generic ones (SSE2 on x86-64, NEON on ARM).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/Cell.h"

namespace flarvik::lanes {

using Lanes = std::int8_t __attribute__((vector_size(16)));
// For sums over whole chunks: the lanes of other fields may wrap, which is
// defined only for unsigned lanes.
using WrappingLanes = std::uint8_t __attribute__((vector_size(16)));

inline constexpr int LaneCount = 16;
inline constexpr int CellBytes = 3;
inline constexpr int ColumnBytes = GridCapacity * CellBytes;
inline constexpr int FireByte = 0;
inline constexpr int PersonByte = 1;
inline constexpr int WallByte = 2;

static_assert(sizeof(Cell) == CellBytes);
static_assert(sizeof(CellGrid) == static_cast<std::size_t>(GridCapacity) * ColumnBytes,
              "the grid is one contiguous block of columns");

inline std::uint8_t* Column(CellGrid& grid, int i)
{
    return reinterpret_cast<std::uint8_t*>(grid.data()) + i * ColumnBytes;
}

inline Lanes Load(const std::uint8_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Lanes Load(const std::int8_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline WrappingLanes LoadWrapping(const std::uint8_t* p)
{
    WrappingLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(std::uint8_t* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Lanes Splat(int value)
{
    return Lanes{} + static_cast<std::int8_t>(value);
}

// Per lane: `a` where mask is set, else `b`.
inline Lanes Choose(Lanes mask, Lanes a, Lanes b)
{
    return (mask & a) | (~mask & b);
}

inline int SumLanes(Lanes v)
{
    int sum = 0;
    for (int k = 0; k < LaneCount; ++k)
        sum += v[k];
    return sum;
}

// One bit per lane: bit k is set when lane k is set (lanes are 0 or -1).
inline std::uint32_t LaneBits(Lanes mask)
{
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    // Gathers the top bit of each byte of a word into its top byte.
    constexpr std::uint64_t top = 0x8080808080808080ull;
    constexpr std::uint64_t gather = 0x0002040810204081ull;
    const auto low = static_cast<std::uint32_t>(((half[0] & top) * gather) >> 56);
    const auto high = static_cast<std::uint32_t>(((half[1] & top) * gather) >> 56);
    return low | (high << 8);
}

// A 32-bit threshold clamped into the signed byte range; comparisons with
// it then give the same answer as with the full value for every byte.
inline int ClampToByte(std::int32_t value)
{
    return static_cast<int>(std::clamp<std::int32_t>(value, -128, 127));
}

// One byte per byte of a column, set where that byte is field `field` of a
// cell in rows firstRow..lastRow; padded so any 16-byte load from a column
// offset below ColumnBytes stays inside.
struct ColumnMask {
    std::int8_t byte[ColumnBytes + LaneCount];

    ColumnMask(int field, int firstRow, int lastRow)
    {
        std::memset(byte, 0, sizeof byte);
        for (int row = std::max(firstRow, 0); row <= std::min(lastRow, GridCapacity - 1); ++row)
            byte[row * CellBytes + field] = -1;
    }

    Lanes At(int offset) const { return Load(byte + offset); }
};

// Chunk starts covering bytes [0, end) of a column without reading past
// the column: the last chunk is pulled back to end inside it. Chunks may
// then overlap, so what is done to a chunk must not depend on being done once.
template <typename F>
inline void ForEachChunk(int end, F&& f)
{
    for (int b = 0; b < end; b += LaneCount)
        f(std::min(b, ColumnBytes - LaneCount));
}

}  // namespace flarvik::lanes
