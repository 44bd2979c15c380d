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
    std::function<py::object(const RunSettings&)> get;
    std::function<void(RunSettings&, py::handle)> set;
};

template <typename T>
Field Number(const char* name, T Settings::*member, long long low, long long high, const char* doc)
{
    return Field{
        name, doc, [member](const RunSettings& s) { return py::object(py::int_(s.*member)); },
        [=](RunSettings& s, py::handle value) { s.*member = static_cast<T>(Integer(name, value, low, high)); }};
}

Field Switch(const char* name, bool Settings::*member, const char* doc)
{
    return Field{name, doc, [member](const RunSettings& s) { return py::object(py::bool_(s.*member)); },
                 [=](RunSettings& s, py::handle value) { s.*member = SwitchValue(name, value); }};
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

// 'classic' or 'extended': the models' names for messages.
std::string QuotedModelNames()
{
    std::string names;
    const auto models = MovementModels();
    for (std::size_t k = 0; k < models.size(); ++k) {
        names += k == 0 ? "" : k + 1 == models.size() ? " or " : ", ";
        names += "'" + std::string(models[k].Name) + "'";
    }
    return names;
}

// The movement model and the extended model's parameters, by the names of
// flarvik-batch's options with '_' for '-'. They are not among `names` and
// in as_dict only when the model is not the classic one, so that settings
// of the classic model look as they always did.
const std::vector<Field>& MovementFields()
{
    static const std::vector<Field> fields = [] {
        std::vector<Field> out;
        out.push_back(Field{"model", "the movement: 'classic' (the default) or 'extended' (--model)",
                            [](const RunSettings& s) { return py::object(py::str(s.Movement.Model->Name)); },
                            [](RunSettings& s, py::handle value) {
                                if (!py::isinstance<py::str>(value)) {
                                    throw py::type_error("model must be " + QuotedModelNames());
                                }
                                const MovementModel* model = FindMovementModel(value.cast<std::string>());
                                if (model == nullptr) {
                                    throw py::value_error("model must be " + QuotedModelNames() + ", not '" +
                                                          value.cast<std::string>() + "'");
                                }
                                s.Movement.Model = model;
                            }});
        for (const MovementParameter& p : MovementParameterRows) {
            const char* name = p.Column.data();  // a literal, so ends in '\0'
            const auto member = p.Member;
            const double low = p.Low;
            const double high = p.High;
            out.push_back(Field{name, "a parameter of the extended model (docs/extended-model.md)",
                                [member](const RunSettings& s) {
                                    return py::object(py::float_(s.Movement.Parameters.Extended.*member));
                                },
                                [=](RunSettings& s, py::handle value) {
                                    if (!(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value)) ||
                                        py::isinstance<py::bool_>(value)) {
                                        throw py::type_error(std::string(name) + " must be a number");
                                    }
                                    const double number = value.cast<double>();
                                    if (!(number >= low && number <= high)) {
                                        throw py::value_error(std::string(name) + " must be from " +
                                                              MovementNumber(low) + " to " + MovementNumber(high));
                                    }
                                    s.Movement.Parameters.Extended.*member = number;
                                }});
        }
        return out;
    }();
    return fields;
}

const Field& FieldNamed(const std::string& name)
{
    for (const auto* list : {&Fields(), &MovementFields()}) {
        for (const Field& field : *list) {
            if (name == field.name) {
                return field;
            }
        }
    }
    throw py::type_error("Settings has no setting '" + name + "'");
}

RunSettings Defaults()
{
    RunSettings s;
    SetDefaultSettings(s);
    return s;
}

void Apply(RunSettings& s, const py::dict& values)
{
    for (const auto& [key, value] : values) {
        FieldNamed(py::str(key)).set(s, value);
    }
    if (const std::string problem = MovementParameterProblem(s.Movement.Parameters); !problem.empty()) {
        throw py::value_error(problem);
    }
}

py::dict AsDict(const RunSettings& s)
{
    py::dict values;
    for (const Field& field : Fields()) {
        values[field.name] = field.get(s);
    }
    if (s.Movement.Model->Named) {
        for (const Field& field : MovementFields()) {
            values[field.name] = field.get(s);
        }
    }
    return values;
}

bool Equal(const RunSettings& a, const RunSettings& b)
{
    for (const auto* list : {&Fields(), &MovementFields()}) {
        for (const Field& field : *list) {
            if (!field.get(a).equal(field.get(b))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void BindSettings(py::module_& m)
{
    py::class_<RunSettings> cls(m, "Settings", R"(The fourteen settings of a run, with their defaults.

Settings(**values) starts from the defaults and sets the ones named; the
names are those of flarvik-batch's options (exit_seek, burns, group, and
lonely, crowd, birth_min, birth_max for --fire L,C,BMIN,BMAX), the spans and
the five display colours. Values outside the batch program's ranges raise
ValueError. model="extended" chooses the extended movement, whose parameters
are cell_size, friction, sensitivity, speed_mean, speed_sd, speed_min,
speed_max, premovement_min and premovement_max (flarvik-batch's options).)");
    cls.def(py::init([](const py::kwargs& values) {
        RunSettings s = Defaults();
        Apply(s, values);
        return s;
    }));
    for (const auto* list : {&Fields(), &MovementFields()}) {
        for (const Field& field : *list) {
            cls.def_property(
                field.name, [&field](const RunSettings& s) { return field.get(s); },
                [&field](RunSettings& s, py::handle value) {
                    RunSettings changed = s;
                    field.set(changed, value);
                    if (const std::string problem = MovementParameterProblem(changed.Movement.Parameters);
                        !problem.empty()) {
                        throw py::value_error(problem);
                    }
                    s = changed;
                },
                field.doc);
        }
    }
    cls.def_property_readonly_static("names", [](py::handle) {
        py::list names;
        for (const Field& field : Fields()) {
            names.append(field.name);
        }
        return py::tuple(names);
    }, "The names of the settings, in the order they are kept.");
    cls.def("as_dict", &AsDict, "The settings as a dict, in the order they are kept.");
    cls.def("replace", [](const RunSettings& s, const py::kwargs& values) {
        RunSettings copy = s;
        Apply(copy, values);
        return copy;
    }, "A copy with the settings named changed.");
    cls.def("__eq__", [](const RunSettings& a, const RunSettings& b) { return Equal(a, b); });
    cls.def("__copy__", [](const RunSettings& s) { return s; });
    cls.def("__deepcopy__", [](const RunSettings& s, py::handle) { return s; });
    cls.attr("__hash__") = py::none();
    cls.def("__repr__", [](const RunSettings& s) {
        const RunSettings defaults = Defaults();
        std::string text = "Settings(";
        bool first = true;
        for (const auto* list : {&Fields(), &MovementFields()}) {
            for (const Field& field : *list) {
                if (field.get(s).equal(field.get(defaults))) {
                    continue;
                }
                text += (first ? "" : ", ") + std::string(field.name) + "=" + std::string(py::repr(field.get(s)));
                first = false;
            }
        }
        return text + ")";
    });
    cls.def(py::pickle([](const RunSettings& s) { return AsDict(s); },
                       [](const py::dict& values) {
                           RunSettings s = Defaults();
                           Apply(s, values);
                           return s;
                       }));
}

}  // namespace flarvik::python
