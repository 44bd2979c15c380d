// The page's script meets the C++ here: the session of the page (board,
// editing, undo, dialogs, files, run) and the study's shards and merge,
// bound with embind. Arrays and objects cross as JavaScript values; the
// board's planes are read straight from the module's memory.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "PageSession.h"
#include "PageStudy.h"
#include "board/Cell.h"
#include "study/BatchOptions.h"
#include "study/SettingsCatalogue.h"

using emscripten::val;

namespace flarvik::web {

namespace {

// Goes by the array's length and indexes, so an empty array gives an empty vector, and element k
// of the array is element k of the result. That order matters: a dialog's OK matches texts to its
// settings by position alone.
std::vector<std::string> Strings(const val& array)
{
    std::vector<std::string> out;
    const unsigned n = array["length"].as<unsigned>();
    for (unsigned k = 0; k < n; ++k)
        out.push_back(array[k].as<std::string>());
    return out;
}

// The caller names the element type, since JavaScript has one number type for both uses here:
// std::uint32_t for the colors, double for the movement values. Order is kept, as both receivers
// go by position.
template <typename T>
std::vector<T> Numbers(const val& array)
{
    std::vector<T> out;
    const unsigned n = array["length"].as<unsigned>();
    for (unsigned k = 0; k < n; ++k)
        out.push_back(array[k].as<T>());
    return out;
}

// Each value is copied over by its own push, so the result does not depend on the sequence
// afterwards and a temporary may be passed in, as the dialogs' Show functions do.
template <typename Sequence>
val Array(const Sequence& values)
{
    val out = val::array();
    for (const auto& v : values)
        out.call<void>("push", v);
    return out;
}

// Bytes as a Uint8Array and back: a file's bytes are no text.
val Bytes(const std::string& bytes)
{
    // The view is only a window on the module's memory and copies nothing. The Uint8Array built
    // from it in the next step is the copy; without it the script would hold memory that is freed
    // with the string, as SaveBoard's temporary is, or a view detached when the memory grows.
    val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    return val::global("Uint8Array").new_(view);
}

std::string FromBytes(const val& array)
{
    // The string gets its full length first, because set() writes into existing memory: three
    // bytes make a string of three zeros, which are then overwritten. The view has to come after
    // this allocation, which may grow the memory and detach views made earlier.
    std::string bytes(array["length"].as<std::size_t>(), '\0');
    val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())));
    view.call<void>("set", array);
    return bytes;
}

val TotalsObject(const Totals& t)
{
    val o = val::object();
    o.set("people", t.People);
    o.set("dead", t.Dead);
    o.set("crushed", t.Crushed);
    o.set("rescued", t.Rescued);
    return o;
}

// Built anew for each call, so the script holds the run as it was at that moment, not a live view.
// Advance adds its own field to this same object.
val StatusObject(const RunStatus& s)
{
    val o = val::object();
    o.set("running", s.Running);
    o.set("generation", s.Generation);
    o.set("count", s.Count);
    o.set("seed", s.Seed);
    return o;
}

// The free functions from here on stand between embind and the session where a value has to change
// form on the way, here a Uint8Array into a string of bytes. Returned texts pass through
// unchanged: empty for success, else the message to show.
std::string LoadBoard(PageSession& page, const val& bytes, const std::string& name)
{
    return page.LoadBoard(FromBytes(bytes), name);
}

val SaveBoard(const PageSession& page)
{
    return Bytes(page.SaveBoard());
}

val FireShow(const PageSession& page)
{
    return Array(page.FireDialogShow());
}
std::string FireOk(PageSession& page, const val& fields)
{
    return page.FireDialogOk(Strings(fields));
}
val SizeShow(const PageSession& page)
{
    return Array(page.SizeDialogShow());
}
std::string SizeOk(PageSession& page, const val& fields)
{
    return page.SizeDialogOk(Strings(fields));
}
val PeopleShow(const PageSession& page)
{
    return Array(page.PeopleDialogShow());
}
std::string PeopleOk(PageSession& page, const val& fields)
{
    return page.PeopleDialogOk(Strings(fields));
}
val Colors(const PageSession& page)
{
    return Array(page.Colors());
}
// The five colors have to come in the order Colors gives them, as ColorsDialogOk assigns them by
// index.
std::string ColorsOk(PageSession& page, const val& colors)
{
    return page.ColorsDialogOk(Numbers<std::uint32_t>(colors));
}

val MovementValues(const PageSession& page)
{
    return Array(page.MovementValues());
}
std::string SetMovement(PageSession& page, const std::string& model, const val& values)
{
    return page.SetMovement(model, Numbers<double>(values));
}

val Statistics(const PageSession& page)
{
    return TotalsObject(page.Statistics());
}

// The statistics of the generations run cross as one Int32Array, four
// numbers a generation (people, dead, crushed, rescued): an object each
// cost more than the generation at the fastest speed.
static_assert(sizeof(Totals) == 4 * sizeof(std::int32_t), "Totals is four whole numbers");

// The session empties its list of totals at the start of each Advance, so the array covers this
// call's generations only. Three generations run give 12 numbers, with generation k (from 0)
// starting at index 4 * k; with no run going on the array is empty.
val Advance(PageSession& page, std::int32_t generations)
{
    const RunStatus status = page.Advance(generations);
    val o = StatusObject(status);
    const std::vector<Totals>& advanced = page.Advanced();
    // Made only after page.Advance has filled the list, and copied at once by the Int32Array
    // below: the next call clears and refills the same vector, which would change or invalidate a
    // bare view.
    val view(
        emscripten::typed_memory_view(4 * advanced.size(), reinterpret_cast<const std::int32_t*>(advanced.data())));
    o.set("advanced", val::global("Int32Array").new_(view));
    return o;
}

val Status(const PageSession& page)
{
    return StatusObject(page.Status());
}

// The parameters of the extended model, as the "Model ruchu" dialog lists them.
val MovementParameterList()
{
    // Lists the rows in the order in which MovementValues reads them and SetMovement writes them,
    // so entry k here describes value k there. A change of order in one place has to be made in
    // all three.
    val out = val::array();
    for (const SettingRow* row : SettableParameterRows()) {
        val o = val::object();
        o.set("model", std::string(row->Model));
        o.set("name", std::string(row->Sweep));
        o.set("label", FieldLabel(*row));
        o.set("unit", std::string(row->Unit));
        o.set("low", row->Low);
        o.set("high", row->High);
        out.call<void>("push", o);
    }
    return out;
}

// Needs no session, so values still being typed can be tried without changing the model in use.
// NaN comes back for refused values and for a model without a step time.
double StepTime(const std::string& model, const val& values)
{
    return MovementStepTime(model, Numbers<double>(values));
}

// The study the page asks for: its board as saved, the settings START would
// run with, and the study dialog's texts; the board's bytes and
// flarvik-batch's arguments for a worker, or the dialogs' message for a
// refused number.
val StudyTask(const PageSession& page, const val& ask)
{
    // The result holds either "error" and "reason" or "board" and "arguments", never a mix, as the
    // refusal returns before the board is saved. Only UsageError counts as a refused number; other
    // exceptions are not caught here.
    val o = val::object();
    std::vector<std::string> arguments;
    try {
        arguments = StudyArguments(ask["boardName"].as<std::string>(), ask["runs"].as<std::string>(),
                                   ask["generations"].as<std::string>(), ask["seed"].as<std::string>(),
                                   page.CurrentSettings(), page.Movement());
    } catch (const UsageError& e) {
        o.set("error", std::string("Błędna  wartość liczbowa"));
        o.set("reason", std::string(e.what()));
        return o;
    }
    o.set("board", Bytes(page.SaveBoard()));
    o.set("arguments", Array(arguments));
    return o;
}

// The name is the key, so names within one folder have to differ: a repeated name would replace
// the earlier bytes.
val FilesObject(const FolderFiles& files)
{
    val o = val::object();
    for (const auto& [name, bytes] : files)
        o.set(name, Bytes(bytes));
    return o;
}

// The reverse of FilesObject. The files come in the order of Object.keys, which is the order of
// insertion except that names that are whole numbers come first.
FolderFiles FilesOf(const val& object)
{
    FolderFiles files;
    const val names = val::global("Object").call<val>("keys", object);
    const unsigned n = names["length"].as<unsigned>();
    for (unsigned k = 0; k < n; ++k) {
        const std::string name = names[k].as<std::string>();
        files.emplace_back(name, FromBytes(object[name]));
    }
    return files;
}

// In a worker: shard `index` of `count` of the task; progress(done, total).
val RunShard(const val& task, std::uint32_t index, std::uint32_t count, val progress)
{
    // The task is the object StudyTask made, without its error form: both fields are copied into
    // C++ values before the shard starts.
    StudyAsk a;
    a.BoardBytes = FromBytes(task["board"]);
    a.Arguments = Strings(task["arguments"]);
    val result = val::object();
    try {
        const FolderFiles files = RunStudyShard(a, index, count, [&](std::uint64_t done, std::uint64_t total) {
            // The 64-bit counts cross as doubles so that the script gets ordinary numbers; they
            // are exact up to 2 to the power 53.
            progress(static_cast<double>(done), static_cast<double>(total));
        });
        result.set("files", FilesObject(files));
    } catch (const std::exception& e) {
        // A failure becomes a field of the result, so the caller has to look for "error" before it
        // reads "files"; just one of the two is set.
        result.set("error", std::string(e.what()));
    }
    return result;
}

val IntervalObject(const report::MeanInterval& m)
{
    val o = val::object();
    o.set("count", m.count);
    o.set("mean", m.mean);
    o.set("low", m.low);
    o.set("high", m.high);
    return o;
}

// On the page: the shards' files joined into the study, with its figures.
val MergeShards(const val& shards)
{
    // The parts keep the order of the script's array, whatever order the shards finished in.
    std::vector<FolderFiles> parts;
    const unsigned n = shards["length"].as<unsigned>();
    for (unsigned k = 0; k < n; ++k)
        parts.push_back(FilesOf(shards[k]));
    const StudyOutcome outcome = MergeStudyShards(parts);
    val o = val::object();
    // An error is returned alone, without headline, curve, files or command, so the script has to
    // test for it first.
    if (!outcome.Error.empty()) {
        o.set("error", outcome.Error);
        return o;
    }
    val headline = val::object();
    headline.set("rescuedShare", IntervalObject(outcome.Headline.rescuedShare));
    headline.set("deadShare", IntervalObject(outcome.Headline.deadShare));
    headline.set("clearTime", IntervalObject(outcome.Headline.clearTime));
    headline.set("censored", outcome.Headline.censored);
    headline.set("runs", outcome.Headline.runs);
    o.set("headline", headline);
    val curve = val::object();
    curve.set("mean", Array(outcome.Curve.mean));
    curve.set("p5", Array(outcome.Curve.p5));
    curve.set("p95", Array(outcome.Curve.p95));
    o.set("curve", curve);
    o.set("files", FilesObject(outcome.Files));
    o.set("command", outcome.Command);
    return o;
}

}  // namespace

// This block runs when the module starts up and registers the names the script sees; a renamed
// text here breaks the script, not the C++ build.
EMSCRIPTEN_BINDINGS(flarvik_page)
{
    using namespace emscripten;
    constant("GridCapacity", GridCapacity);
    function("movementParameters", &MovementParameterList);
    function("movementStepTime", &StepTime);
    // The shard and the merge take plain values and no PageSession, so a worker can run its part
    // without a board of its own.
    function("runShard", &RunShard);
    function("mergeShards", &MergeShards);
    // A session made by the script lives in the module's memory and is freed by its delete(), not
    // by JavaScript's garbage collector. Functions whose first parameter is the session are bound
    // as its methods, beside the true member functions.
    class_<PageSession>("PageSession")
        .constructor<>()
        .function("cols", &PageSession::Cols)
        .function("rows", &PageSession::Rows)
        .function("firePlane", &PageSession::FirePlane)
        .function("personPlane", &PageSession::PersonPlane)
        .function("wallPlane", &PageSession::WallPlane)
        .function("newBoard", &PageSession::NewBoard)
        .function("loadBoard", &LoadBoard)
        .function("saveBoard", &SaveBoard)
        .function("pointerPress", &PageSession::PointerPress)
        .function("pointerMove", &PageSession::PointerMove)
        .function("pointerRelease", &PageSession::PointerRelease)
        .function("record", &PageSession::Record)
        .function("undo", &PageSession::Undo)
        .function("redo", &PageSession::Redo)
        .function("canUndo", &PageSession::CanUndo)
        .function("canRedo", &PageSession::CanRedo)
        .function("fireDialogShow", &FireShow)
        .function("fireDialogOk", &FireOk)
        .function("sizeDialogShow", &SizeShow)
        .function("sizeDialogOk", &SizeOk)
        .function("peopleDialogShow", &PeopleShow)
        .function("peopleDialogOk", &PeopleOk)
        .function("colors", &Colors)
        .function("colorsDialogOk", &ColorsOk)
        .function("movementModel", &PageSession::MovementModelName)
        .function("movementValues", &MovementValues)
        .function("setMovement", &SetMovement)
        .function("statistics", &Statistics)
        .function("resetStatistics", &PageSession::ResetStatistics)
        .function("pressStart", &PageSession::PressStart)
        .function("advance", &Advance)
        .function("status", &Status)
        .function("studyTask", &StudyTask);
}

}  // namespace flarvik::web
