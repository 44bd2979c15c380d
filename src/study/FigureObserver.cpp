#include "study/FigureObserver.h"

#include <algorithm>

#include "engine/RunController.h"

namespace flarvik {

namespace {

// One pass over the interior (Cells columns and rows 2 to cols - 1 and
// rows - 1): the burning cells, the people in fire and a byte more in
// `occupancy` (for visible cell (c, r) at c * stride + r) where a person
// stands. After a generation nobody and no fire is left on the frame or the
// margin (the accounting empties the frame, the fire's copy-back brings 0
// there), so the interior is the whole story. Bytes only and no branch, so
// that it runs many cells at once; a column's counts (at most 98) fit in a
// byte. Made for AVX2 too, taken where the processor has it.
__attribute__((target_clones("avx2", "default"))) void ScanInterior(const CellGrid& cells, int cols, int rows,
                                                                     int stride, std::uint8_t* occupancy,
                                                                     std::int32_t& burning, std::int32_t& inFire)
{
    for (int i = 2; i < cols; ++i) {
        std::uint8_t* columnOccupancy = occupancy + static_cast<std::ptrdiff_t>(i - 1) * stride - 1;
        const auto column = cells[i];
        std::uint8_t columnBurning = 0;
        std::uint8_t columnInFire = 0;
        for (int j = 2; j < rows; ++j) {
            const auto person = static_cast<std::uint8_t>(column[j].Person != 0);
            const auto fire = static_cast<std::uint8_t>(column[j].Fire != 0);
            columnBurning = static_cast<std::uint8_t>(columnBurning + fire);
            columnInFire = static_cast<std::uint8_t>(columnInFire + (person & fire));
            columnOccupancy[j] = static_cast<std::uint8_t>(columnOccupancy[j] + person);
        }
        burning += columnBurning;
        inFire += columnInFire;
    }
}

}  // namespace

FigureObserver::FigureObserver(const ExitMap& exits) : exits_(exits)
{
    row_.ExitRescues.assign(exits_.Exits().size(), 0);
}

void FigureObserver::SetFigures(SettingFigures* figures)
{
    figures_ = figures;
    mapCols_ = figures_ != nullptr ? static_cast<unsigned>(figures_->Maps().Cols) : 0;
    mapRows_ = figures_ != nullptr ? static_cast<unsigned>(figures_->Maps().Rows) : 0;
}

void FigureObserver::RunStarted(const CellGrid& cells, const Settings& settings, std::uint32_t /*seed*/)
{
    std::fill(row_.ExitRescues.begin(), row_.ExitRescues.end(), 0);
    row_.Dead = row_.Crushed = row_.Rescued = row_.Left = 0;
    row_.EvacuationTime = row_.Rescued50 = row_.Rescued90 = row_.Cleared = 0;
    std::int32_t people = 0;
    for (int i = 1; i <= settings.SpanCols - 2; ++i) {
        for (int j = 1; j <= settings.SpanRows - 2; ++j) {
            people += cells[i][j].Person != 0 ? 1 : 0;
        }
    }
    row_.PeopleStart = people;
    if (figures_ != nullptr) {
        const std::size_t cells = figures_->Maps().Occupancy.size();
        occupancy_.assign(cells, 0);
        deaths_.assign(cells, 0);
        crushings_.assign(cells, 0);
        unflushed_ = 0;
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
    if (figures_ == nullptr) {
        return;
    }

    const CellMaps& maps = figures_->Maps();
    std::int32_t burning = 0;
    std::int32_t inFire = 0;
    ScanInterior(cells, std::min(settings.SpanCols - 2, maps.Cols), std::min(settings.SpanRows - 2, maps.Rows),
                 maps.Rows, occupancy_.data(), burning, inFire);
    if (++unflushed_ == 255) {
        FlushCellCounts();
    }
    figures_->AddGeneration(generation,
                            {totals.People, totals.Dead, totals.Crushed, totals.Rescued, burning, inFire});
}

void FigureObserver::FlushCellCounts()
{
    CellMaps& maps = figures_->Maps();
    const std::size_t cells = std::min(maps.Occupancy.size(), occupancy_.size());
    for (std::size_t k = 0; k < cells; ++k) {
        maps.Occupancy[k] += occupancy_[k];
        maps.Deaths[k] += deaths_[k];
        maps.Crushings[k] += crushings_[k];
    }
    std::fill(occupancy_.begin(), occupancy_.end(), 0);
    std::fill(deaths_.begin(), deaths_.end(), 0);
    std::fill(crushings_.begin(), crushings_.end(), 0);
    unflushed_ = 0;
}

void FigureObserver::RunEnded(std::int32_t /*generations*/)
{
    if (figures_ != nullptr) {
        figures_->CountRun();
        FlushCellCounts();
    }
}

void FigureObserver::PersonCrushed(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++crushings_[static_cast<std::size_t>(k)];
    }
}

void FigureObserver::PersonDied(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++deaths_[static_cast<std::size_t>(k)];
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
