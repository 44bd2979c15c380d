#include "study/StudyCommand.h"

#include <algorithm>

#include "study/MovementSetting.h"
#include "study/StudyFiles.h"
#include "study/StudySettings.h"

namespace flarvik {

namespace {

bool Swept(const StudyRequest& request, SweepName name)
{
    return std::any_of(request.Sweeps.begin(), request.Sweeps.end(),
                       [name](const SweepAxis& axis) { return axis.Name == name; });
}

// The value the command states for a setting: a swept one takes its default.
std::int32_t Stated(const StudyRequest& request, const StudySettingRow& row)
{
    return Swept(request, row.Name) ? row.Default : row.Get(request.Base);
}

}  // namespace

std::vector<std::string> StudyCommandLine(const StudyRequest& request, const std::string& board)
{
    const bool boardLast = board.size() > 1 && board[0] == '-';
    std::vector<std::string> command{"flarvik-batch"};
    if (!boardLast) {
        command.push_back(board);
    }
    command.insert(command.end(), {"-g", std::to_string(request.Generations), "-r", std::to_string(request.Runs), "-s",
                                   std::to_string(request.FirstSeed)});

    const std::span<const StudySettingRow> rows = StudySettingRows();
    std::vector<std::string> done;  // options written, or left out, already
    for (const StudySettingRow& row : rows) {
        if (std::find(done.begin(), done.end(), row.Option) != done.end()) {
            continue;
        }
        done.emplace_back(row.Option);
        // Every setting the option sets, in the order of its list.
        std::vector<const StudySettingRow*> parts;
        for (const StudySettingRow& other : rows) {
            if (std::string_view(other.Option) == row.Option) {
                parts.push_back(&other);
            }
        }
        std::sort(parts.begin(), parts.end(),
                  [](const StudySettingRow* a, const StudySettingRow* b) { return a->OptionPart < b->OptionPart; });
        const bool differs = std::any_of(parts.begin(), parts.end(), [&](const StudySettingRow* part) {
            return Stated(request, *part) != part->Default;
        });
        if (!differs) {
            continue;
        }
        command.emplace_back(row.Option);
        if (row.Switch) {
            continue;
        }
        std::string value;
        for (const StudySettingRow* part : parts) {
            value.append(value.empty() ? "" : ",").append(std::to_string(Stated(request, *part)));
        }
        command.push_back(value);
    }
    // The movement model, and its parameters that differ from their
    // defaults (a swept one's own value left out).
    const MovementSetting& movement = request.Movement;
    std::vector<const MovementParameter*> swept;
    for (const SweepAxis& axis : request.Sweeps) {
        if (axis.Movement != nullptr)
            swept.push_back(axis.Movement);
    }
    const std::vector<std::string> options = MovementOptions(movement, swept);
    command.insert(command.end(), options.begin(), options.end());
    for (const SweepAxis& axis : request.Sweeps) {
        command.insert(command.end(), {"--sweep", SweepText(axis)});
    }
    // The scale as a study records it (a model with a step time has it
    // from its own parameters).
    if (!movement.Model->HasStepTime && request.CellSize) {
        command.insert(command.end(), {"--cell-size", MovementNumber(*request.CellSize)});
    }
    if (movement.Model->AcceptsStepTime && request.StepTime) {
        command.insert(command.end(), {"--step-time", MovementNumber(*request.StepTime)});
    }
    if (boardLast) {
        command.insert(command.end(), {"--", board});
    }
    return command;
}

}  // namespace flarvik
