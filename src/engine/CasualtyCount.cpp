// The accounting phase: the frame cell by cell, the interior a column at a
// time on 16-byte lanes (see ColumnLanes.h). test::PlainCountCasualties in
// tests/support/PlainGeneration.h is the same cell by cell over the whole
// area; tests/engine/PlainComparisonTest.cpp holds the two equal, with the
// same casualties reported to a sink.

#include "engine/CasualtyCount.h"

#include <bit>

#include "engine/ColumnLanes.h"
#include "engine/RunObserver.h"

namespace flarvik {

namespace {

// Death, rescue and head count for one cell, in that order.
void AccountCell(CellRef cell, int i, int j, bool onFrame, const GenerationInput& in, std::int32_t& people,
                 std::int32_t& dead, std::int32_t& rescued)
{
    if (cell.Person > in.Snapshot.BurnsToDeath) {
        ++dead;
        cell.Person = 0;
        if (in.Sink != nullptr)
            in.Sink->PersonDied(i, j);
    }
    // Anybody on the frame has just stepped onto an exit: the movement's
    // copy-back removed whoever stood there before.
    if (onFrame && cell.Person != 0) {
        ++rescued;
        cell.Person = 0;
        if (in.Sink != nullptr)
            in.Sink->PersonRescued(i, j);
    }
    if (cell.Person != 0)
        ++people;
}

// The interior sixteen rows at a time: death and head count only. Every
// cell of the interior is independent of the others, so the order of the
// visit does not change the result. A threshold beyond the byte range means
// nobody (127 or more) or everybody (below -128) dies. With Report, the
// rows of each column's deaths are kept as lane bits and the sink is told of
// them column after column once the loop is done: a call inside the loop
// would make the compiler keep its constants in memory instead of registers.
// Without, the loop is what it would be with no sink at all.
template <bool Report>
void CountInterior(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead)
{
    using namespace lanes;
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    if (spanRows <= 4)
        return;
    const std::int32_t burnsToDeath = in.Snapshot.BurnsToDeath;
    const RowMask interior(2, spanRows - 3);
    const Lanes threshold = Splat(ClampToByte(burnsToDeath));
    const Lanes everybody = Splat(burnsToDeath < -128 ? -1 : 0);
    const int chunks = (spanRows - 4 + LaneCount - 1) / LaneCount;
    // With a threshold of 0 or more nobody dies on an empty cell, so a column
    // with nobody in it changes nothing and counts nothing.
    const bool emptyStaysEmpty = burnsToDeath >= 0;
    // The columns with deaths and, per chunk, the lanes that died (lane k of
    // chunk t is row 2 + 16t + k).
    struct ColumnDeaths {
        int Column;
        std::uint32_t Lanes[ChunksPerColumn];
    };
    [[maybe_unused]] ColumnDeaths deathsBy[Report ? GridCapacity : 1];
    [[maybe_unused]] int columnsWithDeaths = 0;
    for (int i = 2; i <= spanCols - 3; ++i) {
        std::int8_t* column = cells.PersonPlane.Column(i);
        if (emptyStaysEmpty) {
            Lanes anybody{};
            for (int t = 0; t < chunks; ++t)
                anybody |= Load(column + 2 + t * LaneCount) & interior.At(2 + t * LaneCount);
            if (LaneBits(anybody != 0) == 0)
                continue;
        }
        Lanes deadLanes{};
        Lanes peopleLanes{};
        for (int t = 0; t < chunks; ++t) {
            const int j = 2 + t * LaneCount;
            const Lanes mask = interior.At(j);
            const Lanes person = Load(column + j);
            const Lanes dies = ((person > threshold) | everybody) & mask;
            const Lanes left = person & ~dies;
            if constexpr (Report)
                deathsBy[columnsWithDeaths].Lanes[t] = LaneBits(dies);
            deadLanes -= dies;
            peopleLanes -= (left != 0) & mask;
            Store(column + j, left);
        }
        const int columnDead = SumLanes(std::bit_cast<WrappingLanes>(deadLanes));
        dead += columnDead;
        people += SumLanes(std::bit_cast<WrappingLanes>(peopleLanes));
        if constexpr (Report) {
            deathsBy[columnsWithDeaths].Column = i;
            columnsWithDeaths += columnDead != 0 ? 1 : 0;
        }
    }
    if constexpr (Report) {
        for (int c = 0; c < columnsWithDeaths; ++c) {
            const ColumnDeaths& column = deathsBy[c];
            for (int t = 0; t < chunks; ++t) {
                for (std::uint32_t bits = column.Lanes[t]; bits != 0; bits &= bits - 1)
                    in.Sink->PersonDied(column.Column, 2 + LaneCount * t + std::countr_zero(bits));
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
    dead += SumLanes(std::bit_cast<WrappingLanes>(deadLanes));
    rescued += SumLanes(std::bit_cast<WrappingLanes>(rescuedLanes));
}

}  // namespace

void CountCasualties(CellGrid& cells, const GenerationInput& in, std::int32_t& people, std::int32_t& dead,
                     std::int32_t& rescued)
{
    const int lastCol = in.SpanCols - 2;
    const int lastRow = in.SpanRows - 2;

    // The frame: its two columns a chunk at a time and its two rows cell by
    // cell, visited column after column as a sink is told of them.
    if (lastCol >= 2 && lastRow >= 1) {
        const auto frameColumn = in.Sink != nullptr ? CountFrameColumn<true> : CountFrameColumn<false>;
        frameColumn(cells, 1, in, dead, rescued);
        for (int i = 2; i < lastCol; ++i) {
            AccountCell(cells[i][1], i, 1, true, in, people, dead, rescued);
            if (lastRow > 1)
                AccountCell(cells[i][lastRow], i, lastRow, true, in, people, dead, rescued);
        }
        frameColumn(cells, lastCol, in, dead, rescued);
    } else {
        for (int i = 1; i <= lastCol; ++i) {
            const bool frameCol = i == 1 || i == lastCol;
            for (int j = 1; j <= lastRow; j += (frameCol || j == lastRow) ? 1 : lastRow - 1)
                AccountCell(cells[i][j], i, j, true, in, people, dead, rescued);
        }
    }

    if (in.Sink != nullptr)
        CountInterior<true>(cells, in, people, dead);
    else
        CountInterior<false>(cells, in, people, dead);
}

}  // namespace flarvik
