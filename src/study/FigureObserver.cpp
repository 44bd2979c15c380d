#include "study/FigureObserver.h"

#include <algorithm>

#include "engine/RunController.h"

namespace flarvik {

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
        occupancy_.assign(figures_->Maps().Occupancy.size(), 0);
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

    // One pass over the visible area: the burning cells, the people in fire
    // and where people stand. Bytes only and no branch, so that it runs many
    // cells at once; a column's counts (at most 100) fit in a byte.
    const CellMaps& maps = figures_->Maps();
    const int cols = std::min(settings.SpanCols - 2, maps.Cols);
    const int rows = std::min(settings.SpanRows - 2, maps.Rows);
    std::int32_t burning = 0;
    std::int32_t inFire = 0;
    for (int i = 1; i <= cols; ++i) {
        std::uint8_t* occupancy = occupancy_.data() + maps.Index(i - 1, 0);
        const auto column = cells[i];
        std::uint8_t columnBurning = 0;
        std::uint8_t columnInFire = 0;
        for (int j = 1; j <= rows; ++j) {
            const auto person = static_cast<std::uint8_t>(column[j].Person != 0);
            const auto fire = static_cast<std::uint8_t>(column[j].Fire != 0);
            columnBurning = static_cast<std::uint8_t>(columnBurning + fire);
            columnInFire = static_cast<std::uint8_t>(columnInFire + (person & fire));
            occupancy[j - 1] = static_cast<std::uint8_t>(occupancy[j - 1] + person);
        }
        burning += columnBurning;
        inFire += columnInFire;
    }
    if (++unflushed_ == 255) {
        FlushOccupancy();
    }
    figures_->AddGeneration(generation,
                            {totals.People, totals.Dead, totals.Crushed, totals.Rescued, burning, inFire});
}

void FigureObserver::FlushOccupancy()
{
    std::vector<std::uint64_t>& occupancy = figures_->Maps().Occupancy;
    for (std::size_t k = 0; k < occupancy.size() && k < occupancy_.size(); ++k) {
        occupancy[k] += occupancy_[k];
    }
    std::fill(occupancy_.begin(), occupancy_.end(), 0);
    unflushed_ = 0;
}

void FigureObserver::RunEnded(std::int32_t /*generations*/)
{
    if (figures_ != nullptr) {
        figures_->CountRun();
        FlushOccupancy();
    }
}

void FigureObserver::PersonCrushed(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++figures_->Maps().Crushings[static_cast<std::size_t>(k)];
    }
}

void FigureObserver::PersonDied(int col, int row)
{
    if (const std::ptrdiff_t k = MapIndex(col, row); k >= 0) {
        ++figures_->Maps().Deaths[static_cast<std::size_t>(k)];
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
