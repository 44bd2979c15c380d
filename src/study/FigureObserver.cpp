#include "study/FigureObserver.h"

#include <algorithm>
#include <cstring>

#include "engine/RunController.h"

namespace flarvik {

namespace {

// 32 cells of one plane at a time; GCC's generic vectors, one AVX2 register
// where the processor has it, two SSE2 ones elsewhere.
using Bytes = std::uint8_t __attribute__((vector_size(32)));
using Words = std::uint16_t __attribute__((vector_size(64)));
constexpr std::size_t BytesPerStep = sizeof(Bytes);
// Steps a byte lane can count before it could wrap.
constexpr std::size_t StepsPerSum = 255;

// The 32 bytes at `p` into `v`; by reference, since a 32-byte vector in
// the calls' registers would change the calling convention between the AVX2
// and the default code.
void LoadBytes(Bytes& v, const void* p)
{
    std::memcpy(&v, p, sizeof v);
}

std::int32_t SumWords(const Words& v)
{
    std::int32_t sum = 0;
    for (std::size_t k = 0; k < BytesPerStep; ++k) {
        sum += v[k];
    }
    return sum;
}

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

// Where fire burns for the first time in a run: `ever` is 0xff where it has
// burned (the layout of `inside`), and the cells that newly burn are added
// to `fresh` by their index, `count` of them so far (a cell does once a run,
// so `fresh` holds as many as `inside` has bytes). No call in the loop: it
// would keep the loop's vectors in memory.
struct FirstFire {
    std::uint8_t* ever;
    std::uint8_t* scratch;  // as large as `ever`
    std::uint32_t* fresh;
    std::size_t& count;
};

// One pass over `bytes` bytes of the fire and person planes from the same
// cell on, taking only the cells where `inside` is 0xff: the burning cells,
// the people in fire and a byte more in `occupancy` (same index) where a
// person stands, and the cells that burn for the first time. Straight
// through the columns and the rows between them, with no branch and no sum
// per column; a second pass over a block finds the fresh fire's cells where
// the block had some. `bytes` is a multiple of BytesPerStep.
__attribute__((target_clones("avx2", "default"))) void ScanCells(const std::uint8_t* fire, const std::int8_t* person,
                                                                  const std::uint8_t* inside, std::size_t bytes,
                                                                  std::uint8_t* occupancy, std::int32_t& burning,
                                                                  std::int32_t& inFire, const FirstFire& firstFire)
{
    Words burningWords{};
    Words inFireWords{};
    for (std::size_t first = 0; first < bytes; first += StepsPerSum * BytesPerStep) {
        const std::size_t last = std::min(bytes, first + StepsPerSum * BytesPerStep);
        Bytes burningBytes{};
        Bytes inFireBytes{};
        Bytes anyFresh{};
        for (std::size_t k = first; k < last; k += BytesPerStep) {
            Bytes in;
            Bytes burning;
            Bytes standing;
            Bytes seen;
            LoadBytes(in, inside + k);
            LoadBytes(burning, fire + k);
            LoadBytes(standing, person + k);
            LoadBytes(seen, occupancy + k);
            // The comparisons give signed lanes of 0 or -1, as bytes 0 or 0xff.
            const auto burnsMask = burning != 0;
            const auto standsMask = standing != 0;
            Bytes burns;
            Bytes stands;
            LoadBytes(burns, &burnsMask);
            LoadBytes(stands, &standsMask);
            burns &= in;
            stands &= in;
            burningBytes -= burns;
            inFireBytes -= burns & stands;
            seen -= stands;
            std::memcpy(occupancy + k, &seen, sizeof seen);

            // Fire that is new in this run, kept aside for the pass below.
            Bytes ever;
            LoadBytes(ever, firstFire.ever + k);
            const Bytes fresh = burns & ~ever;
            ever |= burns;
            std::memcpy(firstFire.ever + k, &ever, sizeof ever);
            std::memcpy(firstFire.scratch + k, &fresh, sizeof fresh);
            anyFresh |= fresh;
        }
        std::uint64_t any[BytesPerStep / 8];
        std::memcpy(any, &anyFresh, sizeof any);
        if ((any[0] | any[1] | any[2] | any[3]) != 0) {
            for (std::size_t k = first; k < last; k += 8) {
                std::uint64_t word;
                std::memcpy(&word, firstFire.scratch + k, sizeof word);
                // Lanes are 0 or 0xff: one bit per fresh cell.
                for (std::uint64_t bits = word & 0x0101010101010101ull; bits != 0; bits &= bits - 1) {
                    firstFire.fresh[firstFire.count++] =
                        static_cast<std::uint32_t>(k + static_cast<std::size_t>(__builtin_ctzll(bits)) / 8);
                }
            }
        }
        burningWords += __builtin_convertvector(burningBytes, Words);
        inFireWords += __builtin_convertvector(inFireBytes, Words);
    }
    burning += SumWords(burningWords);
    inFire += SumWords(inFireWords);
}

}  // namespace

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

void FigureObserver::RunStarted(const CellGrid& cells, const Settings& settings, std::uint32_t /*seed*/)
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
    for (int i = 1; i <= lastCol; ++i) {
        for (int j = 1; j <= lastRow; ++j) {
            if (cells[i][j].Person == 0) {
                continue;
            }
            const bool floor = i > 1 && j > 1 && i < lastCol && j < lastRow && cells[i][j].Wall == 0;
            (floor ? people : offFloor) += 1;
        }
    }
    row_.PeopleStart = people;
    row_.PeopleOffFloor = offFloor;
    if (figures_ != nullptr) {
        unflushed_ = 0;
        FitScan(settings);
        std::fill(occupancy_.begin(), occupancy_.end(), 0);
        for (std::size_t f = 0; f < freshCount_; ++f) {
            everBurned_[freshFire_[f]] = 0;
        }
        freshCount_ = 0;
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
    const std::size_t cells = static_cast<std::size_t>(cols - 2) * GridCapacity;
    const std::size_t bytes = (cells + BytesPerStep - 1) / BytesPerStep * BytesPerStep;
    inside_.assign(bytes, 0);
    occupancy_.assign(bytes, 0);
    everBurned_.assign(bytes, 0);
    freshBytes_.assign(bytes, 0);
    freshFire_.assign(bytes, 0);
    fireGenerations_.assign(bytes, 0);
    freshCount_ = 0;
    for (int i = 2; i < cols; ++i) {
        const auto column = inside_.begin() + static_cast<std::ptrdiff_t>(i - 2) * GridCapacity;
        std::fill(column + 2, column + rows, std::uint8_t{0xff});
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
    std::int32_t burning = 0;
    std::int32_t inFire = 0;
    // The interior's columns from Cells column 2 on, rows and all; the frame
    // rows and the margin between them are left out by inside_.
    const std::size_t seenBefore = freshCount_;
    ScanCells(cells.FirePlane.Column(2), cells.PersonPlane.Column(2), inside_.data(), inside_.size(),
              occupancy_.data(), burning, inFire, FirstFire{everBurned_.data(), freshBytes_.data(), freshFire_.data(), freshCount_});
    std::fill(fireGenerations_.begin() + static_cast<std::ptrdiff_t>(seenBefore),
              fireGenerations_.begin() + static_cast<std::ptrdiff_t>(freshCount_), generation);
    for (std::size_t f = seenBefore; f < freshCount_; ++f) {
        // Cells column k / GridCapacity + 2, row k % GridCapacity; on the
        // ring next to the frame an exit may be beside it.
        const std::uint32_t k = freshFire_[f];
        const int col = static_cast<int>(k / GridCapacity) + 2;
        const int row = static_cast<int>(k % GridCapacity);
        if (col > 2 && row > 2 && col < scanCols_ - 1 && row < scanRows_ - 1) {
            continue;
        }
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (const int exit = exits_.At(col + dc, row + dr); exit >= 0 && row_.ExitFireReached[exit] == 0) {
                    row_.ExitFireReached[static_cast<std::size_t>(exit)] = generation;
                }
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
            for (std::size_t f = 0; f < freshCount_; ++f) {
                const std::uint32_t k = freshFire_[f];
                const int col = static_cast<int>(k / GridCapacity) + 1;  // of the maps
                const int row = static_cast<int>(k % GridCapacity) - 1;
                maps.FireArrival[maps.Index(col, row)].Add(fireGenerations_[f]);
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
