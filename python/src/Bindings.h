#pragma once
// The pieces of the flarvik._core module, each binding one part of the core,
// and the board object they share.

#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include "board/Settings.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyRunner.h"

namespace flarvik::python {

// A board as Python holds it: the grids and the spans of a loaded board,
// exactly what flarvik-batch starts every run from. Only the spans of
// `settings` mean anything here; a run takes every other setting from its
// Settings object.
struct Board {
    Board() : data(std::make_unique<StudyBoard>()) {}
    Board(const Board& other) : data(std::make_unique<StudyBoard>(*other.data)) {}
    Board& operator=(const Board& other)
    {
        *data = *other.data;
        return *this;
    }

    int Cols() const { return data->Settings.SpanCols - 2; }
    int Rows() const { return data->Settings.SpanRows - 2; }

    std::unique_ptr<StudyBoard> data;  // large: on the heap
};

// flarvik.Settings: the fourteen settings of the window and the movement
// model with the extended model's parameters.
struct RunSettings : Settings {
    MovementSetting Movement{};
};

// ValueError when the people the settings assign to exits do not fit the
// board (nobody on a start cell, an exit cell that is no exit).
void CheckAssignedExits(const RunSettings& settings, const StudyBoard& board);

// The path of a str, bytes or os.PathLike argument, as the core takes it.
std::string PathOf(pybind11::handle path);

// The module's one rule for whole-number arguments (flarvik._integers): an
// integer-like value from low to high, else an error naming the argument.
long long Integer(const char* name, pybind11::handle value, long long low, long long high);
bool SwitchValue(const char* name, pybind11::handle value);

// The module's errors for the core's exceptions, and usable_cores().
void BindArguments(pybind11::module_& m);
void BindSettings(pybind11::module_& m);
void BindBoard(pybind11::module_& m);
void BindRun(pybind11::module_& m);
void BindStudy(pybind11::module_& m);
void BindSearch(pybind11::module_& m);

}  // namespace flarvik::python
