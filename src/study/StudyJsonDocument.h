#pragma once
// study.json as a document of ordered members, built once for a study of
// one board and of several, and the layout a study of one board is written
// in: each member on a line of its own, a list of objects one object a line,
// everything else on one line with ", " and ": " between its parts. (A
// study of several boards is written indented, as nlohmann's dump(2) does.)

#include <string>

#include <nlohmann/json.hpp>

#include "study/StudyRunner.h"

namespace flarvik {

using OrderedJson = nlohmann::ordered_json;

// The members both kinds of study have, in their order: a named model with
// its units and parameters, the generations, runs and seeds ("S to T for
// every `seedsFor`"), the scale, the sweeps and the settings.
void AddStudyMembers(OrderedJson& document, const StudyPlan& plan, const std::string& seedsFor);

// The whole document in the layout of a study of one board, with a line
// break at its end.
std::string StudyLayout(const OrderedJson& document);
// One value on one line: {"a": 1, "b": [2, 3]}; decimals in their shortest
// form, text that is not UTF-8 as U+FFFD.
std::string InlineJson(const OrderedJson& value);

}  // namespace flarvik
