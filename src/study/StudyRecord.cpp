/*
 * Turns settings and generations counted from 1 into places in the study's flat vectors. No index
 * is checked here, so callers must stay within the sizes in Info.
 */
#include "study/StudyRecord.h"

namespace flarvik {

std::span<const RunRow> Study::RunsOf(int s) const
{
    const auto perSetting = static_cast<std::size_t>(Info.Runs);
    return std::span<const RunRow>(Runs).subspan(static_cast<std::size_t>(s - 1) * perSetting, perSetting);
}

const FigureSummary& Study::FigureOf(int s, std::int32_t g, GenerationFigure f) const
{
    // The figure varies fastest, then the generation, then the setting. With 10 generations,
    // setting 2, generation 3 is block 1 * 10 + 2 = 12.
    const std::size_t index = (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(Info.Generations) +
                               static_cast<std::size_t>(g - 1)) *
                                  GenerationFigureCount +
                              static_cast<std::size_t>(f);
    return Figures[index];
}

const MapCell& Study::Map(int s, int col, int row) const
{
    const std::size_t index =
        (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(Info.Rows) + static_cast<std::size_t>(row)) *
            static_cast<std::size_t>(Info.Cols) +
        static_cast<std::size_t>(col);
    return Maps[index];
}

}  // namespace flarvik
