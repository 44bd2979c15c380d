/*
 * Sums up the runs of a study as their events come in: the row of the current run, and the figures
 * of a setting while one is set. RunStarted clears the run's state and fits the buffers, the
 * casualty and rescue calls count during a generation, and GenerationCounted then turns totals and
 * board into figures. Cell counts collect in byte arrays and move to the wider sums of the maps by
 * a flush, which must come before a byte can pass 255. Fire arrivals wait as bit words until
 * RunEnded adds them to the maps or, in batches, to a table that FlushFigures empties.
 */
#include "study/FigureObserver.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/RunController.h"

namespace flarvik {

namespace {

constexpr int ColumnBytes = FigureColumnBytes;
constexpr int WordRows = FigureWordRows;

// Adds `counts` to `sums` and empties it; nothing to do while `any` is
// false (most runs crush nobody, say).
void AddCounts(std::vector<std::uint64_t>& sums, std::vector<std::uint8_t>& counts, bool& any)
{
    if (!any) {
        return;
    }
    // The shorter length bounds the loop, so counts made for maps of another size stay inside both
    // lists.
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
    // A list of the right size whose flag is down holds zeros already, so it needs no write at
    // all.
    if (counts.size() != cells) {
        counts.assign(cells, 0);
    } else if (any) {
        std::fill(counts.begin(), counts.end(), 0);
    }
    any = false;
}

}  // namespace

FigureObserver::FigureObserver(const ExitMap& exits) : exits_(exits)
{
    // The lists get their length here and are only zeroed later, so an index from exits_ fits them
    // for the observer's whole life.
    const std::size_t count = exits_.Exits().size();
    row_.ExitRescues.assign(count, 0);
    row_.ExitPeakFlow.assign(count, 0);
    row_.ExitFireReached.assign(count, 0);
    lastExitRescues_.assign(count, 0);
}

void FigureObserver::SetFigures(SettingFigures* figures)
{
    // What waits was counted for the old setting, so it has to be flushed while figures_ still
    // points there.
    if (figures != figures_) {
        FlushFigures();
    }
    figures_ = figures;
    // With 0 x 0 maps MapIndex gives -1 for every cell, which turns casualty counting off without
    // a test of figures_.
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
    // The board's cells run from 1 to SpanCols - 2, frame included. With SpanCols 12 the frame
    // columns are 1 and 10, and the interior is 2 to 9.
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
    // With 40 persons standing in the whole area and 37 on open interior cells, 3 are off the
    // floor.
    offFloor = standing - people;
    row_.PeopleStart = people;
    row_.PeopleOffFloor = offFloor;
    if (figures_ != nullptr) {
        // This comes before the clearing below because a new fit may first flush counts that
        // earlier runs of a batch left behind.
        FitScan(settings);
        // In batches the cell counts go on from run to run until flushed.
        if (!batchArrivals_) {
            unflushed_ = 0;
            std::fill(occupancy_.begin(), occupancy_.end(), 0);
        }
        std::fill(ever_.begin(), ever_.end(), 0);
        gather_.FreshCount = 0;
        gather_.Gathered = false;
        gather_.Generation = 1;
        runGenerations_ = 0;
        freshSeen_ = 0;
        // Counts down as exits are reached, so that the search in GenerationCounted can stop once
        // it is 0.
        unreachedExits_ = row_.ExitFireReached.size();
        const std::size_t cells = figures_->Maps().Deaths.size();
        // In a batch the casualties of earlier runs still wait here, so they are cleared only when
        // the size no longer matches the maps.
        if (!batchArrivals_ || deaths_.size() != cells) {
            ClearCounts(deaths_, cells, anyDeaths_);
            ClearCounts(crushings_, cells, anyCrushings_);
        }
    }
}

void FigureObserver::FitScan(const Settings& settings)
{
    const CellMaps& maps = figures_->Maps();
    // The scan covers what board and maps share. The lower bound of 2 keeps cols - 2 from going
    // negative and leaves the loops from 2 empty.
    const int cols = std::max(2, std::min(settings.SpanCols - 2, maps.Cols));
    const int rows = std::max(2, std::min(settings.SpanRows - 2, maps.Rows));
    fittedCols_ = settings.SpanCols;
    fittedRows_ = settings.SpanRows;
    fittedMaps_ = &maps;
    if (cols == scanCols_ && rows == scanRows_ && maps.Rows == scanMapRows_) {
        return;
    }
    // The flush reads occupancy_ by the old scan sizes, so it must run before they are replaced.
    if (unflushed_ > 0) {
        FlushCellCounts();
    }
    scanCols_ = cols;
    scanRows_ = rows;
    scanMapRows_ = maps.Rows;
    const std::size_t columns = static_cast<std::size_t>(cols - 2);
    // Each interior column has ColumnBytes bytes, with row j at byte j - 1, and two words of
    // ever_, with row j at bit j - 1 counted across both.
    occupancy_.assign(columns * ColumnBytes, 0);
    ever_.assign(2 * columns, 0);
    // Every entry holds a cell that burns for the first time in the run, and
    // one more is written past the last.
    fresh_.assign(columns * ColumnBytes + 1, FreshFire{});
    gather_.Cols = cols;
    gather_.Rows = rows;
    gather_.Occupancy = occupancy_.data();
    gather_.Ever = ever_.data();
    gather_.Fresh = fresh_.data();
    gather_.FreshCount = 0;
    gather_.Gathered = false;
    freshSeen_ = 0;
    // The cells of the ring next to the frame that have an exit beside them,
    // as bits of ever_, one entry per exit and word.
    exitNeighbours_.clear();
    for (int i = 2; i < cols; ++i) {
        for (int j = 2; j < rows; ++j) {
            // Only the outermost interior cells can touch the frame, where the exits lie.
            if (i > 2 && j > 2 && i < cols - 1 && j < rows - 1) {
                continue;
            }
            const std::size_t word = 2 * static_cast<std::size_t>(i - 2) + static_cast<std::size_t>((j - 1) / WordRows);
            const std::uint64_t bit = std::uint64_t{1} << ((j - 1) % WordRows);
            // Diagonal neighbours count too: an exit cell in column 12 of row 1 is touched by
            // columns 11, 12 and 13 of row 2.
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const int exit = exits_.At(i + dc, j + dr);
                    if (exit < 0) {
                        continue;
                    }
                    // Cells of one exit that share a word are merged into one entry, so a single
                    // AND later tests them all.
                    const auto same =
                        std::find_if(exitNeighbours_.begin(), exitNeighbours_.end(), [&](const ExitNeighbour& e) {
                            return e.Exit == static_cast<std::size_t>(exit) && e.Word == word;
                        });
                    if (same != exitNeighbours_.end()) {
                        same->Bits |= bit;
                    } else {
                        exitNeighbours_.push_back({static_cast<std::size_t>(exit), word, bit});
                    }
                }
            }
        }
    }
}

CellFigures* FigureObserver::FiguresToGather()
{
    // The buffers exist only after a first FitScan. On null nothing is gathered through gather_,
    // and GenerationCounted counts by ScanCells instead.
    return figures_ != nullptr && gather_.Occupancy != nullptr ? &gather_ : nullptr;
}

void FigureObserver::ScanCells(const CellGrid& cells)
{
    std::int32_t burning = 0;
    std::int32_t inFire = 0;
    for (int i = 2; i < scanCols_; ++i) {
        const std::uint8_t* fire = cells.FirePlane.Column(i);
        const std::int8_t* person = cells.PersonPlane.Column(i);
        std::uint8_t* seen = occupancy_.data() + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes;
        std::uint64_t burns[2] = {};
        for (int j = 2; j < scanRows_; ++j) {
            const bool burnsHere = fire[j] != 0;
            const bool stands = person[j] != 0;
            // A byte holds at most 255 generations of presence, which the flush in
            // GenerationCounted relies on.
            seen[j - 1] += stands ? 1 : 0;
            burning += burnsHere ? 1 : 0;
            inFire += burnsHere && stands ? 1 : 0;
            burns[(j - 1) / WordRows] |= std::uint64_t{burnsHere} << ((j - 1) % WordRows);
        }
        for (int w = 0; w < 2; ++w) {
            std::uint64_t& ever = ever_[2 * static_cast<std::size_t>(i - 2) + static_cast<std::size_t>(w)];
            // Keeps the rows that burn now and never did before in this run: burns 0110 with ever
            // 0010 leaves 0100.
            if (const std::uint64_t rows = burns[w] & ~ever; rows != 0) {
                // First packs column and starting row into one number, which AddArrivals splits
                // again by dividing by ColumnBytes.
                fresh_[gather_.FreshCount++] = {static_cast<std::uint32_t>((i - 2) * ColumnBytes + w * WordRows),
                                                gather_.Generation, rows};
            }
            // Must follow the test above, or no cell would ever be found fresh.
            ever |= burns[w];
        }
    }
    gather_.Burning = burning;
    gather_.InFire = inFire;
}

void FigureObserver::GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                                       const Settings& settings)
{
    // row_.Rescued still holds the total of the generation before, so this test has to precede the
    // assignment below. The time ends up as the last generation that rescued someone.
    if (totals.Rescued > row_.Rescued) {
        row_.EvacuationTime = generation;
    }
    row_.Dead = totals.Dead;
    row_.Crushed = totals.Crushed;
    row_.Rescued = totals.Rescued;
    row_.Left = totals.People;
    const std::int64_t start = row_.PeopleStart;
    if (start > 0) {
        // A 0 means not reached yet, so only the first generation to pass is kept. Whole-number
        // products avoid rounding: of 7 people, 4 make the half (8 >= 7), and 90 percent takes all
        // 7 (70 >= 63, but 60 < 63).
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
        // ExitRescues grows over the whole run, so the flow is its rise since the last call: 5
        // after 3 gives 2. The PersonRescued calls of a generation must therefore come before this
        // one.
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

    if (settings.SpanCols != fittedCols_ || settings.SpanRows != fittedRows_ || &figures_->Maps() != fittedMaps_) {
        FitScan(settings);
    }
    // The figures the accounting gathered for this generation, or else
    // counted here.
    if (gather_.Gathered) {
        // Lowered at once, so that a later generation nobody gathers is scanned and does not reuse
        // these figures.
        gather_.Gathered = false;
        if (gather_.Generation != generation) {
            // freshSeen_ still marks the end of the previous generation's entries here, so only
            // the new ones are given the right number.
            for (std::size_t e = freshSeen_; e < gather_.FreshCount; ++e) {
                fresh_[e].Generation = generation;
            }
        }
    } else {
        // Set before the scan, which stamps its fresh entries with it.
        gather_.Generation = generation;
        ScanCells(cells);
    }
    const std::int32_t burning = gather_.Burning;
    const std::int32_t inFire = gather_.InFire;
    // Fire has reached an exit when it has burned on one of the interior
    // cells next to it, for the first time when fresh fire is noted.
    if (gather_.FreshCount != freshSeen_) {
        freshSeen_ = gather_.FreshCount;
        for (std::size_t k = 0; k < exitNeighbours_.size() && unreachedExits_ > 0; ++k) {
            const ExitNeighbour& near = exitNeighbours_[k];
            if (row_.ExitFireReached[near.Exit] == 0 && (ever_[near.Word] & near.Bits) != 0) {
                row_.ExitFireReached[near.Exit] = generation;
                --unreachedExits_;
            }
        }
    }
    // Entries gathered before the next call are stamped with this number, so it is moved on in
    // advance.
    gather_.Generation = generation + 1;
    // One more generation could take a byte of occupancy_ from 255 back to 0.
    if (++unflushed_ == 255) {
        FlushCellCounts();
    }
    // Kept for the run's end, where the counts of all generations are added
    // one after the other.
    const auto g = static_cast<std::size_t>(generation - 1);
    // The list only grows, so values of a longer earlier run may remain past the end;
    // runGenerations_ tells how far this run's reach.
    if (g >= runValues_.size()) {
        runValues_.resize(g + 1);
    }
    runValues_[g] = {totals.People, totals.Dead, totals.Crushed, totals.Rescued, burning, inFire};
    runGenerations_ = std::max(runGenerations_, generation);
}

void FigureObserver::FlushCellCounts()
{
    CellMaps& maps = figures_->Maps();
    // The sums are added by position, which is right only while a map column has the number of
    // rows the buffers were fitted to.
    if (maps.Rows == scanMapRows_) {
        for (int i = 2; i < scanCols_; ++i) {
            const std::uint8_t* seen = occupancy_.data() + static_cast<std::ptrdiff_t>(i - 2) * ColumnBytes;
            std::uint64_t* sums = maps.Occupancy.data() + maps.Index(i - 1, 0);
            // Byte j stands for row j + 1 of the board and row j of the map, so j from 1 to
            // scanRows_ - 2 covers the interior rows.
            for (int j = 1; j < scanRows_ - 1; ++j) {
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
        for (std::int32_t g = 1; g <= runGenerations_; ++g) {
            figures_->AddGeneration(g, runValues_[static_cast<std::size_t>(g - 1)]);
        }
        runGenerations_ = 0;
        // In a batch the bytes go on filling across runs until 255 generations or FlushFigures.
        if (!batchArrivals_) {
            FlushCellCounts();
        }
        if (figures_->Maps().Rows == scanMapRows_) {
            AddArrivals();
        }
    }
}

void FigureObserver::AddArrivals()
{
    CellMaps& maps = figures_->Maps();
    const std::size_t cells = maps.FireArrival.size();
    // The table is sized at the first run of a batch and kept until the flush. With 300
    // generations it covers 128, and later arrivals take the path through waiting.
    if (batchArrivals_ && arrivalRuns_ == 0) {
        // Generations beyond these go to the maps at once.
        constexpr std::int32_t MostGenerations = 128;
        arrivalGenerations_ = std::clamp(figures_->Generations(), 1, MostGenerations);
        arrivals_.assign(static_cast<std::size_t>(arrivalGenerations_) * cells, 0);
    }
    const bool batch = batchArrivals_ && arrivals_.size() == static_cast<std::size_t>(arrivalGenerations_) * cells;
    // Else a batch of cells at a time: the counts each adds to are asked
    // for in the cache first, most of them being out of it after a run.
    constexpr std::size_t Batch = 32;
    std::pair<ValueCounts*, std::int32_t> waiting[Batch];
    std::size_t count = 0;
    const auto addWaiting = [&] {
        for (std::size_t k = 0; k < count; ++k) {
            waiting[k].first->Add(waiting[k].second);
        }
        count = 0;
    };
    for (std::size_t e = 0; e < gather_.FreshCount; ++e) {
        const FreshFire& fresh = fresh_[e];
        // Cells column col and row from + 1 + bit: the maps' column col - 1
        // and row from + bit.
        const int col = static_cast<int>(fresh.First / ColumnBytes) + 2;
        const std::size_t first = maps.Index(col - 1, static_cast<int>(fresh.First % ColumnBytes));
        if (batch && fresh.Generation <= arrivalGenerations_) {
            std::uint8_t* counts = arrivals_.data() + static_cast<std::size_t>(fresh.Generation - 1) * cells + first;
            // Each step clears the lowest set bit: 10100 gives bit 2, then 10000 gives bit 4.
            for (std::uint64_t bits = fresh.Rows; bits != 0; bits &= bits - 1) {
                // A cell is fresh once a run, so a byte rises by at most 1 per run and cannot
                // overflow before the flush at 255 runs.
                ++counts[std::countr_zero(bits)];
            }
            continue;
        }
        for (std::uint64_t bits = fresh.Rows; bits != 0; bits &= bits - 1) {
            ValueCounts& cell = maps.FireArrival[first + static_cast<std::size_t>(std::countr_zero(bits))];
            cell.Prefetch(fresh.Generation);
            waiting[count++] = {&cell, fresh.Generation};
            if (count == Batch) {
                addWaiting();
            }
        }
    }
    // Adds the last cells, fewer than a full batch.
    addWaiting();
    if (batch && ++arrivalRuns_ == 255) {
        FlushFigures();
    }
}

void FigureObserver::FlushFigures()
{
    // Casualties may wait even when no generation has been counted since the last flush, hence the
    // two flags.
    if (figures_ != nullptr && (unflushed_ > 0 || anyDeaths_ || anyCrushings_)) {
        FlushCellCounts();
    }
    if (arrivalRuns_ == 0) {
        return;
    }
    arrivalRuns_ = 0;
    CellMaps& maps = figures_->Maps();
    const std::size_t cells = maps.FireArrival.size();
    if (arrivals_.size() != static_cast<std::size_t>(arrivalGenerations_) * cells) {
        return;
    }
    for (std::int32_t g = 1; g <= arrivalGenerations_; ++g) {
        std::uint8_t* counts = arrivals_.data() + static_cast<std::size_t>(g - 1) * cells;
        // Eight cells at a time: most counts are 0.
        std::size_t k = 0;
        for (; k + 8 <= cells; k += 8) {
            std::uint64_t eight;
            // Copying the bytes reads them as one word whatever their alignment.
            std::memcpy(&eight, counts + k, sizeof eight);
            if (eight == 0) {
                continue;
            }
            for (std::size_t c = k; c < k + 8; ++c) {
                if (counts[c] != 0) {
                    // The count is the number of runs in which the cell first burned in generation
                    // g.
                    maps.FireArrival[c].Add(g, counts[c]);
                }
            }
        }
        // The cells left over from the blocks of eight: of 20 cells, the blocks take 0 to 15 and
        // this loop 16 to 19.
        for (; k < cells; ++k) {
            if (counts[k] != 0) {
                maps.FireArrival[k].Add(g, counts[k]);
            }
        }
    }
    std::fill(arrivals_.begin(), arrivals_.end(), 0);
}

void FigureObserver::PersonCrushed(int col, int row)
{
    // The byte counts are emptied with occupancy_, at the latest after 255 generations.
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
    // ExitMap::At indexes its arrays unchecked, so cells outside the grid must be turned away
    // first.
    if (col < 0 || row < 0 || col >= GridCapacity || row >= GridCapacity) {
        return;
    }
    if (const int exit = exits_.At(col, row); exit >= 0) {
        ++row_.ExitRescues[static_cast<std::size_t>(exit)];
    }
}

}  // namespace flarvik
