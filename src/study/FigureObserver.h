#pragma once
// The observer of a study's runs: it fills the run's row (starting people,
// casualties, evacuation times, rescues and peak flow per exit, when fire
// came next to each exit) and adds the run's per-generation figures, exit
// flows and cell maps (the fire's arrival included) to the figures of its
// setting.
// It expects the four statistics to start at 0, as every run of a study.

#include <cstdint>
#include <vector>

#include "engine/RunObserver.h"
#include "study/Exits.h"
#include "study/RunRow.h"
#include "study/SettingFigures.h"

namespace flarvik {

class FigureObserver final : public RunObserver {
public:
    // `exits` (the exits of the board the runs start from) must outlive the
    // observer.
    explicit FigureObserver(const ExitMap& exits);

    // Where the following runs are summed up; may change between runs.
    // Nothing is summed while it is null, only the row is filled.
    void SetFigures(SettingFigures* figures);

    // With `batch`, the cell maps of the following runs wait in the
    // observer (the fire's arrival counted per generation and cell) until
    // FlushFigures, a change of figures, 255 runs or 255 generations: much
    // cheaper over many runs than adding every cell of every run to the maps
    // at once. Without (the default), each run is in the figures when it
    // has ended.
    void BatchArrivals(bool batch) { batchArrivals_ = batch; }
    // Adds whatever waits to the figures.
    void FlushFigures();

    // The figures of the run observed last (setting, run and seed are the
    // caller's to fill).
    const RunRow& Row() const { return row_; }

    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed) override;
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                           const Settings& settings) override;
    void RunEnded(std::int32_t generations) override;

    void PersonCrushed(int col, int row) override;
    void PersonDied(int col, int row) override;
    void PersonRescued(int col, int row) override;
    // The accounting gathers the cell figures of the generation on its pass
    // over the board.
    CellFigures* FiguresToGather() override;

private:
    // The maps index of Cells[col][row], or -1 outside the maps.
    std::ptrdiff_t MapIndex(int col, int row) const
    {
        const unsigned c = static_cast<unsigned>(col - 1);
        const unsigned r = static_cast<unsigned>(row - 1);
        if (c >= mapCols_ || r >= mapRows_) {
            return -1;
        }
        return static_cast<std::ptrdiff_t>(c * mapRows_ + r);
    }

    const ExitMap& exits_;
    SettingFigures* figures_ = nullptr;
    RunRow row_;
    std::vector<std::int32_t> lastExitRescues_;  // ExitRescues after the generation before
    // Adds the cell counts since the last flush to the setting's maps.
    void FlushCellCounts();
    // Fits the scan's buffers to the board and the maps (flushing what was
    // counted for another fit).
    void FitScan(const Settings& settings);
    // The cell figures of a generation the accounting did not gather,
    // counted here a cell at a time.
    void ScanCells(const CellGrid& cells);

    // The interior cells (Cells columns and rows 2 to cols - 1 and rows - 1)
    // after each generation, gathered by the accounting (CellFigures.h) or
    // by ScanCells: occupancy_ counts the people of the last generations, at
    // most 255 of them, a byte per cell; ever_ has a bit per cell where fire
    // has burned in this run; fresh_ where fire burned for the first time,
    // in the order of the generations, added to the maps when the run ends.
    // The casualties of those generations (a cell sees at most one death
    // and one crushing a generation) are counted a byte per cell in the
    // maps' layout: a small array that a casualty touches stays in the cache.
    std::vector<std::uint8_t> occupancy_;
    std::vector<std::uint64_t> ever_;
    std::vector<FreshFire> fresh_;
    CellFigures gather_;
    std::size_t freshSeen_ = 0;       // the fresh entries the exits were checked for
    std::size_t unreachedExits_ = 0;  // exits fire has not come next to in this run
    // The spans and maps FitScan fitted the buffers to last.
    int fittedCols_ = -1;
    int fittedRows_ = -1;
    const CellMaps* fittedMaps_ = nullptr;
    // An exit and interior cells beside it, as a word of ever_ and its bits.
    struct ExitNeighbour {
        std::size_t Exit;
        std::size_t Word;
        std::uint64_t Bits;
    };
    std::vector<ExitNeighbour> exitNeighbours_;
    // The arrivals waiting, by generation (up to arrivalGenerations_) and
    // map cell: arrivals_[(generation - 1) * cells + cell], for
    // arrivalRuns_ runs. A run's fresh fire comes in the order of the
    // generations, so its counts are written front to back.
    bool batchArrivals_ = false;
    std::vector<std::uint8_t> arrivals_;
    std::int32_t arrivalGenerations_ = 0;
    int arrivalRuns_ = 0;
    // The figures of each generation of the run, added when it ends.
    std::vector<GenerationValues> runValues_;
    std::int32_t runGenerations_ = 0;
    // The fresh fire of the run ended last into the maps or arrivals_.
    void AddArrivals();
    std::vector<std::uint8_t> deaths_;
    std::vector<std::uint8_t> crushings_;
    bool anyDeaths_ = false;  // whether deaths_ holds a count, and crushings_
    bool anyCrushings_ = false;
    int scanCols_ = 0;  // the cols and rows occupancy_ was made for
    int scanRows_ = 0;
    int scanMapRows_ = 0;  // the rows of the maps occupancy_ flushes into
    int unflushed_ = 0;    // generations counted since the last flush
    // The size of the setting's maps, 0 x 0 without figures: casualties are
    // told often, so their cell is checked against these alone.
    unsigned mapCols_ = 0;
    unsigned mapRows_ = 0;
};

}  // namespace flarvik
