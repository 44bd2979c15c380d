#include "study/StudyFileLimits.h"

#include <limits>

#include "files/BoardFile.h"
#include "study/SettingFigures.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"

namespace flarvik {

namespace {

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();
// A field's longest text and its comma: a 64-bit integer, a "%.6g" real, a
// model's parameter or an exit's column name all fit.
constexpr std::uint64_t FieldBytes = 32;
// runs.csv's columns beside the exits' own: the run, its settings, a model's
// parameters and its outcomes (about 30 today).
constexpr std::uint64_t RunFields = 64;

// a * b, held at the largest value rather than wrapping.
std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    return a != 0 && b > Unbounded / a ? Unbounded : a * b;
}

std::uint64_t Plus(std::uint64_t a, std::uint64_t b)
{
    return b > Unbounded - a ? Unbounded : a + b;
}

// A header and `lines` lines of `fields` fields.
std::uint64_t Table(std::uint64_t lines, std::uint64_t fields)
{
    return Times(Plus(lines, 1), Plus(Times(fields, FieldBytes), 2));
}

}  // namespace

std::uint64_t StudyFileLimit(const StudyInfo& info, std::string_view name)
{
    const std::uint64_t settings = info.Settings.size();
    const auto generations = static_cast<std::uint64_t>(info.Generations < 0 ? 0 : info.Generations);
    const auto cells = Times(static_cast<std::uint64_t>(info.Cols), static_cast<std::uint64_t>(info.Rows));
    // Older folders do not list their exits: as many as the frame can hold.
    const std::uint64_t exits =
        info.ExitsListed ? info.Exits.size() : 2 * static_cast<std::uint64_t>(info.Cols + info.Rows) + 4;
    const std::uint64_t runs = Times(settings, info.Runs);
    if (name == RunsFile) {
        return Table(runs, Plus(RunFields, Times(3, exits)));
    }
    if (name == GenerationsFile) {
        return Table(Times(Times(settings, generations), GenerationFigureCount), GenerationsTable.Columns.size());
    }
    if (name == MapsFile) {
        return Table(Times(settings, cells), MapsTable.Columns.size());
    }
    if (name == FlowsFile) {
        return Table(Times(Times(settings, generations), exits), FlowsTable.Columns.size());
    }
    if (name == CountsFile) {
        // A line per value a figure took in a generation: at most one per run.
        return Table(Times(Times(Times(settings, generations), GenerationFigureCount), info.Runs), CountsTable.Columns.size());
    }
    if (name == FireCountsFile) {
        // A line per generation fire first reached a cell in: at most one per run.
        return Table(Times(Times(settings, cells), info.Runs), FireCountsTable.Columns.size());
    }
    if (name == BoardFile) {
        return (MaxBoardTextSize + 2) * (MaxBoardTextSize + 2) + 4096;
    }
    if (name == StudyFile) {
        return MaxStudyJsonBytes;
    }
    return Unbounded;
}

}  // namespace flarvik
