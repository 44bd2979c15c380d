// flarvik.run: one run of a board exactly as flarvik-batch makes it, the
// figures of every generation in a structured numpy array. The interpreter
// lock is released while the core runs, so runs on several Python threads
// go on in parallel.

#include <ctime>
#include <memory>
#include <optional>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "Bindings.h"
#include "board/Settings.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

// One row of flarvik-batch's output: generation,people,dead,crushed,rescued.
struct FigureRow {
    std::int32_t generation;
    std::int32_t people;
    std::int32_t dead;
    std::int32_t crushed;
    std::int32_t rescued;
};

// Each thread keeps one simulation, so a run allocates nothing but its rows.
Simulation& ThreadSimulation()
{
    thread_local const std::unique_ptr<Simulation> sim = std::make_unique<Simulation>();
    return *sim;
}

// The board with the run's settings: the spans stay the board's own.
void UseSettings(BatchBoard& board, const Settings& settings)
{
    const int spanCols = board.Settings.SpanCols;
    const int spanRows = board.Settings.SpanRows;
    board.Settings = settings;
    board.Settings.SpanCols = spanCols;
    board.Settings.SpanRows = spanRows;
}

py::tuple Run(const Board& board, const Settings& settings, std::int32_t generations,
              std::optional<std::uint32_t> seed)
{
    if (generations < 0) {
        throw py::value_error("generations must be 0 or more");
    }
    const std::uint32_t runSeed = seed ? *seed : static_cast<std::uint32_t>(std::time(nullptr));
    Board start(board);
    UseSettings(*start.data, settings);
    Board final;
    py::array_t<FigureRow> rows(generations);
    FigureRow* out = rows.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        Simulation& sim = ThreadSimulation();
        RunOnce(sim, *start.data, runSeed, generations, [out](std::int32_t g, const RunFigures& f) {
            out[g - 1] = FigureRow{g, f.People, f.Dead, f.Crushed, f.Rescued};
        });
        final.data->Settings = sim.Settings;
        final.data->Cells = sim.Cells;
        final.data->NextCells = sim.NextCells;
    }
    return py::make_tuple(rows, final, runSeed);
}

}  // namespace

void BindRun(py::module_& m)
{
    PYBIND11_NUMPY_DTYPE(FigureRow, generation, people, dead, crushed, rescued);
    m.def("run", &Run, py::arg("board"), py::arg("settings"), py::arg("generations"), py::arg("seed") = py::none(),
          "One run: (figures, final board, seed). figures has a row per generation with the fields "
          "generation, people, dead, crushed, rescued.");
}

}  // namespace flarvik::python
