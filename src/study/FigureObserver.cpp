#include "study/FigureObserver.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/RunController.h"

namespace flarvik {

namespace {

// A column's interior is taken in chunks of 64 rows: one from row 0, and
// for more than 64 rows a second one ending at the last row, whose rows
// below 64 are left to the first.
constexpr int ChunkRows = 64;

std::uint64_t RowsBelow(int n)
{
    return n <= 0 ? 0 : n >= ChunkRows ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// What one scan of the interior works on: Cells columns 2 to cols - 1, rows
// 2 to rows - 1. `occupancy` has a byte per cell, (col - 2) * GridCapacity +
// row; `ever` the cells that have burned in this run, a bit per row of each
// chunk, two chunks a column; `arrival` gets the generation for the cells
// that newly burn, by their occupancy index, and `freshCount` counts them.
struct InteriorScan {
    const std::uint8_t* fire;    // FirePlane.Column(0)
    const std::int8_t* person;   // PersonPlane.Column(0)
    int cols;
    int rows;
    std::uint8_t* occupancy;
    std::uint64_t* ever;
    std::int32_t* arrival;
    std::int32_t generation;
    std::size_t freshCount;
    std::int32_t burning;
    std::int32_t inFire;
};

struct Chunks {
    int count;
    int from[2];
    std::uint64_t interior[2];
};

Chunks ChunksOf(int rows)
{
    Chunks c{rows > ChunkRows ? 2 : 1, {0, rows - ChunkRows}, {RowsBelow(rows) & ~RowsBelow(2), 0}};
    if (c.count == 2) {
        c.interior[1] = ~RowsBelow(ChunkRows - c.from[1]);
    }
    return c;
}

// The cells of `bits` (rows from `first` on) that burn for the first time.
inline void AddFresh(InteriorScan& scan, std::uint64_t& ever, std::uint64_t bits, std::uint32_t first)
{
    ever |= bits;
    for (; bits != 0; bits &= bits - 1) {
        scan.arrival[first + static_cast<std::uint32_t>(__builtin_ctzll(bits))] = scan.generation;
        ++scan.freshCount;
    }
}

void ScanPlain(InteriorScan& scan)
{
    const Chunks chunks = ChunksOf(scan.rows);
    for (int i = 2; i < scan.cols; ++i) {
        const std::size_t column = static_cast<std::size_t>(i) * GridCapacity;
        const std::size_t base = static_cast<std::size_t>(i - 2) * GridCapacity;
        for (int t = 0; t < chunks.count; ++t) {
            std::uint64_t burns = 0;
            for (int b = 0; b < ChunkRows; ++b) {
                const std::size_t j = static_cast<std::size_t>(chunks.from[t] + b);
                if (((chunks.interior[t] >> b) & 1) == 0) {
                    continue;
                }
                const bool burning = scan.fire[column + j] != 0;
                const bool stands = scan.person[column + j] != 0;
                scan.occupancy[base + j] += stands ? 1 : 0;
                scan.inFire += burning && stands ? 1 : 0;
                burns |= std::uint64_t{burning} << b;
            }
            scan.burning += __builtin_popcountll(burns);
            std::uint64_t& ever = scan.ever[2 * static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(t)];
            if (const std::uint64_t fresh = burns & ~ever; fresh != 0) {
                AddFresh(scan, ever, fresh, static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(chunks.from[t]));
            }
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FLARVIK_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

// A chunk where fire burns for the first time: the occupancy index of its
// first row and the rows.
struct FreshChunk {
    std::size_t First;
    std::uint64_t Rows;
};

// The figures of one chunk. The fire front crosses most columns: a fresh
// chunk is noted without a branch, which would often go the other way.
FLARVIK_AVX512 inline __attribute__((always_inline)) void TallyChunk(__mmask64 burns, __mmask64 stands,
                                                                     std::uint64_t& ever, std::size_t first,
                                                                     FreshChunk* fresh, std::size_t& freshCount,
                                                                     std::int64_t& burning, std::int64_t& inFire)
{
    burning += __builtin_popcountll(burns);
    inFire += __builtin_popcountll(burns & stands);
    const std::uint64_t rows = burns & ~ever;
    ever |= burns;
    fresh[freshCount] = {first, rows};
    freshCount += rows != 0 ? 1 : 0;
}

// The same with AVX-512's masks: a comparison gives a bit per row, the
// occupancy takes a masked add. The loads of a column come before its
// stores, and the second chunk stores only its own rows. The pointers are
// taken out of `scan`, which the stores could otherwise change.
template <int Count>
FLARVIK_AVX512 inline __attribute__((always_inline)) void ScanWideChunks(InteriorScan& scan, const Chunks& chunks)
{
    const __m512i minusOne = _mm512_set1_epi8(-1);
    const std::uint8_t* const fire = scan.fire;
    const std::int8_t* const person = scan.person;
    std::uint8_t* const occupancy = scan.occupancy;
    std::uint64_t* const everBits = scan.ever;
    const int cols = scan.cols;
    std::int64_t burning = 0;
    std::int64_t inFire = 0;
    const std::uint64_t interior0 = chunks.interior[0];
    const std::uint64_t interior1 = chunks.interior[1];
    const std::size_t from1 = static_cast<std::size_t>(chunks.from[1]);
    FreshChunk fresh[2 * GridCapacity];
    std::size_t freshCount = 0;
    for (int i = 2; i < cols; ++i) {
        const std::size_t column = static_cast<std::size_t>(i) * GridCapacity;
        const std::size_t base = static_cast<std::size_t>(i - 2) * GridCapacity;
        const __m512i f0 = _mm512_loadu_si512(fire + column);
        const __m512i p0 = _mm512_loadu_si512(person + column);
        __m512i seen0 = _mm512_loadu_si512(occupancy + base);
        const __mmask64 burns0 = _mm512_test_epi8_mask(f0, f0) & interior0;
        const __mmask64 stands0 = _mm512_test_epi8_mask(p0, p0) & interior0;
        if constexpr (Count == 2) {
            const __m512i f1 = _mm512_loadu_si512(fire + column + from1);
            const __m512i p1 = _mm512_loadu_si512(person + column + from1);
            __m512i seen1 = _mm512_loadu_si512(occupancy + base + from1);
            const __mmask64 burns1 = _mm512_test_epi8_mask(f1, f1) & interior1;
            const __mmask64 stands1 = _mm512_test_epi8_mask(p1, p1) & interior1;
            seen0 = _mm512_mask_sub_epi8(seen0, stands0, seen0, minusOne);
            seen1 = _mm512_mask_sub_epi8(seen1, stands1, seen1, minusOne);
            _mm512_storeu_si512(occupancy + base, seen0);
            _mm512_mask_storeu_epi8(occupancy + base + from1, interior1, seen1);
            TallyChunk(burns0, stands0, everBits[2 * (i - 2)], base, fresh, freshCount, burning, inFire);
            TallyChunk(burns1, stands1, everBits[2 * (i - 2) + 1], base + from1, fresh, freshCount, burning, inFire);
        } else {
            seen0 = _mm512_mask_sub_epi8(seen0, stands0, seen0, minusOne);
            _mm512_storeu_si512(occupancy + base, seen0);
            TallyChunk(burns0, stands0, everBits[2 * (i - 2)], base, fresh, freshCount, burning, inFire);
        }
    }
    const __m512i generation = _mm512_set1_epi32(scan.generation);
    for (std::size_t c = 0; c < freshCount; ++c) {
        for (int q = 0; q < ChunkRows / 16; ++q) {
            _mm512_mask_storeu_epi32(scan.arrival + fresh[c].First + 16 * q,
                                     static_cast<__mmask16>(fresh[c].Rows >> (16 * q)), generation);
        }
    }
    scan.burning += static_cast<std::int32_t>(burning);
    scan.inFire += static_cast<std::int32_t>(inFire);
    scan.freshCount += freshCount;
}

FLARVIK_AVX512 void ScanWide(InteriorScan& scan)
{
    const Chunks chunks = ChunksOf(scan.rows);
    if (chunks.count == 2) {
        ScanWideChunks<2>(scan, chunks);
    } else {
        ScanWideChunks<1>(scan, chunks);
    }
}
#endif

using ScanKernel = void (*)(InteriorScan&);

ScanKernel ChooseScan()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512bw")) {
        return ScanWide;
    }
#endif
    return ScanPlain;
}

ScanKernel TheScan = ChooseScan();

// Adds `counts` to `sums` and empties it; nothing to do while `any` is
// false (most runs crush nobody, say).
void AddCounts(std::vector<std::uint64_t>& sums, std::vector<std::uint8_t>& counts, bool& any)
{
    if (!any) {
        return;
    }
    const std::size_t cells = std::min(sums.size(), counts.size());
    for (std::size_t k = 0; k < cells; ++k) {
        sums[k] += counts[k];
    }
    std::fill(counts.begin(), counts.end(), 0);
    any = false;
}

// `counts` as `cells` zeros.
void ClearCounts(std::vector<std::uint8_t>& counts, std::size_t cells, bool& any)
{
    if (counts.size() != cells) {
        counts.assign(cells, 0);
    } else if (any) {
        std::fill(counts.begin(), counts.end(), 0);
    }
    any = false;
}

}  // namespace

void ScanWithWideRegisters(bool wide)
{
    TheScan = wide ? ChooseScan() : ScanPlain;
}

FigureObserver::FigureObserver(const ExitMap& exits) : exits_(exits)
{
    const std::size_t count = exits_.Exits().size();
    row_.ExitRescues.assign(count, 0);
    row_.ExitPeakFlow.assign(count, 0);
    row_.ExitFireReached.assign(count, 0);
    lastExitRescues_.assign(count, 0);
}

void FigureObserver::SetFigures(SettingFigures* figures)
{
    figures_ = figures;
    mapCols_ = figures_ != nullptr ? static_cast<unsigned>(figures_->Maps().Cols) : 0;
    mapRows_ = figures_ != nullptr ? static_cast<unsigned>(figures_->Maps().Rows) : 0;
}

void FigureObserver::RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting&,
                                std::uint32_t /*seed*/)
{
    for (auto* list : {&row_.ExitRescues, &row_.ExitPeakFlow, &row_.ExitFireReached, &lastExitRescues_}) {
        std::fill(list->begin(), list->end(), 0);
    }
    row_.Dead = row_.Crushed = row_.Rescued = row_.Left = 0;
    row_.EvacuationTime = row_.Rescued50 = row_.Rescued90 = row_.Cleared = 0;
    // Who stands on the frame or on a wall takes no part: the first
    // generation removes them uncounted.
    std::int32_t people = 0;
    std::int32_t offFloor = 0;
    const int lastCol = settings.SpanCols - 2;
    const int lastRow = settings.SpanRows - 2;
    // Straight through the planes, a column at a time, with no branch.
    std::int32_t standing = 0;
    for (int i = 1; i <= lastCol; ++i) {
        const std::int8_t* person = cells.PersonPlane.Column(i);
        const std::uint8_t* wall = cells.WallPlane.Column(i);
        for (int j = 1; j <= lastRow; ++j) {
            standing += static_cast<std::int32_t>(person[j] != 0);
        }
        if (i > 1 && i < lastCol) {
            for (int j = 2; j < lastRow; ++j) {
                people += static_cast<std::int32_t>((person[j] != 0) & (wall[j] == 0));
            }
        }
    }
    offFloor = standing - people;
    row_.PeopleStart = people;
    row_.PeopleOffFloor = offFloor;
    if (figures_ != nullptr) {
        unflushed_ = 0;
        FitScan(settings);
        std::fill(occupancy_.begin(), occupancy_.end(), 0);
        std::fill(ever_.begin(), ever_.end(), 0);
        const std::size_t cells = figures_->Maps().Deaths.size();
        ClearCounts(deaths_, cells, anyDeaths_);
        ClearCounts(crushings_, cells, anyCrushings_);
    }
}

void FigureObserver::FitScan(const Settings& settings)
{
    const CellMaps& maps = figures_->Maps();
    const int cols = std::max(2, std::min(settings.SpanCols - 2, maps.Cols));
    const int rows = std::max(2, std::min(settings.SpanRows - 2, maps.Rows));
    if (cols == scanCols_ && rows == scanRows_ && maps.Rows == scanMapRows_) {
        return;
    }
    if (unflushed_ > 0) {
        FlushCellCounts();
    }
    scanCols_ = cols;
    scanRows_ = rows;
    scanMapRows_ = maps.Rows;
    // A column's chunks reach at most 64 rows past its start.
    const std::size_t cells = static_cast<std::size_t>(cols - 2) * GridCapacity + ChunkRows;
    occupancy_.assign(cells, 0);
    ever_.assign(2 * static_cast<std::size_t>(cols - 2), 0);
    arrival_.assign(cells, 0);
    // The cells of the ring next to the frame that have an exit beside them.
    exitNeighbours_.clear();
    const Chunks chunks = ChunksOf(rows);
    for (int i = 2; i < cols; ++i) {
        for (int j = 2; j < rows; ++j) {
            if (i > 2 && j > 2 && i < cols - 1 && j < rows - 1) {
                continue;
            }
            const int t = chunks.count == 2 && j >= ChunkRows ? 1 : 0;
            const ExitNeighbour cell{0, 2 * static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(t),
                                     std::uint64_t{1} << (j - chunks.from[t])};
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    if (const int exit = exits_.At(i + dc, j + dr); exit >= 0) {
                        ExitNeighbour near = cell;
                        near.Exit = static_cast<std::size_t>(exit);
                        exitNeighbours_.push_back(near);
                    }
                }
            }
        }
    }
}

void FigureObserver::GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                                       const Settings& settings)
{
    if (totals.Rescued > row_.Rescued) {
        row_.EvacuationTime = generation;
    }
    row_.Dead = totals.Dead;
    row_.Crushed = totals.Crushed;
    row_.Rescued = totals.Rescued;
    row_.Left = totals.People;
    const std::int64_t start = row_.PeopleStart;
    if (start > 0) {
        if (row_.Rescued50 == 0 && 2 * std::int64_t{totals.Rescued} >= start) {
            row_.Rescued50 = generation;
        }
        if (row_.Rescued90 == 0 && 10 * std::int64_t{totals.Rescued} >= 9 * start) {
            row_.Rescued90 = generation;
        }
    }
    if (row_.Cleared == 0 && totals.People == 0) {
        row_.Cleared = generation;
    }
    // The exits' rescues in this generation (the fire near them is seen in
    // the scan below).
    for (std::size_t e = 0; e < row_.ExitRescues.size(); ++e) {
        const std::int32_t flow = row_.ExitRescues[e] - lastExitRescues_[e];
        lastExitRescues_[e] = row_.ExitRescues[e];
        row_.ExitPeakFlow[e] = std::max(row_.ExitPeakFlow[e], flow);
        if (figures_ != nullptr && flow != 0) {
            figures_->AddExitFlow(generation, e, static_cast<std::uint64_t>(flow));
        }
    }
    if (figures_ == nullptr) {
        return;
    }

    FitScan(settings);
    InteriorScan scan{cells.FirePlane.Column(0), cells.PersonPlane.Column(0), scanCols_, scanRows_,
                      occupancy_.data(), ever_.data(), arrival_.data(), generation, 0, 0, 0};
    TheScan(scan);
    const std::int32_t burning = scan.burning;
    const std::int32_t inFire = scan.inFire;
    // Fire has reached an exit when it has burned on one of the interior
    // cells next to it.
    if (scan.freshCount != 0) {
        for (const ExitNeighbour& near : exitNeighbours_) {
            if (row_.ExitFireReached[near.Exit] == 0 && (ever_[near.Word] & near.Bit) != 0) {
                row_.ExitFireReached[near.Exit] = generation;
            }
        }
    }
    if (++unflushed_ == 255) {
        FlushCellCounts();
    }
    figures_->AddGeneration(generation,
                            {totals.People, totals.Dead, totals.Crushed, totals.Rescued, burning, inFire});
}

void FigureObserver::FlushCellCounts()
{
    CellMaps& maps = figures_->Maps();
    if (maps.Rows == scanMapRows_) {
        for (int i = 2; i < scanCols_; ++i) {
            const std::uint8_t* seen = occupancy_.data() + static_cast<std::ptrdiff_t>(i - 2) * GridCapacity;
            std::uint64_t* sums = maps.Occupancy.data() + maps.Index(i - 1, 0) - 1;
            for (int j = 2; j < scanRows_; ++j) {
                sums[j] += seen[j];
            }
        }
    }
    AddCounts(maps.Deaths, deaths_, anyDeaths_);
    AddCounts(maps.Crushings, crushings_, anyCrushings_);
    std::fill(occupancy_.begin(), occupancy_.end(), 0);
    unflushed_ = 0;
}

void FigureObserver::RunEnded(std::int32_t /*generations*/)
{
    if (figures_ != nullptr) {
        figures_->CountRun();
        FlushCellCounts();
        CellMaps& maps = figures_->Maps();
        if (maps.Rows == scanMapRows_) {
            // Column by column, where the counts lie one after the other: the
            // counts a column adds to are asked for in the cache first, most
            // of them being out of it after a run.
            const Chunks chunks = ChunksOf(scanRows_);
            std::pair<ValueCounts*, std::int32_t> column[GridCapacity];
            for (int i = 2; i < scanCols_; ++i) {
                const std::size_t base = static_cast<std::size_t>(i - 2) * GridCapacity;
                std::size_t burned = 0;
                for (int t = 0; t < chunks.count; ++t) {
                    const int from = chunks.from[t];
                    for (std::uint64_t bits = ever_[2 * static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(t)];
                         bits != 0; bits &= bits - 1) {
                        const int row = from + __builtin_ctzll(bits);
                        column[burned] = {&maps.FireArrival[maps.Index(i - 1, row - 1)],
                                          arrival_[base + static_cast<std::size_t>(row)]};
                        column[burned].first->Prefetch(column[burned].second);
                        ++burned;
                    }
                }
                for (std::size_t k = 0; k < burned; ++k) {
                    column[k].first->Add(column[k].second);
                }
            }
        }
    }
}

void FigureObserver::PersonCrushed(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++crushings_[static_cast<std::size_t>(k)];
        anyCrushings_ = true;
    }
}

void FigureObserver::PersonDied(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++deaths_[static_cast<std::size_t>(k)];
        anyDeaths_ = true;
    }
}

void FigureObserver::PersonRescued(int col, int row)
{
    if (col < 0 || row < 0 || col >= GridCapacity || row >= GridCapacity) {
        return;
    }
    if (const int exit = exits_.At(col, row); exit >= 0) {
        ++row_.ExitRescues[static_cast<std::size_t>(exit)];
    }
}

}  // namespace flarvik
