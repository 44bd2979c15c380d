#pragma once
// What a study counts on the interior after every generation, gathered by
// the accounting phase while it goes over the cells anyway: the burning
// cells, the people standing in fire, a cell's people over the
// generations and where fire burns for the first time in the run. The
// interior is Cells columns 2 to SpanCols - 3 and rows 2 to SpanRows - 3,
// the cells a person moves on.

#include <cstddef>
#include <cstdint>

namespace flarvik {

// The bytes of an interior column in CellFigures::Occupancy: row j of
// column i is at (i - 2) * FigureColumnBytes + j - 1.
inline constexpr int FigureColumnBytes = 128;
// Rows of an interior column by words of bits: bit k of word w is row
// 1 + 64 w + k.
inline constexpr int FigureWordRows = 64;

// A word of a column's rows where fire burned for the first time in a run:
// the Occupancy index of the word's row 0 bit, the rows as bits, the
// generation.
struct FreshFire {
    std::uint32_t First = 0;
    std::int32_t Generation = 0;
    std::uint64_t Rows = 0;
};

struct CellFigures {
    // In: the interior's size these buffers were made for, as SpanCols - 2
    // and SpanRows - 2; the phase gathers nothing for other spans.
    std::int32_t Cols = 0;
    std::int32_t Rows = 0;
    std::int32_t Generation = 0;  // noted with the fresh fire
    // One more on every interior cell where somebody stands after the
    // accounting; the caller empties it before a byte can wrap.
    std::uint8_t* Occupancy = nullptr;
    // Two words a column: the cells that have burned in the run so far.
    std::uint64_t* Ever = nullptr;
    // The cells burning for the first time are added from FreshCount on;
    // room for one entry per interior cell and one more.
    FreshFire* Fresh = nullptr;
    std::size_t FreshCount = 0;
    // Out: set when the phase gathered the figures (the caller clears it);
    // the burning interior cells and the people in fire among them.
    bool Gathered = false;
    std::int32_t Burning = 0;
    std::int32_t InFire = 0;
};

}  // namespace flarvik
