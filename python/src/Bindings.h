#pragma once
// The pieces of the flarvik._core module, each binding one part of the core,
// and the board object they share.

#include <memory>

#include <pybind11/pybind11.h>

#include "study/Study.h"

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

void BindExceptions(pybind11::module_& m);
void BindSettings(pybind11::module_& m);
void BindBoard(pybind11::module_& m);
void BindRun(pybind11::module_& m);
void BindStudy(pybind11::module_& m);

}  // namespace flarvik::python
