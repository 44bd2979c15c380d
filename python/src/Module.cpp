// flarvik._core: the simulation core for Python. The package flarvik wraps
// it; import that, not this.

#include "Bindings.h"

PYBIND11_MODULE(_core, m)
{
    m.doc() = "The Flarvik simulation core (use the flarvik package).";
    flarvik::python::BindArguments(m);
    flarvik::python::BindSettings(m);
    flarvik::python::BindBoard(m);
    flarvik::python::BindRun(m);
    flarvik::python::BindStudy(m);
    flarvik::python::BindSearch(m);
}
