#pragma once
// The movement model of a study and the extended model's parameters: how
// each is named on the command line, in the files and in the window, its
// unit, range and default, and how a study records them.

#include <cstddef>
#include <string>
#include <string_view>

#include <vector>

#include "engine/movement/MovementModel.h"

namespace flarvik {

// One parameter of a movement model, as the study settings name it.
struct MovementParameter {
    std::string_view Model;    // the model it belongs to: "extended"
    std::string_view Name;     // option without "--", and sweep name: "cell-size"
    std::string_view Column;   // column and JSON key: "cell_size"
    std::string_view Label;    // window label
    std::string_view Unit;     // "m", "m/s", "s", "" for none
    double Low;
    double High;
    double ExtendedParameters::*Member;
};

inline constexpr MovementParameter MovementParameterRows[] = {
    {"extended", "cell-size", "cell_size", "Rozmiar komórki", "m", 0.1, 2.0, &ExtendedParameters::CellSize},
    {"extended", "friction", "friction", "Tarcie (szansa, że przy konflikcie nikt nie idzie)", "", 0.0, 0.95,
     &ExtendedParameters::Friction},
    {"extended", "sensitivity", "sensitivity", "Czułość na pole odległości", "", 0.0, 50.0,
     &ExtendedParameters::Sensitivity},
    {"extended", "speed-mean", "speed_mean", "Prędkość średnia", "m/s", 0.1, 5.0, &ExtendedParameters::SpeedMean},
    {"extended", "speed-sd", "speed_sd", "Odchylenie prędkości", "m/s", 0.0, 5.0, &ExtendedParameters::SpeedSd},
    {"extended", "speed-min", "speed_min", "Prędkość najmniejsza (gdy odchylenie > 0)", "m/s", 0.1, 5.0,
     &ExtendedParameters::SpeedMin},
    {"extended", "speed-max", "speed_max", "Prędkość największa (gdy odchylenie > 0)", "m/s", 0.1, 5.0,
     &ExtendedParameters::SpeedMax},
    {"extended", "premovement-min", "premovement_min", "Czas reakcji od", "s", 0.0, 3600.0,
     &ExtendedParameters::PremovementMin},
    {"extended", "premovement-max", "premovement_max", "Czas reakcji do", "s", 0.0, 3600.0,
     &ExtendedParameters::PremovementMax},
};

// The parameter of that option or sweep name; nullptr if none.
const MovementParameter* FindMovementParameter(std::string_view name);

// Whether `parameter` belongs to the model `movement` chooses.
bool ParameterOfModel(const MovementParameter& parameter, const MovementSetting& movement);

// A number as the files write it: shortest form that reads back the same.
std::string MovementNumber(double value);

// Reads a decimal number ("1.33", "0.5", "2"); false on anything else.
bool ReadMovementNumber(std::string_view text, double& value);

// The study.json members of a study of a model named in the files, each
// line starting with two blanks and ending with ",\n"; empty for the
// default model, whose studies stay as they were.
std::string MovementJson(const MovementSetting& movement);

// The runs.csv columns of a study of a model named in the files, after
// birth_max: "model" then the parameters and, with a step time, step_time,
// each with a leading comma; empty for the default model.
std::string MovementColumns(const MovementSetting& movement);
std::string MovementValues(const MovementSetting& movement);

// The flarvik-batch options that choose the model and give the parameters
// that differ from their defaults ("--model", "extended", "--friction",
// "0.5"); none for the default model. Parameters in `leftOut` are not given.
std::vector<std::string> MovementOptions(const MovementSetting& movement,
                                         const std::vector<const MovementParameter*>& leftOut = {});

}  // namespace flarvik
