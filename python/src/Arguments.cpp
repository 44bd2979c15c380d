// The arguments every binding reads alike: paths and whole numbers, and the
// module's errors for the core's exceptions.

#include <cerrno>
#include <cstring>

#include "Bindings.h"
#include "files/ExitAssignments.h"
#include "platform/Exceptions.h"
#include "platform/UsableCores.h"
#include "study/AssignedExits.h"
#include "study/SettingsCatalogue.h"

namespace py = pybind11;

namespace flarvik::python {

std::string PathOf(py::handle path)
{
    const py::module_ os = py::module_::import("os");
    return os.attr("fsencode")(os.attr("fspath")(path)).cast<std::string>();
}

void CheckAssignedExits(const RunSettings& settings, const StudyBoard& board)
{
    const std::vector<AssignedPerson> people = ToAssignedPeople(settings.Movement.Parameters.Extended.Assigned);
    // The model is checked before the board, so people assigned under a model without that setting
    // get the error about the model. With nobody assigned, any model passes.
    if (!people.empty() && !SettingOfModel(AssignRow(), *settings.Movement.Model)) {
        throw py::value_error(std::string("assign needs model='") + AssignRow().Model + "'");
    }
    if (const std::string why =
            WhyAssignmentsDoNotFit(people, board.Cells, board.Settings.SpanCols, board.Settings.SpanRows);
        !why.empty()) {
        throw py::value_error("assign: " + why);
    }
}

long long Integer(const char* name, py::handle value, long long low, long long high)
{
    return py::module_::import("flarvik._integers").attr("integer")(name, value, low, high).cast<long long>();
}

bool SwitchValue(const char* name, py::handle value)
{
    return py::module_::import("flarvik._integers").attr("switch")(name, value).cast<bool>();
}

namespace {

// FileOpenError, or its kind that is a FileNotFoundError, PermissionError or
// IsADirectoryError,
// with errno and filename set; str() stays the core's message.
void RaiseOpenError(const EFOpenError& e)
{
    const py::module_ errors = py::module_::import("flarvik._errors");
    const int code = e.ErrorCode();
    // ENOTDIR counts as not found: opening "a.txt/b" where a.txt is a plain file reports the same
    // kind as a missing file.
    const char* kind = code == ENOENT || code == ENOTDIR ? "FileNotFoundOpenError"
                       : code == EACCES || code == EPERM ? "PermissionOpenError"
                       : code == EISDIR                  ? "IsADirectoryOpenError"
                                                         : "FileOpenError";
    const py::object type = errors.attr(kind);
    const py::object os = py::module_::import("os");
    // The message may contain the raw bytes of a path, so it is decoded as a file name; a strict
    // UTF-8 conversion could fail on it.
    py::object error = type(os.attr("fsdecode")(py::bytes(e.what())));
    if (code != 0) {
        error.attr("errno") = code;
        error.attr("strerror") = std::strerror(code);
    }
    if (!e.FileName().empty()) {
        error.attr("filename") = os.attr("fsdecode")(py::bytes(e.FileName()));
    }
    // PyErr_SetObject takes its own references, so the local objects may go when this returns. The
    // error left set is what pybind11 then raises.
    PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

void BindArguments(py::module_& m)
{
    // Each carries the core's message as it stands.
    py::register_exception<EBoardFormatError>(m, "BoardFormatError", PyExc_ValueError);
    py::register_exception<EFCreateError>(m, "FileCreateError", PyExc_OSError);
    m.attr("FileOpenError") = py::module_::import("flarvik._errors").attr("FileOpenError");
    // An exception of another type leaves this function again through the rethrow, and pybind11
    // hands it to the next translator.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) {
                std::rethrow_exception(raised);
            }
        } catch (const EFOpenError& e) {
            RaiseOpenError(e);
        }
    });
    m.def("usable_cores", &UsableCores, "The CPUs this process may run on (its affinity mask), at least 1.");
}

}  // namespace flarvik::python
