#pragma once
// A movement model as the programs know it: its name, the properties they
// ask of it (instead of asking which model it is) and how its movement is
// made; the registry of every model, the classic one first and the default;
// and the setting that chooses a model with its parameters.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/MoveState.h"
#include "engine/movement/Movement.h"
#include "engine/movement/MovementParameters.h"
#include "platform/Random.h"

namespace flarvik {

// What a program keeps for the classic movement of its runs: the movement
// state and the program's random source.
struct ClassicParts {
    MoveState& Move;
    RandomSource& Random;
};

struct MovementModel {
    const char* Name;   // "classic": --model, the files, Python
    const char* Label;  // "klasyczny": the window's notes and titles
    // A generation stands for a time the parameters give (StepTime).
    bool HasStepTime;
    // A person with no free neighbouring cell is crushed.
    bool CanCrush;
    // A study of it may record the seconds a generation stands for (--step-time).
    bool AcceptsStepTime;
    // Files, notes and titles name the model and its parameters; those of
    // the default model stay as they were before there were models.
    bool Named;
    // Each person keeps an identity for the run, which Movement::VisitPersons
    // tells with where it stands (trajectories).
    bool TracksPersons;
    // Its random draws are keyed by (seed, person, generation, purpose), so
    // that a person meets the same draws in two variants of a plan as long
    // as its situation is the same; otherwise a seed starts one sequence
    // for the run, and variants share draws only until they first differ.
    bool KeyedDraws;
    // The version of what the model's runs give, raised with every change
    // of the model that changes them; a study records it (1: as the model
    // first was).
    int Version;
    // Seconds per generation, for a model that HasStepTime.
    double (*StepTime)(const MovementParameters& parameters);
    // Metres per cell, for a model that HasStepTime.
    double (*CellSize)(const MovementParameters& parameters);
    // Empty when the model can run with `parameters`; else one line naming the fault.
    std::string (*Problem)(const MovementParameters& parameters);
    std::unique_ptr<Movement> (*Make)(const MovementParameters& parameters, const ClassicParts& classic);
};

// Every model, the default first.
std::span<const MovementModel> MovementModels();
const MovementModel& DefaultMovementModel();
// The model of that name; nullptr for any other text.
const MovementModel* FindMovementModel(std::string_view name);
// "classic or extended": the models' names for messages.
std::string MovementModelNames(const char* lastJoin);
// The first fault of any model's parameters; empty when every model can run
// with them.
std::string MovementParameterProblem(const MovementParameters& parameters);

// The movement model of a run and the parameters of every model.
struct MovementSetting {
    const MovementModel* Model = &DefaultMovementModel();
    MovementParameters Parameters{};

    bool operator==(const MovementSetting&) const = default;
};

}  // namespace flarvik
