// The accounting phase of a study's run: the casualties and counts of
// CountCasualties, and on the same pass over the person plane the figures a
// study keeps of the interior (CellFigures.h), so that the figures cost a
// load of the fire and an add to the occupancy per chunk of rows instead of
// a pass of their own. Columns 1 to lastCol, rows 1 to lastRow from row 1 on;
// the sink hears of the casualties column after column, row after row, as
// test::PlainCountCasualties tells them. Checked against the plain version
// and against figures counted cell by cell in the tests.

#include "engine/CasualtyCountFigures.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/ColumnLanes.h"
#include "engine/RunObserver.h"
#include "platform/VectorLevel.h"

// The 32-byte form's vectors never cross a call: every helper is inlined
// into the one function built for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace flarvik {

namespace {

#define FLARVIK_INLINE inline __attribute__((always_inline))

constexpr int ColumnBytes = FigureColumnBytes;
constexpr int WordRows = FigureWordRows;
static_assert(ColumnBytes == 2 * WordRows && GridCapacity - 2 <= ColumnBytes);

// The rows of `word` that burn for the first time are noted at `fresh`, one
// entry past the last kept and without a branch (the fire front crosses
// most columns, so a branch would often go the other way).
FLARVIK_INLINE void NoteFresh(std::uint64_t burns, std::uint64_t& ever, std::uint32_t first, std::int32_t generation,
                              FreshFire* fresh, std::size_t& count)
{
    const std::uint64_t rows = burns & ~ever;
    ever |= burns;
    fresh[count] = {first, generation, rows};
    count += rows != 0 ? 1 : 0;
}

// The sink's reports of one column: per chunk the rows that died and the
// rows rescued, lane k of chunk t being row 1 + width * t + k.
struct ColumnCasualties {
    int Column;
    std::uint32_t Died[ColumnBytes / 16];
    std::uint32_t Saved[ColumnBytes / 16];
};

void Report(CasualtySink& sink, const ColumnCasualties* columns, int count, int chunks, int width)
{
    for (int c = 0; c < count; ++c) {
        const ColumnCasualties& column = columns[c];
        for (int t = 0; t < chunks; ++t) {
            const std::uint32_t died = column.Died[t];
            for (std::uint32_t bits = died | column.Saved[t]; bits != 0; bits &= bits - 1) {
                const int k = std::countr_zero(bits);
                if ((died >> k) & 1U)
                    sink.PersonDied(column.Column, 1 + width * t + k);
                else
                    sink.PersonRescued(column.Column, 1 + width * t + k);
            }
        }
    }
}

// `Width` rows at a time (16 or 32) on the compiler's generic vectors, the
// same code becoming SSE2 (NEON on ARM) or AVX2 with the function it is
// inlined into.
template <int Width>
struct GatheringCount {
    typedef std::int8_t Lanes __attribute__((vector_size(Width)));
    typedef std::uint8_t Wrapping __attribute__((vector_size(Width)));
    static constexpr int ChunksPerWord = WordRows / Width;

    static FLARVIK_INLINE Lanes Load(const void* p)
    {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static FLARVIK_INLINE void Store(void* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
    static FLARVIK_INLINE Lanes Splat(int value) { return Lanes{} + static_cast<std::int8_t>(value); }
    static FLARVIK_INLINE Wrapping AsWrapping(Lanes v)
    {
        Wrapping w;
        std::memcpy(&w, &v, sizeof w);
        return w;
    }

    // A bit per lane, from the lanes' top bits, 16 lanes at a time (an
    // intrinsic of AVX2 would not inline into this code of no target).
    static FLARVIK_INLINE std::uint32_t Bits(Lanes mask)
    {
        std::uint32_t bits = 0;
        for (int h = 0; h < Width / 16; ++h) {
            lanes::Lanes half;
            std::memcpy(&half, reinterpret_cast<const char*>(&mask) + 16 * h, sizeof half);
            bits |= lanes::LaneBits(half) << (16 * h);
        }
        return bits;
    }

    // The sum of the lanes as bytes 0 to 255.
    static FLARVIK_INLINE int Sum(Wrapping v)
    {
        int sum = 0;
        for (int h = 0; h < Width / 16; ++h) {
            lanes::WrappingLanes half;
            std::memcpy(&half, reinterpret_cast<const char*>(&v) + 16 * h, sizeof half);
            sum += lanes::SumLanes(half);
        }
        return sum;
    }

    static FLARVIK_INLINE void Apply(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
    {
        const int lastCol = in.SpanCols - 2;
        const int lastRow = in.SpanRows - 2;
        const int chunks = (lastRow + Width - 1) / Width;
        const int words = (chunks + ChunksPerWord - 1) / ChunksPerWord;
        const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
        const Lanes threshold = Splat(lanes::ClampToByte(burnsToDeath));
        const Lanes everybody = Splat(burnsToDeath < -128 ? -1 : 0);
        // Lane k of chunk t is row 1 + Width * t + k: the span rows 1 to
        // lastRow and the interior rows 2 to lastRow - 1, read off the
        // tables of row masks.
        const lanes::RowMask span(1, lastRow);
        const lanes::RowMask interior(2, lastRow - 1);
        ColumnCasualties casualties[GridCapacity];
        int columnsWithCasualties = 0;
        FreshFire* const fresh = figures.Fresh;
        std::size_t freshCount = figures.FreshCount;
        const std::int32_t generation = figures.Generation;
        // Lane sums of up to 31 columns of up to 8 chunks stay below 256.
        constexpr int ColumnsPerSum = 31;
        Wrapping peopleLanes{};
        Wrapping deadLanes{};
        Wrapping savedLanes{};
        Wrapping burningLanes{};
        Wrapping inFireLanes{};
        std::int32_t sums[5] = {};
        const auto addUp = [&] {
            Wrapping* const lanes[5] = {&peopleLanes, &deadLanes, &savedLanes, &burningLanes, &inFireLanes};
            for (int k = 0; k < 5; ++k) {
                sums[k] += Sum(*lanes[k]);
                *lanes[k] = Wrapping{};
            }
        };
        for (int i = 1; i <= lastCol; ++i) {
            const bool frameColumn = i == 1 || i == lastCol;
            std::int8_t* person = cells.PersonPlane.Column(i) + 1;
            const std::uint8_t* fire = cells.FirePlane.Column(i) + 1;
            std::uint8_t* seen = figures.Occupancy + static_cast<std::ptrdiff_t>(frameColumn ? 0 : i - 2) * ColumnBytes;
            ColumnCasualties& column = casualties[columnsWithCasualties];
            std::uint32_t anyGone = 0;
            std::uint64_t burnBits[2] = {};
            for (int t = 0; t < chunks; ++t) {
                const int j = Width * t;
                const Lanes who = Load(person + j);
                const Lanes inSpan = Load(span.from + 1 + j) & Load(span.upTo + 1 + j);
                const Lanes inside =
                    frameColumn ? Lanes{} : Load(interior.from + 1 + j) & Load(interior.upTo + 1 + j);
                const Lanes dies = ((who > threshold) | everybody) & inSpan;
                // Anybody on the frame has just stepped onto an exit.
                const Lanes saved = (who != 0) & ~dies & inSpan & ~inside;
                const Lanes gone = dies | saved;
                const Lanes left = who & ~gone;
                const Lanes stands = (left != 0) & inside;
                peopleLanes -= AsWrapping(stands);
                deadLanes -= AsWrapping(dies);
                savedLanes -= AsWrapping(saved);
                // Most chunks lose nobody.
                const std::uint32_t goneBits = Bits(gone);
                anyGone |= goneBits;
                column.Died[t] = 0;
                column.Saved[t] = 0;
                if (goneBits != 0) {
                    column.Died[t] = Bits(dies);
                    column.Saved[t] = goneBits & ~column.Died[t];
                    Store(person + j, left);
                }
                if (!frameColumn) {
                    const Lanes burns = (Load(fire + j) != 0) & inside;
                    Store(seen + j, Load(seen + j) - stands);
                    burningLanes -= AsWrapping(burns);
                    inFireLanes -= AsWrapping(burns & stands);
                    burnBits[t / ChunksPerWord] |= std::uint64_t{Bits(burns)} << (Width * (t % ChunksPerWord));
                }
            }
            if (!frameColumn) {
                std::uint64_t* ever = figures.Ever + 2 * static_cast<std::ptrdiff_t>(i - 2);
                const auto first = static_cast<std::uint32_t>((i - 2) * ColumnBytes);
                for (int w = 0; w < words; ++w)
                    NoteFresh(burnBits[w], ever[w], first + static_cast<std::uint32_t>(w * WordRows), generation, fresh,
                              freshCount);
            }
            column.Column = i;
            columnsWithCasualties += anyGone != 0 ? 1 : 0;
            if (i % ColumnsPerSum == 0)
                addUp();
        }
        addUp();
        people += sums[0];
        dead += sums[1];
        rescued += sums[2];
        figures.Burning = sums[3];
        figures.InFire = sums[4];
        figures.FreshCount = freshCount;
        Report(*in.Sink, casualties, columnsWithCasualties, chunks, Width);
    }
};

void GatherSixteenRows(CellGrid& cells, const GenerationInput& in, CellFigures& figures, std::int32_t& people,
                       std::int32_t& dead, std::int32_t& rescued)
{
    GatheringCount<16>::Apply(cells, in, figures, people, dead, rescued);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void GatherThirtyTwoRows(CellGrid& cells, const GenerationInput& in,
                                                        CellFigures& figures, std::int32_t& people,
                                                        std::int32_t& dead, std::int32_t& rescued)
{
    GatheringCount<32>::Apply(cells, in, figures, people, dead, rescued);
}

#define FLARVIK_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

// The casualties of a chunk of 64 rows from row From, told to the sink
// after the loop: a call in it would make the compiler keep the loop's
// values in memory.
struct ChunkCasualties {
    int Column;
    int From;
    std::uint64_t Died;
    std::uint64_t Gone;
};

// The accounting of chunks of 64 rows, with the counts and the casualties.
struct ChunkAccounts {
    // Casualties left as it is: filling it at every call cost more than
    // the figures on a small board.
    ChunkAccounts(CellGrid& cells, __m512i threshold, bool everybody)
        : Cells(cells), Threshold(threshold), Everybody(everybody)
    {
    }

    CellGrid& Cells;
    __m512i Threshold;
    bool Everybody;
    std::int64_t PeopleLeft = 0;
    std::int64_t Died = 0;
    std::int64_t Saved = 0;
    int Count = 0;
    ChunkCasualties Casualties[2 * GridCapacity];

    // The chunk of column i from row `from` with the rows `span` and the
    // interior rows `inside`: who dies, who is rescued; returns the people
    // left on the interior rows.
    FLARVIK_AVX512 FLARVIK_INLINE std::uint64_t Account(int i, int from, std::uint64_t span, __m512i person,
                                                         std::uint64_t inside)
    {
        const std::uint64_t somebody = _mm512_test_epi8_mask(person, person);
        const std::uint64_t dies = Everybody ? span : _mm512_mask_cmpgt_epi8_mask(span, person, Threshold);
        // Anybody on the frame has just stepped onto an exit.
        const std::uint64_t exits = somebody & ~dies & span & ~inside;
        const std::uint64_t stands = somebody & ~dies & inside;
        PeopleLeft += std::popcount(stands);
        if (const std::uint64_t gone = dies | exits; gone != 0) {
            _mm512_mask_storeu_epi8(Cells.PersonPlane.Column(i) + from, gone, _mm512_setzero_si512());
            Died += std::popcount(dies);
            Saved += std::popcount(exits);
            Casualties[Count++] = {i, from, dies, gone};
        }
        return stands;
    }
};

// 64 rows at a time with AVX-512's lane masks: the comparisons give the
// rows as bits, the counts are the bits' populations, only the lanes that
// change are stored. A column of more than 64 rows takes its second chunk
// from lastRow - 63, its overlap with the first masked out; every load of
// a column comes before its first store.
template <int Chunks>
FLARVIK_AVX512 FLARVIK_INLINE void GatherSixtyFour(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                                   std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    constexpr int Width = 64;
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    const auto below = [](int n) -> std::uint64_t {
        return n <= 0 ? 0 : n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    };
    // Lane k of chunk t is row from[t] + k.
    const int from[2] = {1, lastRow + 1 - Width};
    std::uint64_t span[Chunks];
    std::uint64_t interior[Chunks];
    span[0] = below(lastRow);
    interior[0] = below(lastRow - 1) & ~below(1);
    // The second chunk's rows in the second word of the figures: row 65 on.
    int shift = 0;
    if constexpr (Chunks == 2) {
        span[1] = ~below(1 + Width - from[1]);  // the rows from 65 on
        interior[1] = span[1] & below(Width - 1);
        shift = 1 + Width - from[1];
    }
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    const __m512i threshold = _mm512_set1_epi8(static_cast<char>(lanes::ClampToByte(burnsToDeath)));
    const bool everybody = burnsToDeath < -128;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i minusOne = _mm512_set1_epi8(-1);
    FreshFire* const fresh = figures.Fresh;
    std::size_t freshCount = figures.FreshCount;
    const std::int32_t generation = figures.Generation;
    ChunkAccounts accounts(cells, threshold, everybody);
    // Per lane and chunk the burning cells and the people in fire of the
    // interior columns, at most 98 each.
    __m512i burningLanes[Chunks];
    __m512i inFireLanes[Chunks];
    for (int t = 0; t < Chunks; ++t)
        burningLanes[t] = inFireLanes[t] = zero;
    for (int i = 1; i <= lastCol; ++i) {
        if (i == 1 || i == lastCol) {
            for (int t = 0; t < Chunks; ++t)
                accounts.Account(i, from[t], span[t], _mm512_loadu_si512(cells.PersonPlane.Column(i) + from[t]), 0);
            continue;
        }
        const std::int8_t* column = cells.PersonPlane.Column(i);
        const std::uint8_t* fire = cells.FirePlane.Column(i);
        // The occupancy of row r at seen[r - 1].
        std::uint8_t* seen = figures.Occupancy + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes - 1;
        __m512i person[Chunks];
        __m512i before[Chunks];
        __mmask64 burns[Chunks];
        for (int t = 0; t < Chunks; ++t) {
            person[t] = _mm512_loadu_si512(column + from[t]);
            const __m512i f = _mm512_loadu_si512(fire + from[t]);
            burns[t] = _mm512_test_epi8_mask(f, f) & interior[t];
            before[t] = _mm512_loadu_si512(seen + from[t]);
        }
        for (int t = 0; t < Chunks; ++t) {
            const std::uint64_t stands = accounts.Account(i, from[t], span[t], person[t], interior[t]);
            const __m512i after = _mm512_mask_sub_epi8(before[t], stands, before[t], minusOne);
            // The second chunk's rows below 65 are the first one's.
            if (t == 0)
                _mm512_storeu_si512(seen + from[t], after);
            else
                _mm512_mask_storeu_epi8(seen + from[t], interior[t], after);
            burningLanes[t] = _mm512_mask_sub_epi8(burningLanes[t], burns[t], burningLanes[t], minusOne);
            inFireLanes[t] = _mm512_mask_sub_epi8(inFireLanes[t], burns[t] & stands, inFireLanes[t], minusOne);
        }
        std::uint64_t* ever = figures.Ever + 2 * static_cast<std::ptrdiff_t>(i - 2);
        const auto first = static_cast<std::uint32_t>((i - 2) * ColumnBytes);
        NoteFresh(burns[0], ever[0], first, generation, fresh, freshCount);
        if constexpr (Chunks == 2)
            NoteFresh(burns[1] >> shift, ever[1], first + WordRows, generation, fresh, freshCount);
    }
    std::int64_t burning = 0;
    std::int64_t inFire = 0;
    for (int t = 0; t < Chunks; ++t) {
        burning += _mm512_reduce_add_epi64(_mm512_sad_epu8(burningLanes[t], zero));
        inFire += _mm512_reduce_add_epi64(_mm512_sad_epu8(inFireLanes[t], zero));
    }
    people += static_cast<std::int32_t>(accounts.PeopleLeft);
    dead += static_cast<std::int32_t>(accounts.Died);
    rescued += static_cast<std::int32_t>(accounts.Saved);
    figures.Burning = static_cast<std::int32_t>(burning);
    figures.InFire = static_cast<std::int32_t>(inFire);
    figures.FreshCount = freshCount;
    CasualtySink& sink = *in.Sink;
    for (int c = 0; c < accounts.Count; ++c) {
        const ChunkCasualties& chunk = accounts.Casualties[c];
        for (std::uint64_t bits = chunk.Gone; bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            if ((chunk.Died >> k) & 1U)
                sink.PersonDied(chunk.Column, chunk.From + k);
            else
                sink.PersonRescued(chunk.Column, chunk.From + k);
        }
    }
}

FLARVIK_AVX512 void GatherSixtyFourRows(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                        std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    if (in.SpanRows - 2 > 64)
        GatherSixtyFour<2>(cells, in, figures, people, dead, rescued);
    else
        GatherSixtyFour<1>(cells, in, figures, people, dead, rescued);
}
#endif

}  // namespace

bool CountCasualtiesGatheringFigures(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    if (in.Sink == nullptr || lastCol < 3 || lastRow < 3 || lastCol > GridCapacity - 2 ||
        lastRow > GridCapacity - 2 || figures.Cols != lastCol || figures.Rows != lastRow) {
        return false;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    switch (UsedVectorLevel()) {
    case VectorLevel::Avx512: GatherSixtyFourRows(cells, in, figures, people, dead, rescued); break;
    case VectorLevel::Avx2: GatherThirtyTwoRows(cells, in, figures, people, dead, rescued); break;
    case VectorLevel::Scalar: GatherSixteenRows(cells, in, figures, people, dead, rescued); break;
    }
#else
    GatherSixteenRows(cells, in, figures, people, dead, rescued);
#endif
    figures.Gathered = true;
    return true;
}

}  // namespace flarvik
