// flarvik.Settings: the fourteen settings by the names of flarvik-batch's
// options, with their defaults, and the batch program's ranges checked.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "board/Settings.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

constexpr long long Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long UInt32Max = std::numeric_limits<std::uint32_t>::max();

struct Field {
    const char* name;
    const char* doc;
    std::function<py::object(const Settings&)> get;
    std::function<void(Settings&, py::handle)> set;
};

template <typename T>
Field Number(const char* name, T Settings::*member, long long low, long long high, const char* doc)
{
    return Field{
        name, doc, [member](const Settings& s) { return py::object(py::int_(s.*member)); },
        [=](Settings& s, py::handle value) { s.*member = static_cast<T>(Integer(name, value, low, high)); }};
}

Field Switch(const char* name, bool Settings::*member, const char* doc)
{
    return Field{name, doc, [member](const Settings& s) { return py::object(py::bool_(s.*member)); },
                 [=](Settings& s, py::handle value) { s.*member = SwitchValue(name, value); }};
}

// In the order the settings are kept.
const std::vector<Field>& Fields()
{
    static const std::vector<Field> fields{
        Number("lonely", &Settings::FireLonelyBelow, 1, Int32Max,
               "FireLonelyBelow: a burning cell goes out below this many burning neighbours (--fire L,...)"),
        Number("crowd", &Settings::FireCrowdAbove, 1, Int32Max,
               "FireCrowdAbove: ... or above this many (--fire ,C,..)"),
        Number("birth_min", &Settings::FireBirthMin, 1, Int32Max,
               "FireBirthMin: a cell catches fire with at least this many burning neighbours (--fire ..,BMIN,)"),
        Number("birth_max", &Settings::FireBirthMax, 1, Int32Max,
               "FireBirthMax: ... and at most this many (--fire ...,BMAX)"),
        Number("span_cols", &Settings::SpanCols, 3, GridCapacity,
               "SpanCols: visible columns + 2; a run takes it from its board"),
        Number("span_rows", &Settings::SpanRows, 3, GridCapacity,
               "SpanRows: visible rows + 2; a run takes it from its board"),
        Number("burns", &Settings::BurnsToDeath, 1, Int32Max, "BurnsToDeath: burns after which a person dies (--burns)"),
        Number("exit_seek", &Settings::ExitSeekPercent, 0, 100,
               "ExitSeekPercent: chance of heading for the nearest exit (--exit-seek)"),
        Number("fire_color", &Settings::FireColor, 0, UInt32Max, "FireColor: 0x00BBGGRR or a system colour"),
        Number("person_color", &Settings::PersonColor, 0, UInt32Max, "PersonColor"),
        Number("burning_person_color", &Settings::BurningPersonColor, 0, UInt32Max, "BurningPersonColor"),
        Number("wall_color", &Settings::WallColor, 0, UInt32Max, "WallColor"),
        Number("floor_color", &Settings::FloorColor, 0, UInt32Max, "FloorColor"),
        Switch("group", &Settings::GroupEffect, "GroupEffect: repeat the step of a neighbour who just moved (--group)"),
    };
    return fields;
}

const Field& FieldNamed(const std::string& name)
{
    for (const Field& field : Fields()) {
        if (name == field.name) {
            return field;
        }
    }
    throw py::type_error("Settings has no setting '" + name + "'");
}

Settings Defaults()
{
    Settings s;
    SetDefaultSettings(s);
    return s;
}

void Apply(Settings& s, const py::dict& values)
{
    for (const auto& [key, value] : values) {
        FieldNamed(py::str(key)).set(s, value);
    }
}

py::dict AsDict(const Settings& s)
{
    py::dict values;
    for (const Field& field : Fields()) {
        values[field.name] = field.get(s);
    }
    return values;
}

bool Equal(const Settings& a, const Settings& b)
{
    for (const Field& field : Fields()) {
        if (!field.get(a).equal(field.get(b))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void BindSettings(py::module_& m)
{
    py::class_<Settings> cls(m, "Settings", R"(The fourteen settings of a run, with their defaults.

Settings(**values) starts from the defaults and sets the ones named; the
names are those of flarvik-batch's options (exit_seek, burns, group, and
lonely, crowd, birth_min, birth_max for --fire L,C,BMIN,BMAX), the spans and
the five display colours. Values outside the batch program's ranges raise
ValueError.)");
    cls.def(py::init([](const py::kwargs& values) {
        Settings s = Defaults();
        Apply(s, values);
        return s;
    }));
    for (const Field& field : Fields()) {
        cls.def_property(
            field.name, [&field](const Settings& s) { return field.get(s); },
            [&field](Settings& s, py::handle value) { field.set(s, value); }, field.doc);
    }
    cls.def_property_readonly_static("names", [](py::handle) {
        py::list names;
        for (const Field& field : Fields()) {
            names.append(field.name);
        }
        return py::tuple(names);
    }, "The names of the settings, in the order they are kept.");
    cls.def("as_dict", &AsDict, "The settings as a dict, in the order they are kept.");
    cls.def("replace", [](const Settings& s, const py::kwargs& values) {
        Settings copy = s;
        Apply(copy, values);
        return copy;
    }, "A copy with the settings named changed.");
    cls.def("__eq__", [](const Settings& a, const Settings& b) { return Equal(a, b); });
    cls.def("__copy__", [](const Settings& s) { return s; });
    cls.def("__deepcopy__", [](const Settings& s, py::handle) { return s; });
    cls.attr("__hash__") = py::none();
    cls.def("__repr__", [](const Settings& s) {
        const Settings defaults = Defaults();
        std::string text = "Settings(";
        bool first = true;
        for (const Field& field : Fields()) {
            if (field.get(s).equal(field.get(defaults))) {
                continue;
            }
            text += (first ? "" : ", ") + std::string(field.name) + "=" + std::string(py::repr(field.get(s)));
            first = false;
        }
        return text + ")";
    });
    cls.def(py::pickle([](const Settings& s) { return AsDict(s); },
                       [](const py::dict& values) {
                           Settings s = Defaults();
                           Apply(s, values);
                           return s;
                       }));
}

}  // namespace flarvik::python
