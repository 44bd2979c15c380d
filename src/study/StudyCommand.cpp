#include "study/StudyCommand.h"

#include "study/SettingsCatalogue.h"
#include "study/StudyFiles.h"

namespace flarvik {

std::vector<std::string> StudyCommandLine(const StudyRequest& request, const std::string& board)
{
    const bool boardLast = board.size() > 1 && board[0] == '-';
    std::vector<std::string> command{"flarvik-batch"};
    if (!boardLast) {
        command.push_back(board);
    }
    command.insert(command.end(), {"-g", std::to_string(request.Generations), "-r", std::to_string(request.Runs), "-s",
                                   std::to_string(request.FirstSeed)});
    // The settings and the model's parameters that differ from their
    // defaults, a swept one's own value left out (the sweep decides it).
    OptionWords which;
    for (const SweepAxis& axis : request.Sweeps) {
        which.LeftOut.push_back(axis.Row);
    }
    StudySetting stated = request.Base;
    stated.Movement = request.Movement.Parameters;
    const std::vector<std::string> options = SettingOptions(stated, request.Movement, which);
    command.insert(command.end(), options.begin(), options.end());
    for (const SweepAxis& axis : request.Sweeps) {
        command.insert(command.end(), {"--sweep", SweepText(axis)});
    }
    // The scale as a study records it (a model with a step time has it
    // from its own parameters).
    const MovementModel& model = *request.Movement.Model;
    if (!model.HasStepTime && request.CellSize) {
        command.insert(command.end(), {CellSizeRow().Option, DecimalText(*request.CellSize)});
    }
    if (model.AcceptsStepTime && request.StepTime) {
        command.insert(command.end(), {StepTimeRow().Option, DecimalText(*request.StepTime)});
    }
    if (boardLast) {
        command.insert(command.end(), {"--", board});
    }
    return command;
}

}  // namespace flarvik
