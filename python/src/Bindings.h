#pragma once
// The pieces of the flarvik._core module, each binding one part of the core,
// and the board object they share.

#include <memory>

#include <pybind11/pybind11.h>

#include "board/Settings.h"
#include "study/MovementSetting.h"
#include "tools/BatchRun.h"

namespace flarvik::python {

// A board as Python holds it: the grids and the spans of a loaded board,
// exactly what flarvik-batch starts every run from. Only the spans of
// `settings` mean anything here; a run takes every other setting from its
// Settings object.
struct Board {
    Board() : data(std::make_unique<BatchBoard>()) {}
    Board(const Board& other) : data(std::make_unique<BatchBoard>(*other.data)) {}
    Board& operator=(const Board& other)
    {
        *data = *other.data;
        return *this;
    }

    int Cols() const { return data->Settings.SpanCols - 2; }
    int Rows() const { return data->Settings.SpanRows - 2; }

    std::unique_ptr<BatchBoard> data;  // large: on the heap
};

// flarvik.Settings: the fourteen settings of the window and the movement
// model with the extended model's parameters.
struct RunSettings : Settings {
    MovementSetting Movement{};
};

void BindExceptions(pybind11::module_& m);
void BindSettings(pybind11::module_& m);
void BindBoard(pybind11::module_& m);
void BindRun(pybind11::module_& m);
void BindStudy(pybind11::module_& m);

}  // namespace flarvik::python
