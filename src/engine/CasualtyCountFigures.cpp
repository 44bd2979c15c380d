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
#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__x86_64__) && defined(__GNUC__)
// The casualties of a chunk of rows from row From, told to the sink after
// the loop: a call in it would make the compiler keep the loop's values in
// memory.
struct ChunkCasualties {
    int Column;
    int From;
    std::uint64_t Died;
    std::uint64_t Gone;
};

void Report(CasualtySink& sink, const ChunkCasualties* chunks, int count)
{
    for (int c = 0; c < count; ++c) {
        const ChunkCasualties& chunk = chunks[c];
        for (std::uint64_t bits = chunk.Gone; bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            if ((chunk.Died >> k) & 1U)
                sink.PersonDied(chunk.Column, chunk.From + k);
            else
                sink.PersonRescued(chunk.Column, chunk.From + k);
        }
    }
}

// The set bits of a word of at most 16 bits, without the population count
// instruction that baseline x86-64 lacks.
FLARVIK_INLINE int Population(std::uint32_t bits)
{
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return static_cast<int>((bits + (bits >> 8)) & 0x1Fu);
}

// The same 16 rows at a time with SSE2, which every x86-64 processor has;
// the counts from the lane masks' bits, without a population count
// instruction (a library call without it).
template <int Chunks>
FLARVIK_INLINE void GatherSixteen(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                  std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    constexpr int Width = 16;
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    // Lane k of chunk t is row 1 + 16 t + k.
    __m128i span[Chunks];
    __m128i interior[Chunks];
    for (int t = 0; t < Chunks; ++t) {
        alignas(16) std::int8_t rows[2][Width];
        for (int k = 0; k < Width; ++k) {
            const int row = 1 + Width * t + k;
            rows[0][k] = row <= lastRow ? -1 : 0;
            rows[1][k] = row >= 2 && row <= lastRow - 1 ? -1 : 0;
        }
        span[t] = _mm_load_si128(reinterpret_cast<const __m128i*>(rows[0]));
        interior[t] = _mm_load_si128(reinterpret_cast<const __m128i*>(rows[1]));
    }
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    // With a threshold of 0 or more nobody dies on an empty cell.
    const bool emptyStaysEmpty = burnsToDeath >= 0;
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(lanes::ClampToByte(burnsToDeath)));
    const __m128i everybody = _mm_set1_epi8(burnsToDeath < -128 ? -1 : 0);
    const __m128i zero = _mm_setzero_si128();
    const auto bits = [](__m128i mask) { return static_cast<std::uint32_t>(_mm_movemask_epi8(mask)); };
    ChunkCasualties casualties[(GridCapacity + 2) * Chunks];
    int count = 0;
    std::int64_t died = 0;
    std::int64_t saved = 0;
    ChunkCasualties lastColumn[Chunks];
    int lastColumnCount = 0;
    for (const int i : {1, lastCol}) {
        std::int8_t* column = cells.PersonPlane.Column(i) + 1;
        for (int t = 0; t < Chunks; ++t) {
            __m128i* at = reinterpret_cast<__m128i*>(column + Width * t);
            const __m128i person = _mm_loadu_si128(at);
            const __m128i dies = _mm_and_si128(_mm_or_si128(_mm_cmpgt_epi8(person, threshold), everybody), span[t]);
            const __m128i gone = _mm_or_si128(dies, _mm_andnot_si128(_mm_cmpeq_epi8(person, zero), span[t]));
            if (const std::uint32_t goneBits = bits(gone); goneBits != 0) {
                _mm_storeu_si128(at, _mm_andnot_si128(gone, person));
                const std::uint32_t diedBits = bits(dies);
                died += Population(diedBits);
                saved += Population(goneBits & ~diedBits);
                const ChunkCasualties chunk{i, 1 + Width * t, diedBits, goneBits};
                if (i == 1)
                    casualties[count++] = chunk;
                else
                    lastColumn[lastColumnCount++] = chunk;
            }
        }
    }
    FreshFire* const fresh = figures.Fresh;
    std::size_t freshCount = figures.FreshCount;
    const std::int32_t generation = figures.Generation;
    // Lane sums of up to 31 columns of up to 7 chunks stay below 256.
    constexpr int ColumnsPerSum = 31;
    __m128i peopleLanes = zero;
    __m128i burningLanes = zero;
    __m128i inFireLanes = zero;
    std::int64_t peopleLeft = 0;
    std::int64_t burning = 0;
    std::int64_t inFire = 0;
    const auto addUp = [&] {
        for (auto [sum, lanes] : {std::pair{&peopleLeft, &peopleLanes}, std::pair{&burning, &burningLanes},
                                  std::pair{&inFire, &inFireLanes}}) {
            const __m128i sums = _mm_sad_epu8(*lanes, zero);
            *sum += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            *lanes = zero;
        }
    };
    constexpr int Words = (Chunks + 3) / 4;
    for (int i = 2; i < lastCol; ++i) {
        std::int8_t* column = cells.PersonPlane.Column(i) + 1;
        const std::uint8_t* fire = cells.FirePlane.Column(i) + 1;
        std::uint8_t* seen = figures.Occupancy + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes;
        std::uint64_t burnWords[Words] = {};
        __m128i people[Chunks];
        __m128i anybody = zero;
        for (int t = 0; t < Chunks; ++t) {
            people[t] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + Width * t));
            anybody = _mm_or_si128(anybody, _mm_and_si128(people[t], span[t]));
        }
        // Nobody in the column: only its fire counts.
        const bool nobody = emptyStaysEmpty && _mm_movemask_epi8(_mm_cmpeq_epi8(anybody, zero)) == 0xFFFF;
        for (int t = 0; t < Chunks; ++t) {
            __m128i* at = reinterpret_cast<__m128i*>(column + Width * t);
            __m128i* occupancy = reinterpret_cast<__m128i*>(seen + Width * t);
            const __m128i person = people[t];
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fire + Width * t));
            if (nobody) {
                const __m128i burns = _mm_andnot_si128(_mm_cmpeq_epi8(f, zero), interior[t]);
                burningLanes = _mm_sub_epi8(burningLanes, burns);
                burnWords[t / 4] |= std::uint64_t{bits(burns)} << (Width * (t % 4));
                continue;
            }
            const __m128i dies = _mm_and_si128(_mm_or_si128(_mm_cmpgt_epi8(person, threshold), everybody), span[t]);
            const __m128i somebody = _mm_andnot_si128(_mm_cmpeq_epi8(person, zero), span[t]);
            // Anybody on a frame row has just stepped onto an exit.
            const __m128i gone = _mm_or_si128(dies, _mm_andnot_si128(interior[t], somebody));
            const __m128i stands = _mm_andnot_si128(dies, _mm_and_si128(somebody, interior[t]));
            const __m128i burns = _mm_andnot_si128(_mm_cmpeq_epi8(f, zero), interior[t]);
            _mm_storeu_si128(occupancy, _mm_sub_epi8(_mm_loadu_si128(occupancy), stands));
            const std::uint32_t burnBits = bits(burns);
            peopleLanes = _mm_sub_epi8(peopleLanes, stands);
            burningLanes = _mm_sub_epi8(burningLanes, burns);
            inFireLanes = _mm_sub_epi8(inFireLanes, _mm_and_si128(burns, stands));
            burnWords[t / 4] |= std::uint64_t{burnBits} << (Width * (t % 4));
            if (const std::uint32_t goneBits = bits(gone); goneBits != 0) {
                _mm_storeu_si128(at, _mm_andnot_si128(gone, person));
                const std::uint32_t diedBits = bits(dies);
                died += Population(diedBits);
                saved += Population(goneBits & ~diedBits);
                casualties[count++] = {i, 1 + Width * t, diedBits, goneBits};
            }
        }
        std::uint64_t* ever = figures.Ever + 2 * static_cast<std::ptrdiff_t>(i - 2);
        const auto first = static_cast<std::uint32_t>((i - 2) * ColumnBytes);
        for (int w = 0; w < Words; ++w)
            NoteFresh(burnWords[w], ever[w], first + static_cast<std::uint32_t>(w * WordRows), generation, fresh,
                      freshCount);
        if ((i - 1) % ColumnsPerSum == 0)
            addUp();
    }
    addUp();
    for (int c = 0; c < lastColumnCount; ++c)
        casualties[count++] = lastColumn[c];
    people += static_cast<std::int32_t>(peopleLeft);
    dead += static_cast<std::int32_t>(died);
    rescued += static_cast<std::int32_t>(saved);
    figures.Burning = static_cast<std::int32_t>(burning);
    figures.InFire = static_cast<std::int32_t>(inFire);
    figures.FreshCount = freshCount;
    Report(*in.Sink, casualties, count);
}

void GatherSixteenRows(CellGrid& cells, const GenerationInput& in, CellFigures& figures, std::int32_t& people,
                       std::int32_t& dead, std::int32_t& rescued)
{
    switch ((in.SpanRows - 2 + 15) / 16) {
    case 1: GatherSixteen<1>(cells, in, figures, people, dead, rescued); break;
    case 2: GatherSixteen<2>(cells, in, figures, people, dead, rescued); break;
    case 3: GatherSixteen<3>(cells, in, figures, people, dead, rescued); break;
    case 4: GatherSixteen<4>(cells, in, figures, people, dead, rescued); break;
    case 5: GatherSixteen<5>(cells, in, figures, people, dead, rescued); break;
    case 6: GatherSixteen<6>(cells, in, figures, people, dead, rescued); break;
    default: GatherSixteen<7>(cells, in, figures, people, dead, rescued); break;
    }
}

#else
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
                const Lanes inside = frameColumn ? Lanes{} : Load(interior.from + 1 + j) & Load(interior.upTo + 1 + j);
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
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define FLARVIK_AVX2 __attribute__((target("avx2,popcnt")))

// 32 rows at a time with AVX2: lane masks from the comparisons' top bits,
// the counts as populations of those. A chunk is stored whole where
// somebody leaves it, rows past the span keeping what they hold.
template <int Chunks>
FLARVIK_AVX2 FLARVIK_INLINE void GatherThirtyTwo(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                                 std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    constexpr int Width = 32;
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    // Lane k of chunk t is row 1 + 32 t + k.
    __m256i span[Chunks];
    __m256i interior[Chunks];
    for (int t = 0; t < Chunks; ++t) {
        alignas(32) std::int8_t rows[2][Width];
        for (int k = 0; k < Width; ++k) {
            const int row = 1 + Width * t + k;
            rows[0][k] = row <= lastRow ? -1 : 0;
            rows[1][k] = row >= 2 && row <= lastRow - 1 ? -1 : 0;
        }
        span[t] = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows[0]));
        interior[t] = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows[1]));
    }
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    // With a threshold of 0 or more nobody dies on an empty cell.
    const bool emptyStaysEmpty = burnsToDeath >= 0;
    const __m256i threshold = _mm256_set1_epi8(static_cast<char>(lanes::ClampToByte(burnsToDeath)));
    const __m256i everybody = _mm256_set1_epi8(burnsToDeath < -128 ? -1 : 0);
    const __m256i zero = _mm256_setzero_si256();
    const auto bits = [](__m256i mask) FLARVIK_AVX2 { return static_cast<std::uint32_t>(_mm256_movemask_epi8(mask)); };
    ChunkCasualties casualties[(GridCapacity + 2) * Chunks];
    int count = 0;
    std::int64_t died = 0;
    std::int64_t saved = 0;
    ChunkCasualties lastColumn[Chunks];
    int lastColumnCount = 0;
    for (const int i : {1, lastCol}) {
        std::int8_t* column = cells.PersonPlane.Column(i) + 1;
        for (int t = 0; t < Chunks; ++t) {
            __m256i* at = reinterpret_cast<__m256i*>(column + Width * t);
            const __m256i person = _mm256_loadu_si256(at);
            const __m256i dies =
                _mm256_and_si256(_mm256_or_si256(_mm256_cmpgt_epi8(person, threshold), everybody), span[t]);
            const __m256i gone = _mm256_or_si256(dies, _mm256_andnot_si256(_mm256_cmpeq_epi8(person, zero), span[t]));
            if (const std::uint32_t goneBits = bits(gone); goneBits != 0) {
                _mm256_storeu_si256(at, _mm256_andnot_si256(gone, person));
                const std::uint32_t diedBits = bits(dies);
                died += std::popcount(diedBits);
                saved += std::popcount(goneBits & ~diedBits);
                const ChunkCasualties chunk{i, 1 + Width * t, diedBits, goneBits};
                if (i == 1)
                    casualties[count++] = chunk;
                else
                    lastColumn[lastColumnCount++] = chunk;
            }
        }
    }
    FreshFire* const fresh = figures.Fresh;
    std::size_t freshCount = figures.FreshCount;
    const std::int32_t generation = figures.Generation;
    std::int64_t peopleLeft = 0;
    std::int64_t burning = 0;
    std::int64_t inFire = 0;
    constexpr int Words = (Chunks + 1) / 2;
    for (int i = 2; i < lastCol; ++i) {
        std::int8_t* column = cells.PersonPlane.Column(i) + 1;
        const std::uint8_t* fire = cells.FirePlane.Column(i) + 1;
        std::uint8_t* seen = figures.Occupancy + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes;
        std::uint64_t burnWords[Words] = {};
        __m256i people[Chunks];
        __m256i anybody = zero;
        for (int t = 0; t < Chunks; ++t) {
            people[t] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + Width * t));
            anybody = _mm256_or_si256(anybody, _mm256_and_si256(people[t], span[t]));
        }
        // Nobody in the column: only its fire counts.
        const bool nobody = emptyStaysEmpty && _mm256_testz_si256(anybody, anybody) != 0;
        for (int t = 0; t < Chunks; ++t) {
            __m256i* at = reinterpret_cast<__m256i*>(column + Width * t);
            __m256i* occupancy = reinterpret_cast<__m256i*>(seen + Width * t);
            const __m256i person = people[t];
            const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fire + Width * t));
            if (nobody) {
                const std::uint32_t burnBits = bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(f, zero), interior[t]));
                burning += std::popcount(burnBits);
                burnWords[t / 2] |= std::uint64_t{burnBits} << (Width * (t % 2));
                continue;
            }
            const __m256i dies =
                _mm256_and_si256(_mm256_or_si256(_mm256_cmpgt_epi8(person, threshold), everybody), span[t]);
            const __m256i somebody = _mm256_andnot_si256(_mm256_cmpeq_epi8(person, zero), span[t]);
            // Anybody on a frame row has just stepped onto an exit.
            const __m256i gone = _mm256_or_si256(dies, _mm256_andnot_si256(interior[t], somebody));
            const __m256i stands = _mm256_andnot_si256(dies, _mm256_and_si256(somebody, interior[t]));
            const __m256i burns = _mm256_andnot_si256(_mm256_cmpeq_epi8(f, zero), interior[t]);
            _mm256_storeu_si256(occupancy, _mm256_sub_epi8(_mm256_loadu_si256(occupancy), stands));
            const std::uint32_t burnBits = bits(burns);
            peopleLeft += std::popcount(bits(stands));
            burning += std::popcount(burnBits);
            inFire += std::popcount(bits(_mm256_and_si256(burns, stands)));
            burnWords[t / 2] |= std::uint64_t{burnBits} << (Width * (t % 2));
            if (const std::uint32_t goneBits = bits(gone); goneBits != 0) {
                _mm256_storeu_si256(at, _mm256_andnot_si256(gone, person));
                const std::uint32_t diedBits = bits(dies);
                died += std::popcount(diedBits);
                saved += std::popcount(goneBits & ~diedBits);
                casualties[count++] = {i, 1 + Width * t, diedBits, goneBits};
            }
        }
        std::uint64_t* ever = figures.Ever + 2 * static_cast<std::ptrdiff_t>(i - 2);
        const auto first = static_cast<std::uint32_t>((i - 2) * ColumnBytes);
        for (int w = 0; w < Words; ++w)
            NoteFresh(burnWords[w], ever[w], first + static_cast<std::uint32_t>(w * WordRows), generation, fresh,
                      freshCount);
    }
    for (int c = 0; c < lastColumnCount; ++c)
        casualties[count++] = lastColumn[c];
    people += static_cast<std::int32_t>(peopleLeft);
    dead += static_cast<std::int32_t>(died);
    rescued += static_cast<std::int32_t>(saved);
    figures.Burning = static_cast<std::int32_t>(burning);
    figures.InFire = static_cast<std::int32_t>(inFire);
    figures.FreshCount = freshCount;
    Report(*in.Sink, casualties, count);
}

FLARVIK_AVX2 void GatherThirtyTwoRows(CellGrid& cells, const GenerationInput& in, CellFigures& figures,
                                      std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    switch ((in.SpanRows - 2 + 31) / 32) {
    case 1: GatherThirtyTwo<1>(cells, in, figures, people, dead, rescued); break;
    case 2: GatherThirtyTwo<2>(cells, in, figures, people, dead, rescued); break;
    case 3: GatherThirtyTwo<3>(cells, in, figures, people, dead, rescued); break;
    default: GatherThirtyTwo<4>(cells, in, figures, people, dead, rescued); break;
    }
}

#define FLARVIK_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

// 64 rows at a time with AVX-512's lane masks. A column of more than 64
// rows takes its second chunk from lastRow - 63, its overlap with the first
// masked out, so that no store reaches past the column's last span row into
// the next column, whose loads it would hold up; every load of a column
// comes before its first store. The counts are kept per lane, the masks
// going to the general registers only for the fresh fire and for the
// casualties.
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
    __mmask64 span[2] = {below(lastRow), 0};
    __mmask64 interior[2] = {below(lastRow - 1) & ~below(1), 0};
    // The second chunk's rows in the second word of the figures: row 65 on.
    int shift = 0;
    if constexpr (Chunks == 2) {
        span[1] = ~below(1 + Width - from[1]);  // the rows from 65 on
        interior[1] = span[1] & below(Width - 1);
        shift = 1 + Width - from[1];
    }
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    const __m512i threshold = _mm512_set1_epi8(static_cast<char>(lanes::ClampToByte(burnsToDeath)));
    // Below the byte range everybody dies, the empty cells of the span too.
    const __mmask64 everybody = burnsToDeath < -128 ? ~__mmask64{0} : 0;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i minusOne = _mm512_set1_epi8(-1);
    ChunkCasualties casualties[(GridCapacity + 2) * Chunks];
    int count = 0;
    std::int64_t died = 0;
    std::int64_t saved = 0;
    ChunkCasualties lastColumn[Chunks];
    int lastColumnCount = 0;
    for (const int i : {1, lastCol}) {
        std::int8_t* column = cells.PersonPlane.Column(i);
        for (int t = 0; t < Chunks; ++t) {
            const __m512i person = _mm512_loadu_si512(column + from[t]);
            const __mmask64 dies = _mm512_mask_cmpgt_epi8_mask(span[t], person, threshold) | (span[t] & everybody);
            const __mmask64 gone = dies | _mm512_mask_test_epi8_mask(span[t], person, person);
            if (gone != 0) {
                _mm512_mask_storeu_epi8(column + from[t], gone, zero);
                died += std::popcount(static_cast<std::uint64_t>(dies));
                saved += std::popcount(static_cast<std::uint64_t>(gone & ~dies));
                const ChunkCasualties chunk{i, from[t], dies, gone};
                if (i == 1)
                    casualties[count++] = chunk;
                else
                    lastColumn[lastColumnCount++] = chunk;
            }
        }
    }
    FreshFire* const fresh = figures.Fresh;
    std::size_t freshCount = figures.FreshCount;
    const std::int32_t generation = figures.Generation;
    // Per lane: at most one a column and chunk, 98 columns.
    __m512i peopleLanes = zero;
    __m512i burningLanes = zero;
    __m512i inFireLanes = zero;
    for (int i = 2; i < lastCol; ++i) {
        std::int8_t* column = cells.PersonPlane.Column(i);
        const std::uint8_t* fire = cells.FirePlane.Column(i);
        // The occupancy of row r at seen[r - 1].
        std::uint8_t* seen = figures.Occupancy + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes - 1;
        __m512i person[Chunks];
        __m512i before[Chunks];
        __mmask64 burns[Chunks];
        for (int t = 0; t < Chunks; ++t) {
            person[t] = _mm512_loadu_si512(column + from[t]);
            const __m512i f = _mm512_loadu_si512(fire + from[t]);
            burns[t] = _mm512_mask_test_epi8_mask(interior[t], f, f);
            before[t] = _mm512_loadu_si512(seen + from[t]);
        }
        for (int t = 0; t < Chunks; ++t) {
            const __mmask64 dies = _mm512_mask_cmpgt_epi8_mask(span[t], person[t], threshold) | (span[t] & everybody);
            const __mmask64 somebody = _mm512_mask_test_epi8_mask(span[t], person[t], person[t]) & ~dies;
            // Anybody on a frame row has just stepped onto an exit.
            const __mmask64 exits = somebody & ~interior[t];
            const __mmask64 stands = somebody & interior[t];
            const __m512i after = _mm512_mask_sub_epi8(before[t], stands, before[t], minusOne);
            // The second chunk's rows below 65 are the first one's.
            if (t == 0)
                _mm512_storeu_si512(seen + from[t], after);
            else
                _mm512_mask_storeu_epi8(seen + from[t], interior[t], after);
            peopleLanes = _mm512_mask_sub_epi8(peopleLanes, stands, peopleLanes, minusOne);
            burningLanes = _mm512_mask_sub_epi8(burningLanes, burns[t], burningLanes, minusOne);
            inFireLanes = _mm512_mask_sub_epi8(inFireLanes, burns[t] & stands, inFireLanes, minusOne);
            if (const __mmask64 gone = dies | exits; gone != 0) {
                _mm512_mask_storeu_epi8(column + from[t], gone, zero);
                died += std::popcount(static_cast<std::uint64_t>(dies));
                saved += std::popcount(static_cast<std::uint64_t>(exits));
                casualties[count++] = {i, from[t], dies, gone};
            }
        }
        std::uint64_t* ever = figures.Ever + 2 * static_cast<std::ptrdiff_t>(i - 2);
        const auto first = static_cast<std::uint32_t>((i - 2) * ColumnBytes);
        NoteFresh(burns[0], ever[0], first, generation, fresh, freshCount);
        if constexpr (Chunks == 2)
            NoteFresh(burns[1] >> shift, ever[1], first + WordRows, generation, fresh, freshCount);
    }
    for (int c = 0; c < lastColumnCount; ++c)
        casualties[count++] = lastColumn[c];
    const auto sum = [](__m512i lanes) FLARVIK_AVX512 {
        alignas(64) std::uint64_t sums[8];
        _mm512_store_si512(sums, _mm512_sad_epu8(lanes, _mm512_setzero_si512()));
        std::uint64_t total = 0;
        for (const std::uint64_t part : sums)
            total += part;
        return static_cast<std::int32_t>(total);
    };
    people += sum(peopleLanes);
    dead += static_cast<std::int32_t>(died);
    rescued += static_cast<std::int32_t>(saved);
    figures.Burning = sum(burningLanes);
    figures.InFire = sum(inFireLanes);
    figures.FreshCount = freshCount;
    Report(*in.Sink, casualties, count);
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
    if (in.Sink == nullptr || lastCol < 3 || lastRow < 3 || lastCol > GridCapacity - 2 || lastRow > GridCapacity - 2 ||
        figures.Cols != lastCol || figures.Rows != lastRow) {
        return false;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // On a short board the 32-row form does half the work of the 64-row one
    // (171 ns against 150 ns on the office example with AVX-512; 1.33 us
    // against 1.37 us on the 100 x 100 open floor).
    switch (UsedVectorLevel()) {
    case VectorLevel::Avx512:
        if (lastRow > 32)
            GatherSixtyFourRows(cells, in, figures, people, dead, rescued);
        else
            GatherThirtyTwoRows(cells, in, figures, people, dead, rescued);
        break;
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
