#include "board/ExitDistance.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace flarvik {

namespace {

// The search works on a copy of the span area with a ring of walls around
// it, one column of `Stride` bytes per grid column: cell [i][j] sits at
// (i + 1) * Stride + (j + 1). The ring makes every neighbour of a span cell
// a valid index that reads as a wall, so no move needs a bounds test.
constexpr int Stride = 128;
constexpr int PaddedCols = GridCapacity + 2;
constexpr int PaddedCells = PaddedCols * Stride;
static_assert(Stride >= GridCapacity + 2);

constexpr int Index(int i, int j)
{
    return (i + 1) * Stride + (j + 1);
}

// The eight moves as index offsets, bit d of a move mask standing for
// Offset[d]. Any order gives the same field; this one keeps the four
// straight moves in the low bits.
constexpr int Offset[8] = {
    -Stride, +Stride, -1, +1, -Stride - 1, -Stride + 1, +Stride - 1, +Stride + 1,
};

// A queue entry: the cell's index in the low half, its distance above.
constexpr int LevelShift = 16;
static_assert(PaddedCells <= (1 << LevelShift));

struct Workspace {
    // 1 on open cells of the span area not numbered yet, 0 on walls, on
    // the ring and on cells numbered.
    std::uint8_t open[PaddedCells];
    // The moves allowed from each open cell, one bit per Offset.
    std::uint8_t moves[PaddedCells];
    // Every open cell enters once; one spare entry takes the unconditional
    // write past the last one.
    std::uint32_t queue[GridCapacity * GridCapacity + 1];
};

void LoadOpenCells(const CellGrid& cells, int spanCols, int spanRows, Workspace& w)
{
    std::memset(w.open, 0, static_cast<std::size_t>(spanCols + 2) * Stride);
    for (int i = 0; i < spanCols; ++i) {
        const std::uint8_t* wall = cells.WallPlane.Column(i);
        std::uint8_t* column = w.open + Index(i, 0);
        for (int j = 0; j < spanRows; ++j)
            column[j] = wall[j] == WallNone;
    }
}

// A move is allowed onto an open cell; a diagonal one also needs both cells
// beside it open, so that it does not cut past the corner of a wall.
void FindMoves(int spanCols, int spanRows, Workspace& w)
{
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    const auto at = [&](int p) {
        Bytes v;
        std::memcpy(&v, w.open + p, sizeof v);
        return v;
    };
    // Sixteen rows at a time from row 0; the rows past the span area are
    // walls of the ring or beyond it and are never expanded.
    for (int i = 0; i < spanCols; ++i) {
        for (int p = Index(i, 0); p < Index(i, spanRows); p += 16) {
            const Bytes left = at(p - Stride);
            const Bytes right = at(p + Stride);
            const Bytes up = at(p - 1);
            const Bytes down = at(p + 1);
            const Bytes m = left | right << 1 | up << 2 | down << 3 | (at(p - Stride - 1) & left & up) << 4 |
                            (at(p - Stride + 1) & left & down) << 5 | (at(p + Stride - 1) & right & up) << 6 |
                            (at(p + Stride + 1) & right & down) << 7;
            std::memcpy(w.moves + p, &m, sizeof m);
        }
    }
}

// The exits, the open cells on the four frame lines, as the first entries
// of the queue with distance 0; a cell on two lines is taken once. Returns
// the number of entries.
int SeedExits(int spanCols, int spanRows, Workspace& w)
{
    int tail = 0;
    const auto seed = [&w, &tail, spanCols, spanRows](int i, int j) {
        if (i < 0 || j < 0 || i >= spanCols || j >= spanRows)
            return;
        const int p = Index(i, j);
        if (w.open[p] != 0) {
            w.open[p] = 0;
            w.queue[tail++] = static_cast<std::uint32_t>(p);
        }
    };
    for (int j = 0; j < spanRows; ++j) {
        seed(1, j);
        seed(spanCols - 2, j);
    }
    for (int i = 0; i < spanCols; ++i) {
        seed(i, 1);
        seed(i, spanRows - 2);
    }
    return tail;
}

// Breadth-first: each cell is reached first along a shortest chain of
// allowed moves, which gives the same values as relaxing the whole board one
// distance layer at a time. Each entry carries its own distance, so no test
// for the end of a layer is needed. A cell is marked numbered in `open` as
// it enters the queue; the moves themselves stay as FindMoves made them.
// (Clearing the move towards a numbered cell in each of its neighbours, a
// read and write of three words per cell, cost a stall per cell wherever
// the words of one cell overlapped those of the cell before, as along a
// corridor: the serpentine took 38 us instead of the 28 us of this form.)
void Search(Workspace& w, int tail, DistanceGrid& distance)
{
    const std::uint8_t* const moves = w.moves;
    std::uint8_t* const open = w.open;
    std::uint32_t* const queue = w.queue;
    for (int head = 0; head < tail;) {
        std::uint32_t entry = queue[head++];
        for (;;) {
            const unsigned p = entry & ((1u << LevelShift) - 1);
            const std::uint32_t level = entry >> LevelShift;
            distance[p / Stride - 1][p % Stride - 1] = static_cast<std::int32_t>(level);
            const std::uint32_t next = (level + 1) << LevelShift;
            const int before = tail;
            for (unsigned m = moves[p]; m != 0; m &= m - 1) {
                const auto q = static_cast<unsigned>(static_cast<int>(p) + Offset[std::countr_zero(m)]);
                if (open[q] != 0) {
                    open[q] = 0;
                    entry = next | q;
                    queue[tail++] = entry;
                }
            }
            // Along a corridor the one cell waiting is the one just taken:
            // go on with it at once instead of reading it back.
            if (before != head || tail != head + 1)
                break;
            ++head;
        }
    }
}

}  // namespace

void ComputeExitDistance(const CellGrid& cells, int spanCols, int spanRows, DistanceGrid& distance)
{
    if (spanCols <= 0 || spanRows <= 0)
        return;
    Workspace w;  // 64 KB of scratch on the stack, nothing shared between threads

    LoadOpenCells(cells, spanCols, spanRows, w);
    FindMoves(spanCols, spanRows, w);
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j)
            distance[i][j] = Unreached;
    }
    Search(w, SeedExits(spanCols, spanRows, w), distance);
}

}  // namespace flarvik
