#include "engine/FireGeneration.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/ColumnLanes.h"
#include "engine/ShortCopies.h"
#include "platform/VectorLevel.h"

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


// The copy-back of one column outside the rule's columns: its fire from
// the buffer, the buffer's person claims emptied.
FLARVIK_INLINE void CopyColumnBack(CellGrid& cells, CellGrid& next, int i, int spanRows)
{
    CopyShort(cells.FirePlane.Column(i), next.FirePlane.Column(i), static_cast<std::size_t>(spanRows));
    ClearShort(next.PersonPlane.Column(i), static_cast<std::size_t>(spanRows));
}

// The rule on `Width` rows of a column at a time (16 or 32), written once for
// both widths: the vectors are the compiler's generic ones, so the same code
// becomes SSE2 or AVX2 depending on the function it is inlined into.
template <int Width>
struct FireRule {
    // (typedef: an alias declaration drops a vector size that depends on Width)
    typedef std::int8_t Lanes __attribute__((vector_size(Width)));
    typedef std::uint8_t Wrapping __attribute__((vector_size(Width)));  // sums wrap only unsigned
    // The span rows 0..spanRows-1 in chunks from row 0.
    static constexpr int MaxChunks = (GridCapacity + Width - 1) / Width;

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
    static FLARVIK_INLINE Lanes Rows(const lanes::RowMask& mask, int j)
    {
        return Load<Lanes>(mask.from + j) & Load<Lanes>(mask.upTo + j);
    }

    // Sums of the fire of each row and the rows above and below it, over one
    // column: three of them, for the columns left of, at and right of a
    // cell, add up to its neighbour count plus its own fire.
    struct ColumnSums {
        Wrapping chunk[MaxChunks];
    };

    static FLARVIK_INLINE void SumColumn(const std::uint8_t* fire, int chunks, ColumnSums& sums)
    {
        for (int t = 0; t < chunks; ++t) {
            const std::uint8_t* p = fire + t * Width;
            sums.chunk[t] = Load<Wrapping>(p - 1) + Load<Wrapping>(p) + Load<Wrapping>(p + 1);
        }
    }

    // Over the interior columns 2..spanCols-3, all span rows: every open
    // interior cell decides its next fire from the fire as it was when the
    // generation began, a person standing in fire gets one burn, and the
    // copy-back is made at once: the new fire goes into both grids (walls
    // and the frame rows take the buffer's), the claims are emptied. A
    // column's old fire is not read again once it is done: its sums were
    // made before, and each column's sums serve three columns as they roll
    // along. Chunks run past the last span row into the margin and a few
    // rows of the next column, all within the plane; the span mask keeps
    // those lanes as they were. The other four columns are copied back
    // plainly, the first two after their sums are made.
    static FLARVIK_INLINE void Apply(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                     const std::int8_t (&limit)[4])
    {
        const int chunks = std::min((spanRows + Width - 1) / Width, MaxChunks);
        const Lanes lonelyBelow = Splat(limit[0]);
        const Lanes crowdAbove = Splat(limit[1]);
        const Lanes birthMin = Splat(limit[2]);
        const Lanes birthMax = Splat(limit[3]);
        const Lanes one = Splat(1);
        const lanes::RowMask interior(2, spanRows - 3);
        const lanes::RowMask span(0, spanRows - 1);
        ColumnSums sums[3];
        ColumnSums* left = &sums[0];
        ColumnSums* mid = &sums[1];
        ColumnSums* right = &sums[2];
        SumColumn(cells.FirePlane.Column(1), chunks, *left);
        SumColumn(cells.FirePlane.Column(2), chunks, *mid);
        CopyColumnBack(cells, next, 0, spanRows);
        CopyColumnBack(cells, next, 1, spanRows);
        for (int i = 2; i <= spanCols - 3; ++i) {
            SumColumn(cells.FirePlane.Column(i + 1), chunks, *right);
            std::uint8_t* fire = cells.FirePlane.Column(i);
            const std::uint8_t* wall = cells.WallPlane.Column(i);
            std::int8_t* person = cells.PersonPlane.Column(i);
            std::uint8_t* nextFire = next.FirePlane.Column(i);
            std::int8_t* claims = next.PersonPlane.Column(i);
            for (int t = 0; t < chunks; ++t) {
                const int j = t * Width;
                const Lanes own = Load<Lanes>(fire + j);
                const Wrapping sum = left->chunk[t] + mid->chunk[t] + right->chunk[t] - Load<Wrapping>(fire + j);
                const Lanes n = Load<Lanes>(&sum);  // 0..8
                const Lanes inSpan = Rows(span, j);
                const Lanes open = (Load<Lanes>(wall + j) == 0) & Rows(interior, j);

                const Lanes burning = own == 1;
                const Lanes keeps = (n >= lonelyBelow) & (n <= crowdAbove);
                const Lanes catches = (n >= birthMin) & (n <= birthMax);
                const Lanes result = Choose(burning, keeps & one, Choose(catches, one, own));
                // A wall keeps whatever the buffer last held for it.
                const Lanes after = Choose(open, result, Load<Lanes>(nextFire + j));
                Store(nextFire + j, after);
                Store(fire + j, Choose(inSpan, after, own));

                const Lanes who = Load<Lanes>(person + j);
                const Lanes burns = open & burning & (who != 0) & (who != MaxPerson);
                Store(person + j, who - burns);  // a set lane is -1
                Store(claims + j, Load<Lanes>(claims + j) & ~inSpan);
            }
            ColumnSums* done = left;
            left = mid;
            mid = right;
            right = done;
        }
        CopyColumnBack(cells, next, spanCols - 2, spanRows);
        CopyColumnBack(cells, next, spanCols - 1, spanRows);
    }
};

using RuleKernel = void (*)(CellGrid&, CellGrid&, int, int, const std::int8_t (&)[4]);

void RuleSixteenRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows, const std::int8_t (&limit)[4])
{
    FireRule<16>::Apply(cells, next, spanCols, spanRows, limit);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void RuleThirtyTwoRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                                      const std::int8_t (&limit)[4])
{
    FireRule<32>::Apply(cells, next, spanCols, spanRows, limit);
}

#define FLARVIK_AVX512 __attribute__((target("avx512f,avx512bw")))

// As FireRule::SumColumn, 64 rows at a time from the rows `from`.
template <int Chunks>
FLARVIK_AVX512 FLARVIK_INLINE void SumColumnSixtyFour(const std::uint8_t* fire, const int (&from)[2],
                                                      __m512i (&sums)[Chunks])
{
    for (int t = 0; t < Chunks; ++t) {
        const std::uint8_t* p = fire + from[t];
        sums[t] = _mm512_add_epi8(_mm512_add_epi8(_mm512_loadu_si512(p - 1), _mm512_loadu_si512(p)),
                                  _mm512_loadu_si512(p + 1));
    }
}

// The same on 64 rows at a time, with AVX-512's own masks: a comparison
// gives one bit per lane, stores write only the lanes of a mask. Written
// with the intrinsics, since the generic vectors make a mask a vector again
// after every comparison. The rule itself is two table lookups, one for
// burning cells and one for the others, indexed by the neighbour count
// (fire is 0 or 1, so the count is 0..8). A masked store holds up a later
// load of any byte it covers, written or not, until it is done; so no store
// of a column reaches past its last span row into the next column, whose
// rows are loaded right after: a column of more than 64 rows takes its
// second chunk from spanRows - 64, overlapping the first, with the overlap
// masked out and every load of the column made before its first store.
template <int Chunks>
FLARVIK_AVX512 FLARVIK_INLINE void SixtyFourRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                                 const std::int8_t (&limit)[4])
{
    constexpr int Width = 64;
    // Bits 0..n-1.
    const auto below = [](int n) -> __mmask64 {
        return n <= 0 ? 0 : n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    };
    const int from[2] = {0, spanRows - Width};
    __mmask64 inSpan[Chunks];
    __mmask64 interior[Chunks];
    inSpan[0] = below(spanRows);
    interior[0] = below(spanRows - 2) & ~below(2);
    if constexpr (Chunks == 2) {
        inSpan[1] = ~below(Width - from[1]);  // the rows from 64 on
        interior[1] = inSpan[1] & below(spanRows - 2 - from[1]);
    }
    // The next fire by neighbour count 0..15, of a cell that burns and of
    // one that does not, once per 16-lane block as the lookup takes it.
    alignas(64) std::int8_t keeps[64];
    alignas(64) std::int8_t catches[64];
    for (int k = 0; k < 64; ++k) {
        const int n = k % 16;
        keeps[k] = n >= limit[0] && n <= limit[1] ? 1 : 0;
        catches[k] = n >= limit[2] && n <= limit[3] ? 1 : 0;
    }
    const __m512i keepsBy = _mm512_load_si512(keeps);
    const __m512i catchesBy = _mm512_load_si512(catches);
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i maxPerson = _mm512_set1_epi8(MaxPerson);
    __m512i left[Chunks];
    __m512i mid[Chunks];
    __m512i right[Chunks];
    SumColumnSixtyFour<Chunks>(cells.FirePlane.Column(1), from, left);
    SumColumnSixtyFour<Chunks>(cells.FirePlane.Column(2), from, mid);
    CopyColumnBack(cells, next, 0, spanRows);
    CopyColumnBack(cells, next, 1, spanRows);
    for (int i = 2; i <= spanCols - 3; ++i) {
        SumColumnSixtyFour<Chunks>(cells.FirePlane.Column(i + 1), from, right);
        std::uint8_t* fire = cells.FirePlane.Column(i);
        const std::uint8_t* wall = cells.WallPlane.Column(i);
        std::int8_t* person = cells.PersonPlane.Column(i);
        std::uint8_t* nextFire = next.FirePlane.Column(i);
        std::int8_t* claims = next.PersonPlane.Column(i);
        __m512i own[Chunks];
        __m512i before[Chunks];
        __m512i who[Chunks];
        __mmask64 open[Chunks];
        for (int t = 0; t < Chunks; ++t) {
            const int j = from[t];
            own[t] = _mm512_loadu_si512(fire + j);
            before[t] = _mm512_loadu_si512(nextFire + j);
            who[t] = _mm512_loadu_si512(person + j);
            open[t] = _mm512_mask_cmpeq_epi8_mask(interior[t], _mm512_loadu_si512(wall + j), zero);
        }
        for (int t = 0; t < Chunks; ++t) {
            const int j = from[t];
            const __m512i n =
                _mm512_sub_epi8(_mm512_add_epi8(_mm512_add_epi8(left[t], mid[t]), right[t]), own[t]);
            const __mmask64 burning = _mm512_cmpeq_epi8_mask(own[t], one);
            const __m512i result = _mm512_mask_shuffle_epi8(_mm512_shuffle_epi8(catchesBy, n), burning, keepsBy, n);
            // A wall keeps whatever the buffer last held for it.
            const __m512i after = _mm512_mask_blend_epi8(open[t], before[t], result);
            _mm512_mask_storeu_epi8(nextFire + j, open[t], after);
            _mm512_mask_storeu_epi8(fire + j, inSpan[t], after);

            const __mmask64 burns = _mm512_mask_cmpneq_epi8_mask(open[t] & burning, who[t], zero) &
                                    _mm512_cmpneq_epi8_mask(who[t], maxPerson);
            _mm512_mask_storeu_epi8(person + j, burns, _mm512_add_epi8(who[t], one));
            _mm512_mask_storeu_epi8(claims + j, inSpan[t], zero);
        }
        for (int t = 0; t < Chunks; ++t) {
            left[t] = mid[t];
            mid[t] = right[t];
        }
    }
    CopyColumnBack(cells, next, spanCols - 2, spanRows);
    CopyColumnBack(cells, next, spanCols - 1, spanRows);
}

FLARVIK_AVX512 void RuleSixtyFourRows(CellGrid& cells, CellGrid& next, int spanCols, int spanRows,
                                      const std::int8_t (&limit)[4])
{
    static_assert(GridCapacity <= 2 * 64);
    if (spanRows > 64)
        SixtyFourRows<2>(cells, next, spanCols, spanRows, limit);
    else
        SixtyFourRows<1>(cells, next, spanCols, spanRows, limit);
}
#endif

// The form for the vector level in force.
RuleKernel ChosenRule()
{
#if defined(__x86_64__) && defined(__GNUC__)
    switch (UsedVectorLevel()) {
    case VectorLevel::Avx512: return RuleSixtyFourRows;
    case VectorLevel::Avx2: return RuleThirtyTwoRows;
    case VectorLevel::Scalar: break;
    }
#endif
    return RuleSixteenRows;
}

// The copy-back alone, for a span area without interior.
void CopyBack(CellGrid& cells, CellGrid& next, int spanCols, int spanRows)
{
    for (int i = 0; i < spanCols; ++i)
        CopyColumnBack(cells, next, i, spanRows);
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
        rule(cells, nextCells, spanCols, spanRows, limit);
    } else if (spanCols > 0 && spanRows > 0) {
        CopyBack(cells, nextCells, spanCols, spanRows);
    }
}

}  // namespace

void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    AdvanceFireWith(ChosenRule(), cells, nextCells, in);
}

void AdvanceFireSixteenRows(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    AdvanceFireWith(RuleSixteenRows, cells, nextCells, in);
}

void AdvanceFireThirtyTwoRows(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (ProcessorVectorLevel() != VectorLevel::Scalar) {
        AdvanceFireWith(RuleThirtyTwoRows, cells, nextCells, in);
        return;
    }
#endif
    AdvanceFireWith(RuleSixteenRows, cells, nextCells, in);
}

}  // namespace flarvik
