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
#include "study/Exits.h"
#include "study/FigureObserver.h"
#include "study/HeadlessRun.h"
#include "study/StudyFiles.h"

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

// A generation from 1, or None for "never" (0).
py::object Generation(std::int32_t generation)
{
    return generation == 0 ? py::object(py::none()) : py::object(py::int_(generation));
}

// The run's row of runs.csv, by the file's column names, exits as {name: rescues}.
py::dict RowOf(const RunRow& row, const std::vector<Exit>& exits)
{
    py::dict out;
    out["people_start"] = row.PeopleStart;
    out["people_off_floor"] = row.PeopleOffFloor;
    out["dead"] = row.Dead;
    out["crushed"] = row.Crushed;
    out["rescued"] = row.Rescued;
    out["left"] = row.Left;
    out["evacuation_time"] = Generation(row.EvacuationTime);
    out["rescued_50"] = Generation(row.Rescued50);
    out["rescued_90"] = Generation(row.Rescued90);
    out["cleared"] = Generation(row.Cleared);
    out["evacuation_censored"] = row.Censored() ? 1 : 0;
    py::dict byExit;
    for (std::size_t k = 0; k < exits.size(); ++k) {
        byExit[py::str(exits[k].Name())] = row.ExitRescues[k];
        out[py::str(PeakFlowPrefix + exits[k].Column())] = row.ExitPeakFlow[k];
        out[py::str(FireReachedPrefix + exits[k].Column())] = Generation(row.ExitFireReached[k]);
    }
    out["exits"] = byExit;
    return out;
}

// One map of the run, [row, column] of the visible area.
py::array_t<std::uint64_t> MapOf(const CellMaps& maps, const std::vector<std::uint64_t>& values)
{
    py::array_t<std::uint64_t> out({maps.Rows, maps.Cols});
    auto view = out.mutable_unchecked<2>();
    for (int c = 0; c < maps.Cols; ++c) {
        for (int r = 0; r < maps.Rows; ++r) {
            view(r, c) = values[maps.Index(c, r)];
        }
    }
    return out;
}

py::tuple Run(const Board& board, const RunSettings& settings, std::int32_t generations,
              std::optional<std::uint32_t> seed, bool withFigures)
{
    if (generations < 0) {
        throw py::value_error("generations must be 0 or more");
    }
    const std::uint32_t runSeed = seed ? *seed : static_cast<std::uint32_t>(std::time(nullptr));
    const StudyBoard& start = *board.data;
    Board final;
    py::array_t<FigureRow> rows(generations);
    FigureRow* out = rows.mutable_data();
    // The figures of the study's runs.csv and maps.csv, when asked for: an
    // observer sees every casualty's cell, which costs some speed.
    std::unique_ptr<ExitMap> exits;
    std::unique_ptr<FigureObserver> observer;
    std::unique_ptr<SettingFigures> figures;
    if (withFigures) {
        exits = std::make_unique<ExitMap>(start.Cells, start.Settings.SpanCols, start.Settings.SpanRows);
        observer = std::make_unique<FigureObserver>(*exits);
        figures = std::make_unique<SettingFigures>(board.Cols(), board.Rows(), generations);
        observer->SetFigures(figures.get());
    }
    {
        const py::gil_scoped_release unlocked;
        Simulation& sim = ThreadSimulation();
        PlaceBoard(sim, start, settings);
        UseMovementModel(sim, settings.Movement);
        FigureHost host(generations, runSeed, out);
        PressStart(sim, host, observer.get(), RepaintOnly);
        final.data->Settings = sim.Settings;
        final.data->Cells = sim.Cells;
        final.data->NextCells = sim.NextCells;
    }
    if (!withFigures) {
        return py::make_tuple(rows, final, runSeed, py::none(), py::none());
    }
    const CellMaps& maps = figures->Maps();
    py::dict cellMaps;
    cellMaps["deaths"] = MapOf(maps, maps.Deaths);
    cellMaps["crushings"] = MapOf(maps, maps.Crushings);
    cellMaps["occupancy"] = MapOf(maps, maps.Occupancy);
    return py::make_tuple(rows, final, runSeed, RowOf(observer->Row(), exits->Exits()), cellMaps);
}

}  // namespace

void BindRun(py::module_& m)
{
    PYBIND11_NUMPY_DTYPE(FigureRow, generation, people, dead, crushed, rescued);
    m.def("run", &Run, py::arg("board"), py::arg("settings"), py::arg("generations"), py::arg("seed") = py::none(),
          py::arg("figures") = false,
          "One run: (figures, final board, seed, row, maps). figures has a row per generation with the "
          "fields generation, people, dead, crushed, rescued; row and maps (None unless asked for) are the "
          "run's line of a study's runs.csv and its cell maps.");
}

}  // namespace flarvik::python
