#pragma once
// What a study keeps of the runs of one setting: for every generation the
// value counts of each per-generation figure, and for every visible cell the
// deaths, crushings and occupancy summed over the runs. Its size depends on
// the board and the generations, never on the number of runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "study/ValueCounts.h"

namespace flarvik {

// The figures recorded after every generation, in the order of the files.
enum class GenerationFigure { People, Dead, Crushed, Rescued, Burning, InFire };
inline constexpr int GenerationFigureCount = 6;

// "people", "dead", "crushed", "rescued", "burning", "in_fire".
const char* FigureName(GenerationFigure figure);
// The figure of one of those names; none for any other text.
std::optional<GenerationFigure> FigureNamed(std::string_view name);

using GenerationValues = std::array<std::int32_t, GenerationFigureCount>;

// Sums per visible cell, indexed by the board view's (col, row).
struct CellMaps {
    int Cols = 0;
    int Rows = 0;
    std::vector<std::uint64_t> Deaths;
    std::vector<std::uint64_t> Crushings;
    std::vector<std::uint64_t> Occupancy;
    // The generations in which fire first burned on the cell, one value per
    // run in which it did.
    std::vector<ValueCounts> FireArrival;

    void Resize(int visibleCols, int visibleRows);
    std::size_t Index(int col, int row) const
    {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(Rows) + static_cast<std::size_t>(row);
    }
    void Merge(const CellMaps& other);
    void Reset();
};

class SettingFigures {
public:
    SettingFigures() = default;
    SettingFigures(int visibleCols, int visibleRows, std::int32_t generations);

    std::uint64_t Runs() const { return runs_; }
    void CountRun() { ++runs_; }

    // Generation g counts from 1; grows when a run goes on longer.
    void AddGeneration(std::int32_t generation, const GenerationValues& values);
    std::int32_t Generations() const { return static_cast<std::int32_t>(generations_.size()); }
    const ValueCounts& At(std::int32_t generation, GenerationFigure figure) const
    {
        return generations_[static_cast<std::size_t>(generation - 1)][static_cast<std::size_t>(figure)];
    }
    ValueCounts& At(std::int32_t generation, GenerationFigure figure)
    {
        return generations_[static_cast<std::size_t>(generation - 1)][static_cast<std::size_t>(figure)];
    }

    CellMaps& Maps() { return maps_; }
    const CellMaps& Maps() const { return maps_; }

    // The rescues through exit `exit` (from 0, in exit order) in generation
    // g (from 1), summed over the runs; 0 for any exit or generation never
    // added to.
    void AddExitFlow(std::int32_t generation, std::size_t exit, std::uint64_t rescues);
    std::uint64_t ExitFlow(std::int32_t generation, std::size_t exit) const;

    void Merge(const SettingFigures& other);
    // Back to no runs, keeping the storage.
    void Reset();

private:
    std::uint64_t runs_ = 0;
    std::vector<std::array<ValueCounts, GenerationFigureCount>> generations_;
    CellMaps maps_;
    std::vector<std::vector<std::uint64_t>> flows_;  // [generation - 1][exit]
};

}  // namespace flarvik
