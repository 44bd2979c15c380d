// The study library for the package's flarvik.study: planning a study,
// writing its folder (or one shard's) on threads of its own with the
// interpreter lock released, and merging shard folders. The package builds
// the request; the folder is byte for byte what flarvik-batch --out writes for
// the command the request records.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "platform/Version.h"
#include "study/BoardSet.h"
#include "study/OutputFile.h"
#include "study/SettingsCatalogue.h"
#include "study/StudyCommand.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "study/Sweep.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

// request: {"generations", "runs", "first_seed", "settings": Settings,
//        "sweeps": ["burns=3,5,7", ...], "board_file": the board as the command names it,
//        "cell_size", "step_time": metres per cell and seconds per generation, or None}
StudyRequest SpecOf(const py::dict& request)
{
    // Reads the request while the interpreter lock is held; a missing key raises KeyError, apart
    // from the two scales, which are optional.
    StudyRequest out;
    out.Generations = request["generations"].cast<std::int32_t>();
    out.Runs = request["runs"].cast<std::uint32_t>();
    out.FirstSeed = request["first_seed"].cast<std::uint32_t>();
    // A reference into the Python object, which the request keeps alive during this call.
    const auto& settings = request["settings"].cast<const RunSettings&>();
    out.Base = FromSettings(settings);
    // The chosen model and its parameters travel beside Base, in a field of their own.
    out.Movement = settings.Movement;
    for (const auto& text : request["sweeps"].cast<std::vector<std::string>>()) {
        out.Sweeps.push_back(ParseSweep(text));
    }
    // Pairs each key with the field it fills, so that both scales share one check. A key that is
    // absent or None leaves its field untouched.
    for (const auto& [key, scale] : {std::pair{"cell_size", &out.CellSize}, std::pair{"step_time", &out.StepTime}}) {
        if (request.contains(key) && !request[key].is_none()) {
            const double value = request[key].cast<double>();
            // The negated comparison refuses NaN together with 0 and negative numbers; the second
            // one refuses infinity.
            if (!(value > 0) || value > 1e6) {
                throw py::value_error(std::string(key) + " must be above 0 and at most 1000000");
            }
            *scale = value;
        }
    }
    if (out.Generations < 0) {
        throw py::value_error("generations must be 0 or more");
    }
    // Runs is unsigned, so the one value refused here is 0. Zero generations, by contrast, are
    // allowed above.
    if (out.Runs < 1) {
        throw py::value_error("a study needs at least one run per setting");
    }
    return out;
}

// The one way from a Python request to a plan, shared by plan_study and both writers, so that a
// request is checked alike whether it is only counted or also run. `shard` is (index, count);
// without it the plan is for the whole study.
StudyPlan PlanOf(const py::dict& request, const std::optional<std::pair<std::uint32_t, std::uint32_t>>& shard)
{
    StudyRequest s = SpecOf(request);
    if (shard) {
        s.Shard = Shard{shard->first, shard->second};
    }
    try {
        return PlanStudy(s);
    } catch (const std::invalid_argument& e) {
        throw py::value_error(e.what());  // SweepError too
    }
}

// A scratch folder that Python may close before it collects the object.
struct Scratch {
    // Empty once closed. Resetting an empty optional does nothing, so close() followed by the end
    // of a with block is fine.
    std::optional<ScratchFolder> folder;
};

// Puts Python's overwrite flag into the form the folder writers take: a folder in the way is
// refused unless replacing it was asked for.
ExistingFolder Existing(bool overwrite)
{
    return overwrite ? ExistingFolder::Replace : ExistingFolder::Refuse;
}

// The files of a study (name: bytes) as a new study folder.
void WriteFiles(const std::string& folder, const std::map<std::string, py::bytes>& files, bool overwrite)
{
    // Everything is written under out.Dir(), and a bad name or a failed write leaves by exception
    // before Commit is reached.
    NewStudyFolder out(folder, Existing(overwrite));
    for (const auto& [name, data] : files) {
        // A study of several boards has its boards and their studies in folders.
        const std::filesystem::path path(name);
        // Accepts relative names whose parts are all real names, such as "runs.csv" or
        // "a/runs.csv". An empty name, "/runs.csv", "../runs.csv" and "a/./runs.csv" are all
        // refused, so no name leads out of the folder by its own parts.
        const bool plain = !name.empty() && path.is_relative() &&
                           std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) {
                               return part.empty() || part == "." || part == "..";
                           });
        // The last character is looked at only for a plain name, which is known not to be empty.
        if (!plain || name.back() == '/') {
            throw py::value_error("not a file name of a study folder: '" + name + "'");
        }
        std::error_code made;
        // Opening a file does not create the folders above it, so they are made first. For
        // "a/runs.csv" that is the folder "a"; for "runs.csv" it is the output folder itself.
        std::filesystem::create_directories((std::filesystem::path(out.Dir()) / path).parent_path(), made);
        OutputFile file(FolderFile(out.Dir(), name.c_str()));
        file.Write(std::string(data));
        // Closed within the loop, so each file is finished before the folder is put in place.
        file.Close();
    }
    out.Commit();
}

// Runs the study with the interpreter lock released. Now and then (the
// study's progress calls, about ten a second) it takes the lock back to hand
// `progress` the runs done and to see whether Ctrl-C was pressed; either an
// interrupt or an exception from `progress` cancels the study and is raised
// once it has stopped.
// The progress and cancelling of a study run with the interpreter lock
// released: `raised` keeps what Ctrl-C or `progress` raised.
StudyControl ControlOf(unsigned threads, bool overwrite, const py::object& progress, std::atomic<bool>& cancel,
                       std::optional<py::error_already_set>& raised)
{
    // The control keeps the address of `cancel`, and its callback keeps references to `cancel`,
    // `raised` and `progress`. All three belong to the caller and must outlive the run.
    StudyControl control;
    control.Threads = threads == 0 ? 1 : threads;
    control.Replace = overwrite;
    control.Cancel = &cancel;
    control.Progress = [&cancel, &raised, &progress](std::uint64_t done, std::uint64_t total) {
        // Taken before anything of Python is touched and held until the callback ends, so `raised`
        // is also filled under the lock, by one thread at a time.
        const py::gil_scoped_acquire locked;
        try {
            // A signal that arrived during the run waits until the interpreter is asked about it.
            // A nonzero result means its handler raised, as Ctrl-C does with KeyboardInterrupt.
            if (PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            if (!progress.is_none()) {
                progress(done, total);
            }
        } catch (py::error_already_set& e) {
            // Calls that still come in before the study stops may raise as well; the first
            // exception is kept and the others are dropped.
            if (!raised) {
                raised.emplace(std::move(e));
            }
            // The exception must not travel through the study's own threads, so it is kept and the
            // study is only asked to stop.
            cancel = true;
        }
    };
    return control;
}

// Combines the settings of the request with the size and cells of the board. The study works on
// this copy, so the Python board is not the one it is handed.
std::unique_ptr<StudyBoard> StudyBoardOf(const Board& board, const py::dict& request)
{
    auto studyBoard = std::make_unique<StudyBoard>();
    studyBoard->Settings = request["settings"].cast<const RunSettings&>();
    // The request's settings carry spans too, but the board decides: one with 40 visible columns
    // has SpanCols 42, whatever span_cols the settings name. This has to follow the assignment of
    // the whole settings.
    studyBoard->Settings.SpanCols = board.data->Settings.SpanCols;
    studyBoard->Settings.SpanRows = board.data->Settings.SpanRows;
    studyBoard->Cells = board.data->Cells;
    studyBoard->NextCells = board.data->NextCells;
    return studyBoard;
}

void WriteStudy(const std::string& folder, const Board& board, const py::dict& request, unsigned threads,
                const std::optional<std::pair<std::uint32_t, std::uint32_t>>& shard, const py::object& progress,
                bool overwrite)
{
    // Planned first, so a bad request is refused before the board is copied or a folder is
    // touched.
    const StudyPlan plan = PlanOf(request, shard);
    // The command is built from the request as the plan holds it, shard included, and not from the
    // Python dict.
    const StudyIdentity identity{"flarvik-batch", ProgramVersion,
                                 StudyCommandLine(plan.Request, request["board_file"].cast<std::string>())};
    const std::unique_ptr<StudyBoard> studyBoard = StudyBoardOf(board, request);
    // Assigned exits are checked against the cells of this board, so it has to happen here, where
    // settings and board meet, and before the run starts.
    CheckAssignedExits(request["settings"].cast<const RunSettings&>(), *board.data);
    // Both are declared outside the unlocked block: the run uses them through `control`, and a
    // Python exception held in `raised` is destroyed with the lock taken again.
    std::atomic<bool> cancel{false};
    std::optional<py::error_already_set> raised;
    const StudyControl control = ControlOf(threads, overwrite, progress, cancel, raised);
    {
        // From here to the end of the block no Python object may be used, except in the progress
        // callback, which takes the lock itself.
        const py::gil_scoped_release unlocked;
        WriteStudyFolder(folder, *studyBoard, plan, identity, control);
    }
    // Reached only when the writer returns normally; an exception of its own goes straight to the
    // caller, and one kept in `raised` is then dropped.
    if (raised) {
        throw std::move(*raised);
    }
}

// boards: [(label, file as the command names it, Board), ...]
void WriteBoardSet(const std::string& folder,
                   const std::vector<std::tuple<std::string, std::string, const Board*>>& boards,
                   const py::dict& request, unsigned threads,
                   const std::optional<std::pair<std::uint32_t, std::uint32_t>>& shard, const py::object& progress,
                   bool overwrite)
{
    const StudyPlan plan = PlanOf(request, shard);
    // An assignment names cells of one particular board and would mean something else on each of
    // the others.
    if (!plan.Request.Movement.Parameters.Extended.Assigned.empty()) {
        throw py::value_error("assign goes with one board: its cells are that board's");
    }
    // `held` owns the boards and `set` points to them. The pointers stay good while `held` grows,
    // because growing moves the owners and not the boards, but `held` must last until the writing
    // is done.
    std::vector<std::unique_ptr<StudyBoard>> held;
    std::vector<LabelledBoard> set;
    std::vector<std::string> files, labels;
    for (const auto& [label, file, board] : boards) {
        // An empty answer means that the label is usable; otherwise the text is the reason and
        // becomes the message.
        if (const std::string why = WhyNotBoardLabel(label); !why.empty()) {
            throw py::value_error(why);
        }
        // Labels must be unique: [("a", ...), ("b", ...), ("a", ...)] is refused at its third
        // entry.
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) {
            throw py::value_error("the label '" + label + "' is given to two boards");
        }
        held.push_back(StudyBoardOf(*board, request));
        set.push_back({label, file, held.back().get()});
        // `files` and `labels` are filled in step, one entry per board in the order given, since
        // the command line is built from the two side by side.
        files.push_back(file);
        labels.push_back(label);
    }
    // Counted after the loop, so a bad label is reported before a list that is too short. An empty
    // list ends here as well.
    if (set.size() < 2) {
        throw py::value_error("a comparison needs two boards at least");
    }
    const StudyIdentity identity{"flarvik-batch", ProgramVersion, BoardSetCommandLine(plan.Request, files, labels)};
    std::atomic<bool> cancel{false};
    std::optional<py::error_already_set> raised;
    const StudyControl control = ControlOf(threads, overwrite, progress, cancel, raised);
    {
        const py::gil_scoped_release unlocked;
        WriteBoardSetFolder(folder, set, plan, identity, control);
    }
    if (raised) {
        throw std::move(*raised);
    }
}

}  // namespace

// Fills the module with the study functions, the ScratchFolder class and the constants the package
// reads from the library, so that file names, ranges and labels are kept in one place, in C++.
void BindStudy(py::module_& m)
{
    // Derived from OSError, so Python code that catches OSError also catches a folder that cannot
    // be read.
    py::register_exception<StudyFolderError>(m, "StudyFolderError", PyExc_OSError);
    // Plans without a shard, so the count is of all runs even when the study is to be written in
    // parts.
    m.def(
        "plan_study", [](const py::dict& request) { return PlanOf(request, std::nullopt).TotalRuns; },
        py::arg("request"), "Checks a study request; returns the number of runs of the whole study.");
    m.def("write_study", &WriteStudy, py::arg("folder"), py::arg("board"), py::arg("request"), py::arg("threads") = 1,
          py::arg("shard") = py::none(), py::arg("progress") = py::none(), py::arg("overwrite") = false,
          "Runs the study (or shard (index, count)) into `folder`, a new folder put in place when complete; "
          "progress(done, total) now and then. A folder that is not empty is replaced only with overwrite.");
    m.def("write_board_set", &WriteBoardSet, py::arg("folder"), py::arg("boards"), py::arg("request"),
          py::arg("threads") = 1, py::arg("shard") = py::none(), py::arg("progress") = py::none(),
          py::arg("overwrite") = false,
          "Runs the study on every board of [(label, file, Board), ...] into `folder`, as flarvik-batch does.");
    m.def("is_board_set", &IsBoardSetFolder, py::arg("folder"), "Whether the folder holds a study of several boards.");
    m.def("board_labels", &DefaultBoardLabels, py::arg("files"),
          "The labels flarvik-batch gives boards loaded from these files.");
    m.def(
        "merge_study",
        [](const std::string& out, const std::vector<std::string>& shards, bool overwrite) {
            const py::gil_scoped_release unlocked;
            // The first folder decides how all of them are merged. The test for an empty list
            // guards shards[0]; an empty list goes on to MergeStudyFolders.
            if (!shards.empty() && IsBoardSetFolder(shards[0])) {
                MergeBoardSetFolders(out, shards, Existing(overwrite));
            } else {
                MergeStudyFolders(out, shards, Existing(overwrite));
            }
        },
        py::arg("out"), py::arg("shards"), py::arg("overwrite") = false,
        "Joins the shard folders of one study into `out`.");
    m.def("write_folder", &WriteFiles, py::arg("folder"), py::arg("files"), py::arg("overwrite") = false,
          "Writes {name: bytes} as a new study folder, put in place when complete.");
    py::class_<Scratch>(m, "ScratchFolder",
                        "A locked folder flarvik-KIND-... in the temporary directory, removed by close(), at exit, "
                        "and by the next one of its kind once its process was killed.")
        .def(py::init([](const std::string& kind) {
                 auto scratch = std::make_unique<Scratch>();
                 // Built in place inside the optional, so the scratch folder is neither copied nor
                 // moved.
                 scratch->folder.emplace(kind);
                 return scratch;
             }),
             py::arg("kind"))
        .def_property_readonly("path",
                               [](const Scratch& self) {
                                   // After close() there is no folder to name, so reading the path
                                   // raises a ValueError.
                                   if (!self.folder) {
                                       throw py::value_error("the scratch folder is closed");
                                   }
                                   return self.folder->Path();
                               })
        .def("close", [](Scratch& self) { self.folder.reset(); })
        .def(
            "__enter__", [](Scratch& self) -> Scratch& { return self; }, py::return_value_policy::reference)
        .def("__exit__", [](Scratch& self, const py::args&) { self.folder.reset(); });
    m.def("check_study", [](const std::string& folder) {
        // An exception that leaves this function takes the lock back on its way out, before it is
        // turned into a Python one.
        const py::gil_scoped_release unlocked;
        try {
            if (IsBoardSetFolder(folder)) {
                CheckBoardSetFolder(folder);
            } else {
                ReadStudyFolder(folder);
            }
        } catch (const StudyFolderError& e) {
            // The reader names a file inside the folder; here the folder too.
            const std::string what = e.what();
            // With folder "out", a message "runs.csv: ..." becomes "out/runs.csv: ...", while one
            // that already starts with "out" is passed on as it is, so the folder is not named
            // twice.
            throw StudyFolderError(what.starts_with(folder) ? what : (std::filesystem::path(folder) / what).string());
        }
    }, py::arg("folder"), "Reads the study folder as flarvik-report does; raises StudyFolderError naming the file at fault.");
    // A tuple is made at its full size and then filled by index, so the size comes from the same
    // array as the names.
    py::tuple files(std::size(StudyFolderFiles));
    for (std::size_t k = 0; k < std::size(StudyFolderFiles); ++k) {
        files[k] = py::str(StudyFolderFiles[k]);
    }
    m.attr("STUDY_FILES") = files;
    py::list shardFiles;  // what a shard keeps for the merge beside the study's own files
    for (const StudyTable* table : StudyTables) {
        // Picks the tables that are marked as belonging to shards only. Their number is not known
        // beforehand, so they are gathered in a list and published as a tuple.
        if (table->Join == ShardJoin::ShardOnly) {
            shardFiles.append(py::str(table->Name));
        }
    }
    m.attr("SHARD_FILES") = py::tuple(shardFiles);
    m.attr("RUNS_FILE") = py::str(RunsFile);
    m.attr("GENERATIONS_FILE") = py::str(GenerationsFile);
    m.attr("MAPS_FILE") = py::str(MapsFile);
    m.attr("FLOWS_FILE") = py::str(FlowsFile);
    m.attr("STUDY_FILE") = py::str(StudyFile);
    m.attr("BOARD_FILE") = py::str(BoardFile);
    m.attr("ASSIGN_FILE") = py::str(AssignFile);
    m.attr("MAX_STUDY_JSON_BYTES") = MaxStudyJsonBytes;
    m.attr("BOARDS_FOLDER") = py::str(BoardsFolder);
    m.attr("BOARD_STUDIES_FOLDER") = py::str(BoardStudiesFolder);
    m.attr("PEAK_FLOW_PREFIX") = py::str(PeakFlowPrefix);
    m.attr("FIRE_REACHED_PREFIX") = py::str(FireReachedPrefix);
    py::list settings;
    for (const SettingRow& row : WindowSettingRows()) {
        // A new dict for every row: the list keeps references, and one shared dict would make all
        // entries show the last row.
        py::dict entry;
        entry["column"] = row.Column;
        entry["sweep"] = row.Sweep;
        entry["option"] = row.Option;
        entry["label"] = row.Label;
        entry["unit"] = row.Unit;
        // Cast so that Python gets whole numbers, 3 and not 3.0; the table of all rows further
        // down passes the bounds on as they are.
        entry["low"] = static_cast<std::int64_t>(row.Low);
        entry["high"] = static_cast<std::int64_t>(row.High);
        entry["default"] = static_cast<std::int64_t>(row.Default);
        settings.append(entry);
    }
    m.attr("STUDY_SETTINGS") = py::tuple(settings);
    // Every row of the settings catalogue.
    py::list rows;
    for (const SettingRow& row : SettingRows()) {
        // Indexed by the value of the enumerator, so the names must stand in the order of
        // SettingType and SettingScope. A new enumerator needs its name here too, or the lookup
        // reads past the end.
        static const char* const types[] = {"whole", "switch", "decimal", "model", "file"};
        static const char* const scopes[] = {"setting", "study", "model", "run"};
        py::dict entry;
        entry["code"] = row.Code;
        entry["keyword"] = row.Keyword;
        entry["option"] = row.Option;
        entry["column"] = row.Column;
        entry["json"] = row.JsonKey;
        entry["sweep"] = row.Sweep;
        entry["label"] = row.Label;
        entry["unit"] = row.Unit;
        entry["type"] = types[static_cast<int>(row.Type)];
        entry["scope"] = scopes[static_cast<int>(row.Scope)];
        // No cast here, because this table also holds decimal settings, whose bounds may have
        // fractions.
        entry["low"] = row.Low;
        entry["high"] = row.High;
        entry["default"] = row.Default;
        entry["description"] = row.Description;
        // A row that belongs to no model gives None. Both arms are made a py::object because the
        // conditional needs one common type.
        entry["model"] = row.Model != nullptr ? py::object(py::str(row.Model)) : py::object(py::none());
        rows.append(entry);
    }
    m.attr("SETTING_ROWS") = py::tuple(rows);
    // The same version that is recorded in the identity of the folders written above.
    m.attr("__version__") = ProgramVersion;
}

}  // namespace flarvik::python
