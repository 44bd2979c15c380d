#include "engine/FireGeneration.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/ColumnLanes.h"

namespace flarvik {

using namespace lanes;

namespace {

// The burn counter stops at the top of its signed 8-bit range instead of
// wrapping round to a negative value and then to 0 (which would make a
// burning person vanish uncounted).
constexpr int MaxPerson = 127;

// The interior rows 2..spanRows-3 in chunks from row 2.
constexpr int MaxChunks = (GridCapacity - 4 + LaneCount - 1) / LaneCount;

// Sums of the fire of each row and the rows above and below it, over one
// column: three of them, for the columns left of, at and right of a cell,
// add up to its neighbour count plus its own fire.
struct ColumnSums {
    WrappingLanes chunk[MaxChunks];
};

void SumColumn(const std::uint8_t* fire, int chunks, ColumnSums& sums)
{
    for (int t = 0; t < chunks; ++t) {
        const std::uint8_t* p = fire + 2 + t * LaneCount;
        sums.chunk[t] = LoadWrapping(p - 1) + LoadWrapping(p) + LoadWrapping(p + 1);
    }
}

struct FireLimits {
    Lanes lonelyBelow, crowdAbove, birthMin, birthMax;
};

// Pass 1 on one interior column i: every open interior cell decides its next
// fire into `nextFire` from the fire as it was when the generation began,
// and a person standing in fire gets one burn.
void DecideColumn(CellGrid& cells, CellGrid& next, int i, int chunks, const ColumnSums& left,
                  const ColumnSums& mid, const ColumnSums& right, const RowMask& interior,
                  const FireLimits& limits)
{
    const std::uint8_t* fire = cells.FirePlane.Column(i);
    const std::uint8_t* wall = cells.WallPlane.Column(i);
    std::int8_t* person = cells.PersonPlane.Column(i);
    std::uint8_t* nextFire = next.FirePlane.Column(i);
    const Lanes one = Splat(1);
    for (int t = 0; t < chunks; ++t) {
        const int j = 2 + t * LaneCount;
        const Lanes own = Load(fire + j);
        const WrappingLanes sum = left.chunk[t] + mid.chunk[t] + right.chunk[t] - LoadWrapping(fire + j);
        const Lanes n = std::bit_cast<Lanes>(sum);  // 0..8
        const Lanes open = (Load(wall + j) == 0) & interior.At(j);

        const Lanes burning = own == 1;
        const Lanes keeps = (n >= limits.lonelyBelow) & (n <= limits.crowdAbove);
        const Lanes catches = (n >= limits.birthMin) & (n <= limits.birthMax);
        const Lanes result = Choose(burning, keeps & one, Choose(catches, one, own));
        // A wall keeps whatever the buffer last held for it.
        Store(nextFire + j, Choose(open, result, Load(nextFire + j)));

        const Lanes who = Load(person + j);
        const Lanes burns = open & burning & (who != 0) & (who != MaxPerson);
        Store(person + j, who - burns);  // a set lane is -1
    }
}

// Pass 2: the fire comes back over the span area and the person claims of
// the buffer are emptied for the movement that follows.
void CopyBack(CellGrid& cells, CellGrid& next, int spanCols, int spanRows)
{
    if (spanRows == GridCapacity) {  // the span area is one block
        const std::size_t bytes = static_cast<std::size_t>(spanCols) * GridCapacity;
        std::memcpy(cells.FirePlane.at, next.FirePlane.at, bytes);
        std::memset(next.PersonPlane.at, 0, bytes);
        return;
    }
    for (int i = 0; i < spanCols; ++i) {
        std::memcpy(cells.FirePlane.Column(i), next.FirePlane.Column(i), static_cast<std::size_t>(spanRows));
        std::memset(next.PersonPlane.Column(i), 0, static_cast<std::size_t>(spanRows));
    }
}

}  // namespace

void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;

    // Neighbour counts run from 0 to 8, so each threshold clamped into a
    // byte decides exactly as the 32-bit value would.
    const FireLimits limits{Splat(ClampToByte(in.FireLonelyBelow)), Splat(ClampToByte(in.FireCrowdAbove)),
                            Splat(ClampToByte(in.FireBirthMin)), Splat(ClampToByte(in.FireBirthMax))};

    // Pass 1, the rule, over the interior columns 2..spanCols-3 and rows
    // 2..spanRows-3. Chunks run past the last interior row into the frame,
    // the margin and at most a few rows of the next column, all within the
    // plane; the mask keeps those lanes unchanged. The column sums roll
    // along: each column's is made once and serves three columns.
    const int chunks = spanRows > 4 ? (spanRows - 4 + LaneCount - 1) / LaneCount : 0;
    if (spanCols > 4 && chunks > 0) {
        const RowMask interior(2, spanRows - 3);
        ColumnSums sums[3];
        SumColumn(cells.FirePlane.Column(1), chunks, sums[0]);
        SumColumn(cells.FirePlane.Column(2), chunks, sums[1]);
        ColumnSums* left = &sums[0];
        ColumnSums* mid = &sums[1];
        ColumnSums* right = &sums[2];
        for (int i = 2; i <= spanCols - 3; ++i) {
            SumColumn(cells.FirePlane.Column(i + 1), chunks, *right);
            DecideColumn(cells, nextCells, i, chunks, *left, *mid, *right, interior, limits);
            ColumnSums* done = left;
            left = mid;
            mid = right;
            right = done;
        }
    }

    if (spanCols > 0 && spanRows > 0)
        CopyBack(cells, nextCells, spanCols, spanRows);
}

}  // namespace flarvik
