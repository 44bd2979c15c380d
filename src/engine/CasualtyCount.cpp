// The accounting phase: a column at a time on 16-byte lanes (see
// ColumnLanes.h), the frame rows with the rows between them. test::PlainCountCasualties in
// tests/support/PlainGeneration.h is the same cell by cell over the whole
// area; tests/engine/PlainComparisonTest.cpp holds the two equal, with the
// same casualties reported to a sink.

#include "engine/CasualtyCount.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/CasualtyCountFigures.h"
#include "engine/ColumnLanes.h"
#include "engine/RunObserver.h"
#include "platform/BitCast.h"
#include "platform/VectorLevel.h"

namespace flarvik {

namespace {

// Death and rescue for one cell of the frame, in that order; it ends empty.
void AccountFrameCell(CellRef cell, int i, int j, const GenerationInput& in, std::int32_t& dead,
                      std::int32_t& rescued)
{
    if (cell.Person > in.Snapshot.BurnsToDeath) {
        ++dead;
        cell.Person = 0;
        if (in.Sink != nullptr)
            in.Sink->PersonDied(i, j);
    }
    // Anybody on the frame has just stepped onto an exit: the movement's
    // copy-back removed whoever stood there before.
    if (cell.Person != 0) {
        ++rescued;
        cell.Person = 0;
        if (in.Sink != nullptr)
            in.Sink->PersonRescued(i, j);
    }
}

// The columns between the two frame columns sixteen rows at a time, rows 1
// to lastRow: death everywhere, rescue on the two frame rows, head count in
// the interior. Every cell is independent of the others, so the order of
// the visit does not change the result. A threshold beyond the byte range
// means nobody (127 or more) or everybody (below -128) dies. With Report,
// the lanes of each column's casualties are kept as bits and the sink is
// told of them column after column, row after row, once the loop is done:
// a call inside the loop would make the compiler keep its constants in
// memory instead of registers. Without, the loop is what it would be with
// no sink at all.
template <bool Report>
void CountInnerColumns(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead,
                       std::int32_t& rescued)
{
    using namespace lanes;
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    const RowMask span(1, lastRow);
    const RowMask interior(2, lastRow - 1);
    const Lanes threshold = Splat(ClampToByte(burnsToDeath));
    const Lanes everybody = Splat(burnsToDeath < -128 ? -1 : 0);
    const int chunks = (lastRow + LaneCount - 1) / LaneCount;
    // With a threshold of 0 or more nobody dies on an empty cell, so a column
    // with nobody in it changes nothing and counts nothing.
    const bool emptyStaysEmpty = burnsToDeath >= 0;
    // The columns with casualties and, per chunk, the lanes that died and
    // that were rescued (lane k of chunk t is row 1 + 16t + k).
    struct ColumnCasualties {
        int Column;
        std::uint32_t Died[ChunksPerColumn];
        std::uint32_t Saved[ChunksPerColumn];
    };
    [[maybe_unused]] ColumnCasualties casualties[Report ? GridCapacity : 1];
    [[maybe_unused]] int columnsWithCasualties = 0;
    for (int i = 2; i < lastCol; ++i) {
        std::int8_t* column = cells.PersonPlane.Column(i);
        if (emptyStaysEmpty) {
            Lanes anybody{};
            for (int t = 0; t < chunks; ++t)
                anybody |= Load(column + 1 + t * LaneCount) & span.At(1 + t * LaneCount);
            if (LaneBits(anybody != 0) == 0)
                continue;
        }
        Lanes deadLanes{};
        Lanes savedLanes{};
        Lanes peopleLanes{};
        for (int t = 0; t < chunks; ++t) {
            const int j = 1 + t * LaneCount;
            const Lanes inSpan = span.At(j);
            const Lanes inside = interior.At(j);
            const Lanes person = Load(column + j);
            const Lanes dies = ((person > threshold) | everybody) & inSpan;
            // Anybody on a frame row has just stepped onto an exit.
            const Lanes saved = (person != 0) & ~dies & inSpan & ~inside;
            const Lanes left = person & ~(dies | saved);
            if constexpr (Report) {
                casualties[columnsWithCasualties].Died[t] = LaneBits(dies);
                casualties[columnsWithCasualties].Saved[t] = LaneBits(saved);
            }
            deadLanes -= dies;
            savedLanes -= saved;
            peopleLanes -= (left != 0) & inside;
            Store(column + j, left);
        }
        const int columnDead = SumLanes(BitCast<WrappingLanes>(deadLanes));
        const int columnSaved = SumLanes(BitCast<WrappingLanes>(savedLanes));
        dead += columnDead;
        rescued += columnSaved;
        people += SumLanes(BitCast<WrappingLanes>(peopleLanes));
        if constexpr (Report) {
            casualties[columnsWithCasualties].Column = i;
            columnsWithCasualties += columnDead + columnSaved != 0 ? 1 : 0;
        }
    }
    if constexpr (Report) {
        for (int c = 0; c < columnsWithCasualties; ++c) {
            const ColumnCasualties& column = casualties[c];
            for (int t = 0; t < chunks; ++t) {
                const std::uint32_t died = column.Died[t];
                for (std::uint32_t bits = died | column.Saved[t]; bits != 0; bits &= bits - 1) {
                    const int row = 1 + LaneCount * t + std::countr_zero(bits);
                    if ((died >> std::countr_zero(bits)) & 1U)
                        in.Sink->PersonDied(column.Column, row);
                    else
                        in.Sink->PersonRescued(column.Column, row);
                }
            }
        }
    }
}

// The two frame columns sixteen rows at a time: whoever is there dies or
// has just stepped onto an exit and is rescued, so every cell ends empty.
// With Report, the sink is told of each chunk's casualties row after row,
// as the cell by cell visit would.
template <bool Report>
void CountFrameColumn(CellGrid& cells, int i, const GenerationInput& in, std::int32_t& dead,
                      std::int32_t& rescued)
{
    using namespace lanes;
    const int lastRow = in.SpanRows - 2;
    const RowMask frame(1, lastRow);
    const Lanes threshold = Splat(ClampToByte(in.Snapshot.BurnsToDeath));
    const Lanes everybody = Splat(in.Snapshot.BurnsToDeath < -128 ? -1 : 0);
    std::int8_t* column = cells.PersonPlane.Column(i);
    Lanes deadLanes{};
    Lanes rescuedLanes{};
    for (int j = 1; j <= lastRow; j += LaneCount) {
        const Lanes mask = frame.At(j);
        const Lanes person = Load(column + j);
        const Lanes dies = ((person > threshold) | everybody) & mask;
        const Lanes saved = (person != 0) & ~dies & mask;
        deadLanes -= dies;
        rescuedLanes -= saved;
        Store(column + j, person & ~mask);
        if constexpr (Report) {
            // A set lane k is row j + k.
            const std::uint32_t died = LaneBits(dies);
            for (std::uint32_t bits = died | LaneBits(saved); bits != 0; bits &= bits - 1) {
                const int k = std::countr_zero(bits);
                if ((died >> k) & 1U)
                    in.Sink->PersonDied(i, j + k);
                else
                    in.Sink->PersonRescued(i, j + k);
            }
        }
    }
    dead += SumLanes(BitCast<WrappingLanes>(deadLanes));
    rescued += SumLanes(BitCast<WrappingLanes>(rescuedLanes));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FLARVIK_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

// Columns 1 to lastCol 64 rows at a time with AVX-512's lane masks: one
// comparison per chunk gives the deaths as bits, the counts are the bits'
// population, and only the lanes that empty are stored. The sink hears of
// the casualties column after column, row after row, as the plain visit
// tells them. As in the fire rule, no store reaches past the column's last
// span row: a second chunk starts at lastRow - 63, its overlap with the
// first masked out and loaded before the first chunk's store.
template <int Chunks>
FLARVIK_AVX512 inline __attribute__((always_inline)) void CountSixtyFour(CellGrid& cells, const GenerationInput& in, std::int32_t& people,
                                                  std::int32_t& dead, std::int32_t& rescued)
{
    constexpr int Width = 64;
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    // Bits 0..n-1.
    const auto below = [](int n) -> std::uint64_t {
        return n <= 0 ? 0 : n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    };
    // Lane k of chunk t is row from[t] + k.
    const int from[2] = {1, lastRow + 1 - Width};
    std::uint64_t span[Chunks];
    std::uint64_t interior[Chunks];
    span[0] = below(lastRow);
    interior[0] = below(lastRow - 1) & ~below(1);
    if constexpr (Chunks == 2) {
        span[1] = ~below(1 + Width - from[1]);  // the rows from 65 on
        interior[1] = span[1] & below(Width - 1);
    }
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    const __m512i threshold = _mm512_set1_epi8(static_cast<char>(lanes::ClampToByte(burnsToDeath)));
    const bool everybody = burnsToDeath < -128;
    const __m512i zero = _mm512_setzero_si512();
    std::int32_t peopleLeft = 0;
    std::int32_t died = 0;
    std::int32_t saved = 0;
    for (int i = 1; i <= lastCol; ++i) {
        const bool frameColumn = i == 1 || i == lastCol;
        std::int8_t* column = cells.PersonPlane.Column(i);
        __m512i person[Chunks];
        for (int t = 0; t < Chunks; ++t)
            person[t] = _mm512_loadu_si512(column + from[t]);
        for (int t = 0; t < Chunks; ++t) {
            const std::uint64_t somebody = _mm512_test_epi8_mask(person[t], person[t]);
            const std::uint64_t inside = frameColumn ? 0 : interior[t];
            const std::uint64_t dies =
                everybody ? span[t] : _mm512_mask_cmpgt_epi8_mask(span[t], person[t], threshold);
            // Anybody on the frame has just stepped onto an exit.
            const std::uint64_t exits = somebody & ~dies & span[t] & ~inside;
            peopleLeft += std::popcount(somebody & ~dies & inside);
            const std::uint64_t gone = dies | exits;
            if (gone == 0)
                continue;
            _mm512_mask_storeu_epi8(column + from[t], gone, zero);
            died += std::popcount(dies);
            saved += std::popcount(exits);
            if (in.Sink != nullptr) {
                for (std::uint64_t bits = gone; bits != 0; bits &= bits - 1) {
                    const int k = std::countr_zero(bits);
                    if ((dies >> k) & 1U)
                        in.Sink->PersonDied(i, from[t] + k);
                    else
                        in.Sink->PersonRescued(i, from[t] + k);
                }
            }
        }
    }
    people += peopleLeft;
    dead += died;
    rescued += saved;
}

FLARVIK_AVX512 void CountSixtyFourRows(CellGrid& cells, const GenerationInput& in, std::int32_t& people,
                                       std::int32_t& dead, std::int32_t& rescued)
{
    static_assert(GridCapacity - 2 <= 2 * 64);
    if (in.SpanRows - 2 > 64)
        CountSixtyFour<2>(cells, in, people, dead, rescued);
    else
        CountSixtyFour<1>(cells, in, people, dead, rescued);
}
#endif

// The 16-row form, with the interior's reports kept apart or not.
void CountSixteenRows(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead,
                      std::int32_t& rescued)
{
    const int lastCol = in.SpanCols - 2;
    // The two frame columns and the columns between them, as the sink
    // expects them: column after column.
    const bool report = in.Sink != nullptr;
    const auto frameColumn = report ? CountFrameColumn<true> : CountFrameColumn<false>;
    frameColumn(cells, 1, in, dead, rescued);
    if (report)
        CountInnerColumns<true>(cells, in, people, dead, rescued);
    else
        CountInnerColumns<false>(cells, in, people, dead, rescued);
    frameColumn(cells, lastCol, in, dead, rescued);
}

using CountKernel = void (*)(CellGrid&, const GenerationInput&, std::int32_t&, std::int32_t&, std::int32_t&);

// The form for the vector level in force.
CountKernel ChosenCount()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (UsedVectorLevel() == VectorLevel::Avx512)
        return CountSixtyFourRows;
#endif
    return CountSixteenRows;
}

void CountWith(CountKernel count, CellGrid& cells, const GenerationInput& in, std::int32_t& people,
               std::int32_t& dead, std::int32_t& rescued)
{
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;
    if (lastCol < 3 || lastRow < 3) {
        // No interior: every cell lies on the frame; a few, one by one.
        for (int i = 1; i <= lastCol; ++i) {
            for (int j = 1; j <= lastRow; ++j)
                AccountFrameCell(cells[i][j], i, j, in, dead, rescued);
        }
        return;
    }
    count(cells, in, people, dead, rescued);
}

}  // namespace

void CountCasualties(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead,
                     std::int32_t& rescued)
{
    // A study's figures come with the casualties, on the same pass.
    if (in.Sink != nullptr) {
        if (CellFigures* figures = in.Sink->FiguresToGather();
            figures != nullptr && CountCasualtiesGatheringFigures(cells, in, *figures, people, dead, rescued))
            return;
    }
    CountWith(ChosenCount(), cells, in, people, dead, rescued);
}

void CountCasualtiesSixteenRows(CellGrid& cells, const GenerationInput& in, std::int32_t& people,
                                std::int32_t& dead, std::int32_t& rescued)
{
    CountWith(CountSixteenRows, cells, in, people, dead, rescued);
}

}  // namespace flarvik
