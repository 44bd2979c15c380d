/*
 * Accumulates the figures of many runs as sums and value counts, so single runs leave no trace
 * once added. Generations come in numbered from 1 and land at index generation - 1, with storage
 * growing when a run or an exit goes past what is there. Merge adds another accumulation into this
 * one, growing to the longer of the two. Reset zeroes the figures but keeps the sizes, so a
 * cleared object still reports its former number of generations.
 */
#include "study/SettingFigures.h"

#include <algorithm>

namespace flarvik {

const char* FigureName(GenerationFigure figure)
{
    switch (figure) {
    case GenerationFigure::People: return "people";
    case GenerationFigure::Dead: return "dead";
    case GenerationFigure::Crushed: return "crushed";
    case GenerationFigure::Rescued: return "rescued";
    case GenerationFigure::Burning: return "burning";
    case GenerationFigure::InFire: return "in_fire";
    }
    return "";
}

std::optional<GenerationFigure> FigureNamed(std::string_view name)
{
    // Relies on the enum values running from 0 without gaps up to GenerationFigureCount - 1.
    for (int f = 0; f < GenerationFigureCount; ++f) {
        if (name == FigureName(static_cast<GenerationFigure>(f))) {
            return static_cast<GenerationFigure>(f);
        }
    }
    return std::nullopt;
}

void CellMaps::Resize(int visibleCols, int visibleRows)
{
    Cols = visibleCols;
    Rows = visibleRows;
    // A negative dimension counts as 0 here; cast directly, -1 would become a huge size.
    const std::size_t size = static_cast<std::size_t>(std::max(Cols, 0)) * static_cast<std::size_t>(std::max(Rows, 0));
    Deaths.assign(size, 0);
    Crushings.assign(size, 0);
    Occupancy.assign(size, 0);
    FireArrival.assign(size, ValueCounts{});
}

void CellMaps::Merge(const CellMaps& other)
{
    // Maps never sized take over the other's dimensions with its sums. Otherwise both need the
    // same Rows, or index k would stand for different cells.
    if (Deaths.empty()) {
        *this = other;
        return;
    }
    for (std::size_t k = 0; k < Deaths.size() && k < other.Deaths.size(); ++k) {
        Deaths[k] += other.Deaths[k];
        Crushings[k] += other.Crushings[k];
        Occupancy[k] += other.Occupancy[k];
        FireArrival[k].Merge(other.FireArrival[k]);
    }
}

void CellMaps::Reset()
{
    std::fill(Deaths.begin(), Deaths.end(), 0);
    std::fill(Crushings.begin(), Crushings.end(), 0);
    std::fill(Occupancy.begin(), Occupancy.end(), 0);
    for (ValueCounts& counts : FireArrival) {
        counts.Reset();
    }
}

SettingFigures::SettingFigures(int visibleCols, int visibleRows, std::int32_t generations)
    : generations_(static_cast<std::size_t>(std::max(generations, 0)))
{
    maps_.Resize(visibleCols, visibleRows);
}

void SettingFigures::AddGeneration(std::int32_t generation, const GenerationValues& values)
{
    // Generations must be 1 or more, since generation - 1 is the index. With 10 stored, generation
    // 12 grows the vector to 12 and leaves 11 with empty counts.
    if (generation > Generations()) {
        generations_.resize(static_cast<std::size_t>(generation));
    }
    auto& counts = generations_[static_cast<std::size_t>(generation - 1)];
    for (std::size_t f = 0; f < counts.size(); ++f) {
        counts[f].Add(values[f]);
    }
}

void SettingFigures::AddExitFlow(std::int32_t generation, std::size_t exit, std::uint64_t rescues)
{
    const auto g = static_cast<std::size_t>(generation - 1);
    if (g >= flows_.size()) {
        flows_.resize(g + 1);
    }
    if (exit >= flows_[g].size()) {
        flows_[g].resize(exit + 1, 0);
    }
    flows_[g][exit] += rescues;
}

std::uint64_t SettingFigures::ExitFlow(std::int32_t generation, std::size_t exit) const
{
    const auto g = static_cast<std::size_t>(generation - 1);
    // Generation 0 turns into the largest size_t, fails the bound and gives 0.
    return g < flows_.size() && exit < flows_[g].size() ? flows_[g][exit] : 0;
}

void SettingFigures::Merge(const SettingFigures& other)
{
    for (std::size_t g = 0; g < other.flows_.size(); ++g) {
        for (std::size_t e = 0; e < other.flows_[g].size(); ++e) {
            // Skipping zeros keeps a merge from growing the flows for exits nobody used.
            if (other.flows_[g][e] != 0) {
                AddExitFlow(static_cast<std::int32_t>(g + 1), e, other.flows_[g][e]);
            }
        }
    }
    runs_ += other.runs_;
    if (other.generations_.size() > generations_.size()) {
        generations_.resize(other.generations_.size());
    }
    for (std::size_t g = 0; g < other.generations_.size(); ++g) {
        for (std::size_t f = 0; f < GenerationFigureCount; ++f) {
            generations_[g][f].Merge(other.generations_[g][f]);
        }
    }
    maps_.Merge(other.maps_);
}

void SettingFigures::Reset()
{
    runs_ = 0;
    for (auto& counts : generations_) {
        for (auto& c : counts) {
            c.Reset();
        }
    }
    maps_.Reset();
    for (auto& flows : flows_) {
        std::fill(flows.begin(), flows.end(), 0);
    }
}

}  // namespace flarvik
