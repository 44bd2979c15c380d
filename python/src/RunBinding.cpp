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
#include "engine/HeadlessHost.h"
#include "engine/RunController.h"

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

// A headless host that keeps the four statistics of every generation: the
// controller repaints after each generation once it has written them all.
// (An observer would do as well, but a run with one takes the slower phases
// that report every casualty's cell.)
class FigureHost final : public HeadlessHost {
public:
    FigureHost(std::int32_t generations, std::uint32_t seed, FigureRow* rows)
        : HeadlessHost(generations, seed), rows_(rows)
    {
    }
    void RepaintBoard() override
    {
        const Totals f = Figures();
        *rows_ = FigureRow{++generation_, f.People, f.Dead, f.Crushed, f.Rescued};
        ++rows_;
    }

private:
    FigureRow* rows_;
    std::int32_t generation_ = 0;
};

// Repaints after every generation, no pause.
constexpr PausePlan RepaintOnly{0, 0, 1};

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
        sim.Settings = start.data->Settings;
        sim.Cells = start.data->Cells;
        sim.NextCells = start.data->NextCells;
        FigureHost host(generations, runSeed, out);
        RunController controller(sim.State(), host);
        controller.SetPause(RepaintOnly);
        controller.Press();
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
