#include "study/StudyFileLimits.h"

#include <limits>

#include "files/BoardFile.h"
#include "study/SettingFigures.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"

namespace flarvik {

std::uint64_t SumWithin(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t ProductWithin(std::uint64_t a, std::uint64_t b)
{
    return a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a ? std::numeric_limits<std::uint64_t>::max()
                                                                       : a * b;
}

namespace {

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();
// A field's longest text and its comma: a 64-bit integer, a "%.6g" real, a
// model's parameter or an exit's column name all fit.
constexpr std::uint64_t FieldBytes = 32;
// runs.csv's columns beside the exits' own: the run, its settings, a model's
// parameters and its outcomes (about 30 today).
constexpr std::uint64_t RunFields = 64;

// A header and `lines` lines of `fields` fields.
std::uint64_t Table(std::uint64_t lines, std::uint64_t fields)
{
    return ProductWithin(SumWithin(lines, 1), SumWithin(ProductWithin(fields, FieldBytes), 2));
}

struct TableShape {
    std::uint64_t Lines = 0;   // without the header
    std::uint64_t Fields = 0;  // 0: not a table
};

TableShape ShapeOf(const StudyInfo& info, std::string_view name)
{
    const std::uint64_t settings = info.Settings.size();
    const auto generations = static_cast<std::uint64_t>(info.Generations < 0 ? 0 : info.Generations);
    const auto cells = ProductWithin(static_cast<std::uint64_t>(info.Cols), static_cast<std::uint64_t>(info.Rows));
    // Older folders do not list their exits: as many as the frame can hold.
    const std::uint64_t exits =
        info.ExitsListed ? info.Exits.size() : 2 * static_cast<std::uint64_t>(info.Cols + info.Rows) + 4;
    const std::uint64_t figureLines = ProductWithin(ProductWithin(settings, generations), GenerationFigureCount);
    if (name == RunsFile) {
        return {ProductWithin(settings, info.Runs), SumWithin(RunFields, ProductWithin(3, exits))};
    }
    if (name == GenerationsFile) {
        return {figureLines, GenerationsTable.Columns.size()};
    }
    if (name == MapsFile) {
        return {ProductWithin(settings, cells), MapsTable.Columns.size()};
    }
    if (name == FlowsFile) {
        return {ProductWithin(ProductWithin(settings, generations), exits), FlowsTable.Columns.size()};
    }
    if (name == CountsFile) {
        // A line per value a figure took in a generation: at most one per run.
        return {ProductWithin(figureLines, info.Runs), CountsTable.Columns.size()};
    }
    if (name == FireCountsFile) {
        // A line per generation fire first reached a cell in: at most one per run.
        return {ProductWithin(ProductWithin(settings, cells), info.Runs), FireCountsTable.Columns.size()};
    }
    return {};
}

}  // namespace

std::uint64_t StudyFileLimit(const StudyInfo& info, std::string_view name)
{
    if (const TableShape shape = ShapeOf(info, name); shape.Fields != 0) {
        return Table(shape.Lines, shape.Fields);
    }
    if (name == BoardFile) {
        return (MaxBoardTextSize + 2) * (MaxBoardTextSize + 2) + 4096;
    }
    if (name == StudyFile) {
        return MaxStudyJsonBytes;
    }
    if (name == AssignFile) {
        return MaxAssignmentFileSize;
    }
    return Unbounded;
}

std::uint64_t StudyFileLines(const StudyInfo& info, std::string_view name)
{
    const TableShape shape = ShapeOf(info, name);
    return shape.Fields == 0 ? Unbounded : SumWithin(shape.Lines, 1);
}

}  // namespace flarvik
