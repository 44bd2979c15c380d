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

void CellMaps::Resize(int visibleCols, int visibleRows)
{
    cols = visibleCols;
    rows = visibleRows;
    const std::size_t size = static_cast<std::size_t>(std::max(cols, 0)) * static_cast<std::size_t>(std::max(rows, 0));
    deaths.assign(size, 0);
    crushings.assign(size, 0);
    occupancy.assign(size, 0);
}

void CellMaps::Merge(const CellMaps& other)
{
    if (deaths.empty()) {
        *this = other;
        return;
    }
    for (std::size_t k = 0; k < deaths.size() && k < other.deaths.size(); ++k) {
        deaths[k] += other.deaths[k];
        crushings[k] += other.crushings[k];
        occupancy[k] += other.occupancy[k];
    }
}

void CellMaps::Reset()
{
    std::fill(deaths.begin(), deaths.end(), 0);
    std::fill(crushings.begin(), crushings.end(), 0);
    std::fill(occupancy.begin(), occupancy.end(), 0);
}

SettingFigures::SettingFigures(int visibleCols, int visibleRows, std::int32_t generations)
    : generations_(static_cast<std::size_t>(std::max(generations, 0)))
{
    maps_.Resize(visibleCols, visibleRows);
}

void SettingFigures::AddGeneration(std::int32_t generation, const GenerationValues& values)
{
    if (generation > Generations()) {
        generations_.resize(static_cast<std::size_t>(generation));
    }
    auto& counts = generations_[static_cast<std::size_t>(generation - 1)];
    for (std::size_t f = 0; f < counts.size(); ++f) {
        counts[f].Add(values[f]);
    }
}

void SettingFigures::Merge(const SettingFigures& other)
{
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
}

}  // namespace flarvik
