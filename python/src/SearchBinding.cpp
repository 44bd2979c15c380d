// The design search for the package's flarvik.search: a search made from
// flarvik-search's own arguments (so that its command, its request and its
// folder are the program's), run here round by round with the interpreter
// lock released, or a round at a time in parts on other machines, each part
// rebuilding the search from the runs of the rounds before.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "designsearch/SearchFolder.h"
#include "designsearch/SearchOptions.h"
#include "designsearch/SearchShards.h"
#include "platform/Version.h"
#include "study/StudyFolderPlacement.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

using namespace flarvik::search;

// Gives Python one design search as a single object: the board it was made from, the search itself
// and the identity its folder is written under. MakeSearch turns the command's arguments into
// these, and BindSearch exposes them either as run, which works through the rounds here, or as
// run_part, whose rows come back later through replay. Long work runs with the interpreter lock
// released, so Python objects are read before the release and touched again only under the lock.
// Watch carries progress out of the run and brings an exception from it back to the calling
// thread.
struct PythonSearch {
    // Declared before Search and so destroyed after it: the search goes before the board it was
    // built on.
    std::unique_ptr<StudyBoard> Plan;
    std::unique_ptr<DesignSearch> Search;
    SearchIdentity Identity;
};

// args: flarvik-search's arguments after the program's name, the board as
// the command names it first; `mask`: the board of --allowed, if any (the
// file --allowed names is then only the command's name for it).
std::unique_ptr<PythonSearch> MakeSearch(const Board& board, const std::vector<std::string>& args,
                                         const std::optional<Board>& mask)
{
    // Views into args, so the strings of args must outlive the parsing.
    const std::vector<std::string_view> words(args.begin(), args.end());
    SearchOptions options;
    try {
        options = ParseSearchArguments(words, 1);
    } catch (const UsageError& e) {
        throw py::value_error(e.what());
    }
    auto made = std::make_unique<PythonSearch>();
    // The search gets a StudyBoard of its own, and the settings written next go there, not into
    // the caller's board.
    made->Plan = std::make_unique<StudyBoard>(*board.data);
    made->Plan->Settings = BatchSettings(options.Batch);
    // BatchSettings has just replaced the whole of Settings, spans included, so the spans of the
    // real board are put back afterwards. In the other order they would be lost.
    made->Plan->Settings.SpanCols = board.data->Settings.SpanCols;
    made->Plan->Settings.SpanRows = board.data->Settings.SpanRows;
    made->Plan->Movement = options.Batch.Movement;
    std::optional<CellMask> cells;
    std::optional<BoardText> text;
    if (mask) {
        text.emplace();
        text->cols = mask->Cols();
        text->rows = mask->Rows();
        for (int c = 0; c < text->cols; ++c) {
            for (int r = 0; r < text->rows; ++r) {
                // Board cells carry a border, so visible cell (0, 0) is Cells[1][1]: a mask of 10
                // by 8 is read from columns 1 to 10 and rows 1 to 8. A cell with a wall becomes
                // '1', one without becomes '0'.
                text->cell[c][r] = mask->data->Cells[c + 1][r + 1].Wall != 0 ? '1' : '0';
            }
        }
        cells = MaskOfBoard(*text);
    }
    try {
        // Without a seed among the arguments the search uses seed 0. Without a mask `cells` stays
        // empty, which is distinct from a mask that has no walls.
        const SearchRequest request =
            RequestOf(options, options.Batch.Seed.value_or(0), board.Cols(), board.Rows(), cells);
        made->Search = std::make_unique<DesignSearch>(*made->Plan, request);
        made->Identity = {"flarvik-search", ProgramVersion, SearchCommandLine(request, options), text};
    } catch (const UsageError& e) {
        throw py::value_error(e.what());
    }
    return made;
}

// Progress and Ctrl-C while a round runs without the interpreter lock.
struct Watch {
    std::atomic<bool> Cancel{false};
    // Written only under the interpreter lock, in the progress call, and read once the run has
    // returned.
    std::optional<py::error_already_set> Raised;

    // The control returned points at this Watch and at the caller's `progress`, so both must
    // outlive the run. A thread count of 0 is taken as 1.
    SearchControl Control(unsigned threads, const py::object& progress)
    {
        SearchControl control;
        control.Threads = threads == 0 ? 1 : threads;
        control.Cancel = &Cancel;
        control.Progress = [this, &progress](const SearchProgress& p) {
            const py::gil_scoped_acquire locked;
            try {
                // While the lock is released Ctrl-C only leaves a flag in the interpreter; this
                // call runs its handler. Python does that on its main thread alone, and elsewhere
                // the call returns 0.
                if (PyErr_CheckSignals() != 0) {
                    throw py::error_already_set();
                }
                if (!progress.is_none()) {
                    // Spent 300 and RoundDone 40 hand the callable 340.
                    progress(p.Spent + p.RoundDone, p.MaxRuns);
                }
            } catch (py::error_already_set& e) {
                // Further progress calls may come before the run notices Cancel; the first
                // exception is the one kept.
                if (!Raised) {
                    Raised.emplace(std::move(e));
                }
                Cancel = true;
            }
        };
        return control;
    }

    // Call it with the interpreter lock held and the run over, since it moves the exception out.
    void Rethrow()
    {
        if (Raised) {
            throw std::move(*Raised);
        }
    }
};

// Turns the null that ends the rounds into a ValueError, so callers get a reference without
// checking it.
const RoundPlan& Next(const PythonSearch& s)
{
    if (s.Search->NextRound() == nullptr) {
        throw py::value_error("the search is over");
    }
    return *s.Search->NextRound();
}

}  // namespace

void BindSearch(py::module_& m)
{
    py::class_<PythonSearch>(m, "Search",
                             "A design search made from flarvik-search's arguments (the board as the command names "
                             "it first), on a Board, with the mask of --allowed as a Board.")
        .def(py::init(&MakeSearch), py::arg("board"), py::arg("args"), py::arg("allowed") = py::none())
        .def_property_readonly("finished", [](const PythonSearch& s) { return s.Search->Finished(); })
        .def_property_readonly("command", [](const PythonSearch& s) { return s.Identity.Command; })
        .def_property_readonly("candidates", [](const PythonSearch& s) { return s.Search->Candidates().size(); })
        .def_property_readonly(
            "round_runs", [](const PythonSearch& s) { return Next(s).TotalRuns(); }, "The runs of the next round.")
        .def(
            "run",
            [](PythonSearch& s, unsigned threads, const py::object& progress) {
                // Lives outside the unlocked block, so a kept Python exception is both thrown and
                // destroyed with the lock held.
                Watch watch;
                const SearchControl control = watch.Control(threads, progress);
                bool done = false;
                {
                    const py::gil_scoped_release unlocked;
                    done = RunSearch(*s.Search, control);
                }
                watch.Rethrow();
                return done;
            },
            py::arg("threads") = 1, py::arg("progress") = py::none(),
            "Runs the rounds left here; progress(runs spent, max runs) now and then.")
        .def(
            "runs_text",
            [](const PythonSearch& s) {
                return py::bytes(std::string(SearchRunsHeader()) + FinishedRunRows(*s.Search));
            },
            "runs.csv of the rounds finished.")
        .def(
            "replay",
            [](PythonSearch& s, const py::bytes& runs) {
                // The bytes are copied out while the lock is still held; the parsing then works on
                // the copy.
                const std::string text = runs;
                const py::gil_scoped_release unlocked;
                ReplaySearch(*s.Search, ParseSearchRuns(text, SearchRunsFile), SearchRunsFile);
            },
            py::arg("runs"), "Hands runs.csv's rows to the search as the outcomes of its rounds.")
        .def(
            "run_part",
            [](const PythonSearch& s, std::uint32_t index, std::uint32_t count, unsigned threads) {
                const RoundPlan& round = Next(s);
                // Parts count from 1: with count 4, the indices 1 to 4 pass, while 0/4 and 5/4 are
                // refused.
                if (count == 0 || index == 0 || index > count) {
                    throw py::value_error("bad part " + std::to_string(index) + "/" + std::to_string(count));
                }
                const RunRange range = RoundShard(round, Shard{index, count});
                std::string rows;
                {
                    const py::gil_scoped_release unlocked;
                    std::vector<RunOutcome> outcomes;
                    SearchControl control;
                    control.Threads = threads == 0 ? 1 : threads;
                    RunRoundPart(*s.Search, round, range.First, range.End, outcomes, control);
                    // The outcomes are of this part alone, so the part's first run is passed along
                    // to place the rows in the round.
                    for (const SearchRunRow& row : RoundRows(*s.Search, range.First, outcomes)) {
                        AppendRunRow(rows, row);
                    }
                }
                return py::bytes(rows);
            },
            py::arg("index"), py::arg("count"), py::arg("threads") = 1,
            "The runs.csv rows (without the header) of part index/count of the next round.")
        .def(
            "write",
            [](PythonSearch& s, const std::string& folder, unsigned threads, bool overwrite) {
                if (!s.Search->Finished()) {
                    throw py::value_error("the search is not over");
                }
                const py::gil_scoped_release unlocked;
                NewStudyFolder placed(folder, overwrite ? ExistingFolder::Replace : ExistingFolder::Refuse);
                WriteSearchFiles(placed.Dir(), *s.Search, RankSearch(*s.Search, threads == 0 ? 1 : threads),
                                 s.Identity);
                // Last on purpose: an exception from the ranking or the writing leaves before the
                // folder is put in place.
                placed.Commit();
            },
            py::arg("folder"), py::arg("threads") = 1, py::arg("overwrite") = false,
            "Writes the search folder, a new folder put in place when complete.");
    m.def(
        "check_search",
        [](const std::string& folder) {
            const py::gil_scoped_release unlocked;
            // The result is dropped; only an exception matters here.
            ReadSearchFolder(folder);
        },
        py::arg("folder"),
        "Reads the search folder as flarvik-report does; raises StudyFolderError naming the file at fault.");
    m.def("is_search", &IsSearchFolder, py::arg("folder"), "Whether the folder holds a search.");
    m.attr("SEARCH_MIN_FIRST_RUNS") = MinFirstRuns;
}

}  // namespace flarvik::python
