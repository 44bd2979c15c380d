#pragma once
// Sixteen rows of a grid column at a time. Each field of a grid is a plane of
// its own with the rows of a column next to each other (board/Cell.h), so a
// 16-byte load at row j of a column holds the field of rows j..j+15 and the
// loads at j - 1 and j + 1 bring the rows above and below into the same
// lanes: neighbour sums and per-cell rules then work lane by lane. Chunks may
// run past the last row of a column into the next one; a row mask keeps
// those lanes out of every result. The vectors are the compiler's generic
// ones (SSE2 on x86-64, NEON on ARM, SIMD128 in WebAssembly); lane bits and
// lane sums use SSE2's or SIMD128's own instructions where they exist.
// Checked against the plain cell-by-cell versions in
// tests/support/PlainGeneration.h.

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "board/Cell.h"

namespace flarvik::lanes {

using Lanes = std::int8_t __attribute__((vector_size(16)));
// For sums: wrapping is defined only for unsigned lanes.
using WrappingLanes = std::uint8_t __attribute__((vector_size(16)));

inline constexpr int LaneCount = 16;
// Chunks of a column's rows 0..GridCapacity-1.
inline constexpr int ChunksPerColumn = (GridCapacity + LaneCount - 1) / LaneCount;

inline Lanes Load(const void* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(void* p, Lanes v)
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

// One bit per lane: bit k is set when lane k is set (lanes are 0 or -1).
inline std::uint32_t LaneBits(Lanes mask)
{
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(mask)));
#elif defined(__wasm_simd128__)
    return static_cast<std::uint32_t>(wasm_i8x16_bitmask(reinterpret_cast<v128_t>(mask)));
#else
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    // Gathers the top bit of each byte of a word into its top byte.
    constexpr std::uint64_t top = 0x8080808080808080ull;
    constexpr std::uint64_t gather = 0x0002040810204081ull;
    const auto low = static_cast<std::uint32_t>(((half[0] & top) * gather) >> 56);
    const auto high = static_cast<std::uint32_t>(((half[1] & top) * gather) >> 56);
    return low | (high << 8);
#endif
}

// The sum of the lanes taken as bytes 0..255.
inline int SumLanes(WrappingLanes v)
{
#if defined(__SSE2__)
    const __m128i sums = _mm_sad_epu8(reinterpret_cast<__m128i>(v), _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#elif defined(__wasm_simd128__)
    // Bytes to pairs, pairs to quads: 16 lanes of at most 255 add up in 32 bits.
    const v128_t quads =
        wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(reinterpret_cast<v128_t>(v)));
    return static_cast<int>(wasm_i32x4_extract_lane(quads, 0) + wasm_i32x4_extract_lane(quads, 1) +
                            wasm_i32x4_extract_lane(quads, 2) + wasm_i32x4_extract_lane(quads, 3));
#else
    int sum = 0;
    for (int k = 0; k < LaneCount; ++k)
        sum += v[k];
    return sum;
#endif
}

// A 32-bit threshold clamped into the signed byte range; comparisons with
// it then give the same answer as with the full value for every byte.
inline int ClampToByte(std::int32_t value)
{
    return static_cast<int>(std::clamp<std::int32_t>(value, -128, 127));
}

// Two tables a row mask is read from: bytes set from the middle on, and up
// to the middle. Made once; filling a mask per phase and generation with
// the library's stores cost more than the phase on a small board.
inline constexpr int MaskMiddle = 256;
struct MaskTables {
    std::int8_t from[2 * MaskMiddle];   // from[k] set for k >= MaskMiddle
    std::int8_t upTo[2 * MaskMiddle];   // upTo[k] set for k <= MaskMiddle
};
inline constexpr MaskTables Masks = [] {
    MaskTables t{};
    for (int k = 0; k < 2 * MaskMiddle; ++k) {
        t.from[k] = k >= MaskMiddle ? -1 : 0;
        t.upTo[k] = k <= MaskMiddle ? -1 : 0;
    }
    return t;
}();

// One byte per row, set on rows first..last (clamped to the grid), for a
// chunk of any width up to 64 lanes from any row up to 2 * GridCapacity.
struct RowMask {
    const std::int8_t* from;  // from[j] set for j >= first
    const std::int8_t* upTo;  // upTo[j] set for j <= last

    RowMask(int first, int last)
        : from(Masks.from + MaskMiddle - std::clamp(first, 0, GridCapacity)),
          upTo(Masks.upTo + MaskMiddle - std::clamp(last, -1, GridCapacity - 1))
    {
    }

    Lanes At(int j) const { return Load(from + j) & Load(upTo + j); }
};

// Bits 0..127 of a column: bit j for row j.
__extension__ typedef unsigned __int128 ColumnBits;

// The rows 0..16 * chunks - 1 of a column (chunks up to ChunksPerColumn,
// rows past the grid's being those of the next column) where `lanesAt(j)`
// (the 16 lanes from row j on) is set; a short board reads a short column.
template <typename F>
inline ColumnBits RowBits(int chunks, F&& lanesAt)
{
    ColumnBits bits = 0;
    for (int t = 0; t < chunks; ++t)
        bits |= static_cast<ColumnBits>(LaneBits(lanesAt(t * LaneCount))) << (t * LaneCount);
    return bits;
}

}  // namespace flarvik::lanes
