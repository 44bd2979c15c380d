#include "engine/FireGeneration.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/ColumnLanes.h"
#include "engine/ShortCopies.h"

// The 32-byte form's vectors never cross a call: every helper is inlined
// into the one function built for AVX2, so the warning about passing them
// without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace flarvik {

namespace {

// The burn counter stops at the top of its signed 8-bit range instead of
// wrapping round to a negative value and then to 0 (which would make a
// burning person vanish uncounted).
constexpr int MaxPerson = 127;

#define FLARVIK_INLINE inline __attribute__((always_inline))


// The rule on `Width` rows of a column at a time (16 or 32), written once for
// both widths: the vectors are the compiler's generic ones, so the same code
// becomes SSE2 or AVX2 depending on the function it is inlined into.
template <int Width>
struct FireRule {
    // (typedef: an alias declaration drops a vector size that depends on Width)
    typedef std::int8_t Lanes __attribute__((vector_size(Width)));
    typedef std::uint8_t Wrapping __attribute__((vector_size(Width)));  // sums wrap only unsigned
    // The interior rows 2..spanRows-3 in chunks from row 2.
    static constexpr int MaxChunks = (GridCapacity - 4 + Width - 1) / Width;

    template <typename V>
    static FLARVIK_INLINE V Load(const void* p)
    {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static FLARVIK_INLINE void Store(void* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
    static FLARVIK_INLINE Lanes Splat(int value) { return Lanes{} + static_cast<std::int8_t>(value); }
    static FLARVIK_INLINE Lanes Choose(Lanes mask, Lanes a, Lanes b) { return (mask & a) | (~mask & b); }

    // Sums of the fire of each row and the rows above and below it, over one
    // column: three of them, for the columns left of, at and right of a
    // cell, add up to its neighbour count plus its own fire.
    struct ColumnSums {
        Wrapping chunk[MaxChunks];
    };

    static FLARVIK_INLINE void SumColumn(const std::uint8_t* fire, int chunks, ColumnSums& sums)
    {
        for (int t = 0; t < chunks; ++t) {
            const std::uint8_t* p = fire + 2 + t * Width;
            sums.chunk[t] = Load<Wrapping>(p - 1) + Load<Wrapping>(p) + Load<Wrapping>(p + 1);
        }
    }

    // Pass 1 over the interior columns 2..spanCols-3 and rows 2..spanRows-3:
    // every open interior cell decides its next fire into next.Fire from the
    // fire as it was when the generation began, and a person standing in
    // fire gets one burn. Chunks run past the last interior row into the
    // frame, the margin and at most a few rows of the next column, all
    // within the plane; the row mask keeps those lanes unchanged. The column
    // sums roll along: each column's is made once and serves three columns.
    static FLARVIK_INLINE void Apply(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                     const std::int8_t (&limit)[4], const std::int8_t* interiorRows)
    {
        const int chunks = std::min((spanRows - 4 + Width - 1) / Width, MaxChunks);
        const Lanes lonelyBelow = Splat(limit[0]);
        const Lanes crowdAbove = Splat(limit[1]);
        const Lanes birthMin = Splat(limit[2]);
        const Lanes birthMax = Splat(limit[3]);
        const Lanes one = Splat(1);
        ColumnSums sums[3];
        ColumnSums* left = &sums[0];
        ColumnSums* mid = &sums[1];
        ColumnSums* right = &sums[2];
        SumColumn(cells.FirePlane.Column(1), chunks, *left);
        SumColumn(cells.FirePlane.Column(2), chunks, *mid);
        for (int i = 2; i <= spanCols - 3; ++i) {
            SumColumn(cells.FirePlane.Column(i + 1), chunks, *right);
            const std::uint8_t* fire = cells.FirePlane.Column(i);
            const std::uint8_t* wall = cells.WallPlane.Column(i);
            std::int8_t* person = cells.PersonPlane.Column(i);
            std::uint8_t* nextFire = next.FirePlane.Column(i);
            for (int t = 0; t < chunks; ++t) {
                const int j = 2 + t * Width;
                const Lanes own = Load<Lanes>(fire + j);
                const Wrapping sum = left->chunk[t] + mid->chunk[t] + right->chunk[t] - Load<Wrapping>(fire + j);
                const Lanes n = Load<Lanes>(&sum);  // 0..8
                const Lanes open = (Load<Lanes>(wall + j) == 0) & Load<Lanes>(interiorRows + j);

                const Lanes burning = own == 1;
                const Lanes keeps = (n >= lonelyBelow) & (n <= crowdAbove);
                const Lanes catches = (n >= birthMin) & (n <= birthMax);
                const Lanes result = Choose(burning, keeps & one, Choose(catches, one, own));
                // A wall keeps whatever the buffer last held for it.
                Store(nextFire + j, Choose(open, result, Load<Lanes>(nextFire + j)));

                const Lanes who = Load<Lanes>(person + j);
                const Lanes burns = open & burning & (who != 0) & (who != MaxPerson);
                Store(person + j, who - burns);  // a set lane is -1
            }
            ColumnSums* done = left;
            left = mid;
            mid = right;
            right = done;
        }
    }
};

using RuleKernel = void (*)(CellGrid&, CellGrid&, int, int, const std::int8_t (&)[4], const std::int8_t*);

void RuleSixteenRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows, const std::int8_t (&limit)[4],
                     const std::int8_t* interiorRows)
{
    FireRule<16>::Apply(cells, next, spanCols, spanRows, limit, interiorRows);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void RuleThirtyTwoRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                                      const std::int8_t (&limit)[4], const std::int8_t* interiorRows)
{
    FireRule<32>::Apply(cells, next, spanCols, spanRows, limit, interiorRows);
}
#endif

// AVX2 where the processor has it, the 16-row form elsewhere; chosen once.
RuleKernel ChooseRuleKernel()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2"))
        return RuleThirtyTwoRows;
#endif
    return RuleSixteenRows;
}

const RuleKernel Rule = ChooseRuleKernel();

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
        CopyShort(cells.FirePlane.Column(i), next.FirePlane.Column(i), static_cast<std::size_t>(spanRows));
        ClearShort(next.PersonPlane.Column(i), static_cast<std::size_t>(spanRows));
    }
}

void AdvanceFireWith(RuleKernel rule, CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;

    if (spanCols > 4 && spanRows > 4) {
        // Neighbour counts run from 0 to 8, so each threshold clamped into a
        // byte decides exactly as the 32-bit value would.
        using lanes::ClampToByte;
        const std::int8_t limit[4] = {
            static_cast<std::int8_t>(ClampToByte(in.FireLonelyBelow)),
            static_cast<std::int8_t>(ClampToByte(in.FireCrowdAbove)),
            static_cast<std::int8_t>(ClampToByte(in.FireBirthMin)),
            static_cast<std::int8_t>(ClampToByte(in.FireBirthMax))};
        // -1 on the interior rows; long enough for a 32-row chunk from any
        // chunk start.
        std::int8_t interiorRows[GridCapacity + 64] = {};
        std::fill(interiorRows + 2, interiorRows + spanRows - 2, std::int8_t{-1});
        rule(cells, nextCells, spanCols, spanRows, limit, interiorRows);
    }

    if (spanCols > 0 && spanRows > 0)
        CopyBack(cells, nextCells, spanCols, spanRows);
}

}  // namespace

void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    AdvanceFireWith(Rule, cells, nextCells, in);
}

void AdvanceFireSixteenRows(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    AdvanceFireWith(RuleSixteenRows, cells, nextCells, in);
}

}  // namespace flarvik
