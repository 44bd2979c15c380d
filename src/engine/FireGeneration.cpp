#include "engine/FireGeneration.h"

#include <bit>
#include <cstdint>

#include "engine/ColumnLanes.h"

namespace flarvik {

using namespace lanes;

namespace {

// The burn counter stops at the top of its signed 8-bit range instead of
// wrapping round to a negative value and then to 0 (which would make a
// burning person vanish uncounted).
constexpr int MaxPerson = 127;

// Pass 1 on one interior column: every open interior cell decides its next
// fire from the current grid into `next`, and a person standing in fire
// gets one burn. Only the Person bytes of `mid` change, so the neighbour
// sums read the fire exactly as it was when the generation began. The burns
// are stored after the column's decisions: a store into bytes that the next
// chunk's loads overlap would stall every chunk.
void DecideColumn(const std::uint8_t* left, std::uint8_t* mid, const std::uint8_t* right,
                  std::uint8_t* next, int end, const ColumnMask& interiorFire, const Lanes (&limits)[4])
{
    const Lanes one = Splat(1);
    Lanes burns[ColumnBytes / LaneCount + 1];
    int chunk = 0;
    for (int b = 2 * CellBytes; b < end; b += LaneCount, ++chunk) {
        const WrappingLanes sum = LoadWrapping(left + b - 3) + LoadWrapping(left + b) +
                                  LoadWrapping(left + b + 3) + LoadWrapping(mid + b - 3) +
                                  LoadWrapping(mid + b + 3) + LoadWrapping(right + b - 3) +
                                  LoadWrapping(right + b) + LoadWrapping(right + b + 3);
        const Lanes n = std::bit_cast<Lanes>(sum);  // 0..8 in the fire lanes
        const Lanes fire = Load(mid + b);
        const Lanes person = Load(mid + b + PersonByte);  // lined up with the fire lanes
        const Lanes wall = Load(mid + b + WallByte);
        const Lanes open = (wall == 0) & interiorFire.At(b);

        const Lanes burning = fire == 1;
        const Lanes keeps = (n >= limits[0]) & (n <= limits[1]);
        const Lanes catches = (n >= limits[2]) & (n <= limits[3]);
        const Lanes result = Choose(burning, keeps & one, Choose(catches, one, fire));
        // A wall keeps whatever the buffer last held for it.
        Store(next + b, Choose(open, result, Load(next + b)));

        burns[chunk] = open & burning & (person != 0) & (person != MaxPerson);
    }
    chunk = 0;
    for (int b = 2 * CellBytes; b < end; b += LaneCount, ++chunk) {
        std::uint8_t* person = mid + b + PersonByte;
        const Lanes before = Load(person);
        Store(person, before - burns[chunk]);  // a set lane is -1
    }
}

}  // namespace

void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;

    // Neighbour counts run from 0 to 8, so each threshold clamped into a
    // byte decides exactly as the 32-bit value would.
    const Lanes limits[4] = {
        Splat(ClampToByte(in.FireLonelyBelow)), Splat(ClampToByte(in.FireCrowdAbove)),
        Splat(ClampToByte(in.FireBirthMin)), Splat(ClampToByte(in.FireBirthMax))};

    // Pass 1, the rule, over the interior columns 2..spanCols-3 and rows
    // 2..spanRows-3. Chunks run past the last interior row into the frame,
    // the margin and at most a few bytes of the next column, all within the
    // grid; the mask keeps those lanes unchanged.
    const ColumnMask interiorFire(FireByte, 2, spanRows - 3);
    const int end = CellBytes * (spanRows - 2);
    for (int i = 2; i <= spanCols - 3; ++i)
        DecideColumn(Column(cells, i - 1), Column(cells, i), Column(cells, i + 1), Column(nextCells, i),
                     end, interiorFire, limits);

    // Pass 2: copy the fire back over the whole span area and empty the
    // person claims for the movement that follows. Idempotent per chunk.
    const ColumnMask spanFire(FireByte, 0, spanRows - 1);
    const ColumnMask spanPerson(PersonByte, 0, spanRows - 1);
    for (int i = 0; i < spanCols; ++i) {
        std::uint8_t* col = Column(cells, i);
        std::uint8_t* next = Column(nextCells, i);
        ForEachChunk(CellBytes * spanRows, [&](int b) {
            const Lanes nextBytes = Load(next + b);
            Store(col + b, Choose(spanFire.At(b), nextBytes, Load(col + b)));
            Store(next + b, nextBytes & ~spanPerson.At(b));
        });
    }
}

}  // namespace flarvik
