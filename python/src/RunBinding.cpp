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
#include "study/Trajectories.h"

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

// The trajectory of a run as columns: id, frame and the centre of the cell
// in metres (x from the left, y from the top of the board, frame included).
py::dict TrajectoryColumns(const std::vector<TrajectoryPoint>& points, double cellSize)
{
    const auto n = static_cast<py::ssize_t>(points.size());
    py::array_t<std::int32_t> id(n);
    py::array_t<std::int32_t> frame(n);
    py::array_t<double> x(n);
    py::array_t<double> y(n);
    auto ids = id.mutable_unchecked<1>();
    auto frames = frame.mutable_unchecked<1>();
    auto xs = x.mutable_unchecked<1>();
    auto ys = y.mutable_unchecked<1>();
    for (py::ssize_t k = 0; k < n; ++k) {
        const TrajectoryPoint& p = points[static_cast<std::size_t>(k)];
        ids(k) = p.Id;
        frames(k) = p.Frame;
        xs(k) = CellCentre(p.Col, cellSize);
        ys(k) = CellCentre(p.Row, cellSize);
    }
    py::dict out;
    out["id"] = id;
    out["frame"] = frame;
    out["x"] = x;
    out["y"] = y;
    return out;
}

py::tuple Run(const Board& board, const RunSettings& settings, std::int32_t generations,
              std::optional<std::uint32_t> seed, bool withFigures, bool withTrajectories)
{
    if (generations < 0) {
        throw py::value_error("generations must be 0 or more");
    }
    if (withTrajectories && (!settings.Movement.Model->TracksPersons || settings.Movement.Model->CellSize == nullptr)) {
        throw py::value_error(std::string("trajectories need a movement model whose people keep their identity, "
                                          "such as model='extended'; the ") +
                              settings.Movement.Model->Name + " model's people have none");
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
    std::vector<TrajectoryPoint> points;
    {
        const py::gil_scoped_release unlocked;
        Simulation& sim = ThreadSimulation();
        PlaceBoard(sim, start, settings);
        UseMovementModel(sim, settings.Movement);
        FigureHost host(generations, runSeed, out);
        std::unique_ptr<TrajectoryObserver> trajectories;
        RunObserver* watching = observer.get();
        if (withTrajectories) {
            trajectories = std::make_unique<TrajectoryObserver>(sim.Movement, watching);
            watching = trajectories.get();
        }
        PressStart(sim, host, watching, RepaintOnly);
        if (trajectories)
            points = trajectories->Points();
        final.data->Settings = sim.Settings;
        final.data->Cells = sim.Cells;
        final.data->NextCells = sim.NextCells;
    }
    py::object paths = py::none();
    if (withTrajectories) {
        const MovementSetting& movement = settings.Movement;
        paths = TrajectoryColumns(points, movement.Model->CellSize(movement.Parameters));
    }
    if (!withFigures) {
        return py::make_tuple(rows, final, runSeed, py::none(), py::none(), paths);
    }
    const CellMaps& maps = figures->Maps();
    py::dict cellMaps;
    cellMaps["deaths"] = MapOf(maps, maps.Deaths);
    cellMaps["crushings"] = MapOf(maps, maps.Crushings);
    cellMaps["occupancy"] = MapOf(maps, maps.Occupancy);
    return py::make_tuple(rows, final, runSeed, RowOf(observer->Row(), exits->Exits()), cellMaps, paths);
}

}  // namespace

void BindRun(py::module_& m)
{
    PYBIND11_NUMPY_DTYPE(FigureRow, generation, people, dead, crushed, rescued);
    m.def("run", &Run, py::arg("board"), py::arg("settings"), py::arg("generations"), py::arg("seed") = py::none(),
          py::arg("figures") = false, py::arg("trajectories") = false,
          "One run: (figures, final board, seed, row, maps, trajectories). figures has a row per generation "
          "with the fields generation, people, dead, crushed, rescued; row and maps (None unless asked for) "
          "are the run's line of a study's runs.csv and its cell maps; trajectories (None unless asked for) "
          "the columns id, frame, x, y of every person in every frame, frame 0 the start board.");
}

}  // namespace flarvik::python
