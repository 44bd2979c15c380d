/*
 * Holds the fixed table of movement models and answers lookups, name lists and parameter checks
 * from it. The address of an entry serves as the model's identity, since settings keep and compare
 * pointers into the table.
 */
#include "engine/movement/MovementModel.h"

#include <iterator>

#include "engine/movement/ClassicMovement.h"
#include "engine/movement/extended/ExtendedMovement.h"

namespace flarvik {

namespace {

// Values follow the member order of MovementModel; the first entry is the default.
const MovementModel Models[] = {
    {"classic", "klasyczny", false, true, true, false, false, false, 1, nullptr, nullptr, nullptr,
     &MakeClassicMovement},
    // Version 2: one door rule for every doorway, fields that follow fire and
    // crowds, speed falling with density, swaps, assigned exits.
    {"extended", "rozszerzony", true, false, false, true, true, false, 2, &ExtendedStepTime, &ExtendedCellSize,
     &ExtendedProblem, &MakeExtendedMovement},
};

}  // namespace

std::span<const MovementModel> MovementModels()
{
    return Models;
}

const MovementModel& DefaultMovementModel()
{
    return Models[0];
}

const MovementModel* FindMovementModel(std::string_view name)
{
    for (const MovementModel& model : Models) {
        if (name == model.Name)
            return &model;
    }
    return nullptr;
}

std::string MovementModelNames(const char* lastJoin)
{
    std::string names;
    for (std::size_t k = 0; k < std::size(Models); ++k) {
        // With two models and lastJoin " or " the result is "classic or extended"; commas appear
        // only from three models on.
        if (k > 0)
            names += k + 1 == std::size(Models) ? lastJoin : ", ";
        names += Models[k].Name;
    }
    return names;
}

std::string MovementParameterProblem(const MovementParameters& parameters)
{
    for (const MovementModel& model : Models) {
        // The classic entry has a null Problem, so calling it untested would crash.
        if (model.Problem != nullptr) {
            if (std::string problem = model.Problem(parameters); !problem.empty())
                return problem;
        }
    }
    return {};
}

}  // namespace flarvik
