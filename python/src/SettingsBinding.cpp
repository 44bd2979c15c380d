// flarvik.Settings: the fourteen settings by the names of flarvik-batch's
// options, with their defaults, and the movement model with the models'
// parameters; the settings of a run from the settings catalogue, with its
// ranges checked.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "board/Settings.h"
#include "study/SettingsCatalogue.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

// Presents RunSettings to Python as a value class whose properties, dict form, text, equality and
// pickling are all driven by two fixed lists of Field. A Field joins a setting's name to a getter
// and to a setter that checks the Python value, built either from a row of the settings catalogue
// or from a member of the window's settings. Single assignments go through SetField and groups of
// values through Apply; both check a parameter against the model already chosen, so the model has
// to be set before its parameters. Once the values are in, the movement parameters are checked
// together.
constexpr long long Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long UInt32Max = std::numeric_limits<std::uint32_t>::max();

// One setting as Python sees it. `get` makes a new Python object and `set` raises for a value it
// refuses, so both need the interpreter lock. `name` is not owned and has to stay valid as long as
// the Field.
struct Field {
    const char* name;
    const char* doc;
    std::function<py::object(const RunSettings&)> get;
    std::function<void(RunSettings&, py::handle)> set;
};

// Makes a Field for a whole-number member of the window's settings. Integer is given the range
// before the cast narrows the value to T, so low and high must lie within what T can hold; the
// colours, for instance, go up to 4294967295.
template <typename T>
Field Number(const char* name, T Settings::*member, long long low, long long high, const char* doc)
{
    return Field{
        name, doc, [member](const RunSettings& s) { return py::object(py::int_(s.*member)); },
        [=](RunSettings& s, py::handle value) { s.*member = static_cast<T>(Integer(name, value, low, high)); }};
}

// The documentation of a setting of the catalogue: what it is and its option.
std::string Doc(const SettingRow& row)
{
    // A row without an option gets its description alone, with no empty brackets after it.
    return std::string(row.Description) + (*row.Option != '\0' ? " (" + std::string(row.Option) + ")" : "");
}

// 'classic' or 'extended': the models' names for messages.
std::string QuotedModelNames()
{
    std::string names;
    const auto models = MovementModels();
    for (std::size_t k = 0; k < models.size(); ++k) {
        // Testing for the first name before the last keeps a single name free of " or ". Two names
        // give "'a' or 'b'", three give "'a', 'b' or 'c'".
        names += k == 0 ? "" : k + 1 == models.size() ? " or " : ", ";
        names += "'" + std::string(models[k].Name) + "'";
    }
    return names;
}

// A setting of the catalogue by its keyword: a whole number or a switch of
// the window's settings, the movement model, or a model's parameter.
Field CatalogueField(const char* keyword)
{
    // The result is dereferenced unchecked, so the keyword must be one the catalogue has. The
    // getters and setters below keep a reference to the row, which therefore has to live as long
    // as they do.
    const SettingRow& row = *FindSettingByKeyword(keyword);
    static std::vector<std::string> docs;  // kept for the life of the module
    const char* doc = docs.emplace_back(Doc(row)).c_str();
    // These whole-number bounds serve the Whole case. The decimal setter compares with row.Low and
    // row.High themselves, since the cast would cut a bound of 0.5 to 0.
    const auto low = static_cast<long long>(row.Low);
    const auto high = static_cast<long long>(row.High);
    switch (row.Type) {
    case SettingType::Whole:
        return Field{row.Keyword, doc, [&row](const RunSettings& s) { return py::object(py::int_(row.Read(s))); },
                     [&row, low, high](RunSettings& s, py::handle value) {
                         row.Write(s, static_cast<std::int32_t>(Integer(row.Keyword, value, low, high)));
                     }};
    // The catalogue reads and writes a switch as a number: any value but 0 reads as True, and True
    // is written as 1.
    case SettingType::Switch:
        return Field{row.Keyword, doc, [&row](const RunSettings& s) { return py::object(py::bool_(row.Read(s) != 0)); },
                     [&row](RunSettings& s, py::handle value) { row.Write(s, SwitchValue(row.Keyword, value) ? 1 : 0); }};
    case SettingType::Model:
        return Field{row.Keyword, doc, [](const RunSettings& s) { return py::object(py::str(s.Movement.Model->Name)); },
                     [&row](RunSettings& s, py::handle value) {
                         // Checked before the cast, so that a value of another type gives a
                         // TypeError listing the models, and an unknown name a ValueError.
                         if (!py::isinstance<py::str>(value)) {
                             throw py::type_error(std::string(row.Keyword) + " must be " + QuotedModelNames());
                         }
                         const MovementModel* model = FindMovementModel(value.cast<std::string>());
                         if (model == nullptr) {
                             throw py::value_error(std::string(row.Keyword) + " must be " + QuotedModelNames() +
                                                   ", not '" + value.cast<std::string>() + "'");
                         }
                         s.Movement.Model = model;
                     }};
    // Decimal settings leave the switch for the return below, which also gives the function a
    // result for a type without a case.
    case SettingType::Decimal:
        break;
    }
    return Field{row.Keyword, doc,
                 [&row](const RunSettings& s) {
                     // The row's Get and Set work on a StudySetting, so the movement parameters
                     // are carried over in a temporary one.
                     StudySetting values;
                     values.Movement = s.Movement.Parameters;
                     return py::object(py::float_(row.Get(values)));
                 },
                 [&row](RunSettings& s, py::handle value) {
                     // Python's bool is a subclass of int, so True would pass as a number if it
                     // were not refused by itself.
                     if (!(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value)) ||
                         py::isinstance<py::bool_>(value)) {
                         throw py::type_error(std::string(row.Keyword) + " must be a number");
                     }
                     const double number = value.cast<double>();
                     // Written as a negated range so that NaN, for which both comparisons are
                     // false, is refused as well.
                     if (!(number >= row.Low && number <= row.High)) {
                         throw py::value_error(std::string(row.Keyword) + " must be from " + DecimalText(row.Low) +
                                               " to " + DecimalText(row.High));
                     }
                     // Filled with the present parameters first: the whole set is copied back
                     // afterwards, and without this the other parameters would be reset.
                     StudySetting values;
                     values.Movement = s.Movement.Parameters;
                     row.Set(values, number);
                     s.Movement.Parameters = values.Movement;
                 }};
}

// In the order the settings are kept: the window's fourteen, the people and
// fire settings among them from the catalogue.
const std::vector<Field>& Fields()
{
    // Built once and never changed, because the properties of the Python class keep references to
    // its elements. The order here is the one `names`, as_dict and the repr follow. A span counts
    // two more than the visible cells, so its lowest value, 3, is a board one cell wide or high.
    static const std::vector<Field> fields{
        CatalogueField("lonely"),
        CatalogueField("crowd"),
        CatalogueField("birth_min"),
        CatalogueField("birth_max"),
        Number("span_cols", &Settings::SpanCols, 3, GridCapacity,
               "SpanCols: visible columns + 2; a run takes it from its board"),
        Number("span_rows", &Settings::SpanRows, 3, GridCapacity,
               "SpanRows: visible rows + 2; a run takes it from its board"),
        CatalogueField("burns"),
        CatalogueField("exit_seek"),
        Number("fire_color", &Settings::FireColor, 0, UInt32Max, "FireColor: 0x00BBGGRR or a system colour"),
        Number("person_color", &Settings::PersonColor, 0, UInt32Max, "PersonColor"),
        Number("burning_person_color", &Settings::BurningPersonColor, 0, UInt32Max, "BurningPersonColor"),
        Number("wall_color", &Settings::WallColor, 0, UInt32Max, "WallColor"),
        Number("floor_color", &Settings::FloorColor, 0, UInt32Max, "FloorColor"),
        CatalogueField("group"),
    };
    return fields;
}

// The movement model and the models' parameters, by the keywords of the
// catalogue. They are not among `names` and in as_dict only for a model
// that is named, so that settings of the classic model look as they always
// did.
const std::vector<Field>& MovementFields()
{
    static const std::vector<Field> fields = [] {
        std::vector<Field> out;
        for (const SettingRow& row : SettingRows()) {
            // Rows with an empty keyword have no name to use from Python and are left out, as are
            // rows that neither choose a model nor belong to one.
            if (*row.Keyword != '\0' && (row.Type == SettingType::Model || row.Model != nullptr)) {
                out.push_back(CatalogueField(row.Keyword));
            }
        }
        return out;
    }();
    return fields;
}

// A model's own parameter is taken only for settings of that model, as a
// sweep of it is refused for another model: the catalogue's row says which
// model owns it. `what` names the setting in the message ("friction",
// "sweep friction").
void CheckOwnModel(const SettingRow& row, const MovementModel& model, const std::string& what)
{
    // If the extended model owns friction and the settings are classic, `what` as "sweep friction"
    // gives "sweep friction needs model='extended': the classic model has no friction".
    if (!SettingOfModel(row, model)) {
        throw py::value_error(what + " needs model='" + row.Model + "': the " + model.Name + " model has no " +
                              row.Keyword);
    }
}

// Whether the field takes part in settings of `model`: every one but the
// parameters of other models.
bool ActsWith(const Field& field, const MovementModel& model)
{
    const SettingRow* row = FindSettingByKeyword(field.name);
    // A name the catalogue does not know has no owner and so acts with every model.
    return row == nullptr || SettingOfModel(*row, model);
}

// Looks through both lists and returns a reference into them, which stays valid because they are
// static. An unknown name is a TypeError, as Python gives for an unexpected keyword argument.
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

// The common starting point of the constructor, of unpickling and of the comparison in the repr.
RunSettings Defaults()
{
    RunSettings s;
    SetDefaultSettings(s);
    return s;
}

// Sets one field, a model's parameter only for settings of its model.
void SetField(RunSettings& s, const Field& field, py::handle value)
{
    // The owner is checked against the model `s` has at this moment, so a change of model must
    // come before its parameters.
    if (const SettingRow* row = FindSettingByKeyword(field.name); row != nullptr) {
        CheckOwnModel(*row, *s.Movement.Model, row->Keyword);
    }
    field.set(s, value);
}

// Changes `s` step by step and may throw halfway, leaving it partly changed. Its callers therefore
// pass settings of their own and hand them on only when it returns.
void Apply(RunSettings& s, const py::dict& values)
{
    // The model first, whatever the order of the names: it decides which
    // parameters the others may be.
    const char* model = ModelRow().Keyword;
    // This pass also looks at every key, so no setting but the model is written before all names
    // are known to be strings.
    for (const auto& [key, value] : values) {
        if (!py::isinstance<py::str>(key)) {
            throw py::type_error("a setting is named by a str, not " + std::string(py::repr(key)));
        }
        if (py::str(key).cast<std::string>() == model) {
            // Take {"friction": 0.5, "model": "extended"} applied to classic settings, with
            // friction a parameter of the extended model. The model is set here, and the second
            // pass then accepts friction; one pass in dict order would have refused it.
            FieldNamed(model).set(s, value);
        }
    }
    for (const auto& [key, value] : values) {
        const std::string name = py::str(key);
        if (name != model) {
            SetField(s, FieldNamed(name), value);
        }
    }
    // Asked only after the last value, so a combination is judged as a whole and not by what it
    // looked like midway.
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
            // Parameters of other models have to stay out, because Apply refuses them when the
            // dict is read back, as unpickling does.
            if (ActsWith(field, *s.Movement.Model)) {
                values[field.name] = field.get(s);
            }
        }
    }
    return values;
}

// Settings are equal when they run alike: the parameters of a model that is
// not chosen take no part.
bool Equal(const RunSettings& a, const RunSettings& b)
{
    for (const auto* list : {&Fields(), &MovementFields()}) {
        for (const Field& field : *list) {
            // Asking only a's model is enough: the model is itself among the fields compared, so
            // settings of two models already differ there. Values are compared as Python objects.
            if (ActsWith(field, *a.Movement.Model) && !field.get(a).equal(field.get(b))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void BindSettings(py::module_& m)
{
    py::class_<RunSettings> cls(m, "Settings", R"(The settings of a run, with their defaults.

Settings(**values) starts from the defaults and sets the ones named; the
names are those of flarvik-batch's options and of the settings catalogue
(flarvik.Settings.__doc__ lists them with their units and ranges). Values
outside their ranges raise ValueError.)");
    cls.def(py::init([](const py::args& positional, const py::kwargs& values) {
        // Without this check positional values would be accepted and silently ignored, since the
        // signature takes any arguments.
        if (!positional.empty()) {
            throw py::type_error("Settings takes the settings by name, Settings(exit_seek=80), not " +
                                 std::string(py::repr(positional[0])));
        }
        RunSettings s = Defaults();
        Apply(s, values);
        return s;
    }));
    for (const auto* list : {&Fields(), &MovementFields()}) {
        for (const Field& field : *list) {
            // The lambdas hold a reference to the element of the static list, not to anything
            // local to the loop.
            cls.def_property(
                field.name, [&field](const RunSettings& s) { return field.get(s); },
                [&field](RunSettings& s, py::handle value) {
                    // The change is tried on a copy that replaces `s` only after both checks, so a
                    // refused assignment leaves the settings as they were.
                    RunSettings changed = s;
                    SetField(changed, field, value);
                    if (const std::string problem = MovementParameterProblem(changed.Movement.Parameters);
                        !problem.empty()) {
                        throw py::value_error(problem);
                    }
                    s = changed;
                },
                field.doc);
        }
    }
    // Lists the window's settings only; the movement fields have properties but do not appear
    // here.
    cls.def_property_readonly_static("names", [](py::handle) {
        py::list names;
        for (const Field& field : Fields()) {
            names.append(field.name);
        }
        return py::tuple(names);
    }, "The names of the settings, in the order they are kept.");
    cls.def("as_dict", &AsDict, "The settings as a dict, in the order they are kept.");
    cls.def(
        "batch_args",
        [](const RunSettings& s) {
            // The movement parameters are filled in separately after FromSettings, and the model
            // goes in through s.Movement.
            StudySetting values = FromSettings(s);
            values.Movement = s.Movement.Parameters;
            OptionWords every;
            every.All = true;
            every.AllParameters = true;
            return SettingOptions(values, s.Movement, every);
        },
        "The flarvik-batch options that give a run these settings.");
    cls.def("replace", [](const RunSettings& s, const py::kwargs& values) {
        // Working on a copy keeps the original unchanged, also when a value is refused.
        RunSettings copy = s;
        Apply(copy, values);
        return copy;
    }, "A copy with the settings named changed.");
    cls.def("__eq__", [](const RunSettings& a, const py::object& other) -> py::object {
        if (!py::isinstance<RunSettings>(other)) {
            // Lets Python try the other operand and then fall back to identity, so comparing with
            // a number gives False and no exception. The object is a shared singleton, hence the
            // borrowed reference.
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        }
        return py::bool_(Equal(a, other.cast<const RunSettings&>()));
    });
    cls.def("__copy__", [](const RunSettings& s) { return s; });
    cls.def("__deepcopy__", [](const RunSettings& s, py::handle) { return s; });
    // Settings compare by value and can be changed, so a hash could go stale inside a set or dict;
    // None makes them unhashable.
    cls.attr("__hash__") = py::none();
    cls.def("__repr__", [](const RunSettings& s) {
        const RunSettings defaults = Defaults();
        std::string text = "Settings(";
        bool first = true;
        for (const auto* list : {&Fields(), &MovementFields()}) {
            for (const Field& field : *list) {
                // Only settings that act and differ from the defaults are shown: default settings
                // give "Settings()", and a changed exit_seek gives "Settings(exit_seek=80)", which
                // the constructor accepts again.
                if (!ActsWith(field, *s.Movement.Model) || field.get(s).equal(field.get(defaults))) {
                    continue;
                }
                text += (first ? "" : ", ") + std::string(field.name) + "=" + std::string(py::repr(field.get(s)));
                first = false;
            }
        }
        return text + ")";
    });
    m.def(
        "check_setting_of_model",
        [](const std::string& keyword, const RunSettings& s, const std::string& what) {
            // A keyword that is not in the catalogue passes without an error.
            if (const SettingRow* row = FindSettingByKeyword(keyword); row != nullptr) {
                CheckOwnModel(*row, *s.Movement.Model, what);
            }
        },
        py::arg("keyword"), py::arg("settings"), py::arg("what"),
        "Refuses (ValueError naming `what`) a model's own parameter for settings of another model.");
    // The state is the plain dict of as_dict. Restoring it starts from the defaults and goes
    // through Apply, so the values are checked again; parameters of models not chosen are not
    // kept, and equality ignores them too.
    cls.def(py::pickle([](const RunSettings& s) { return AsDict(s); },
                       [](const py::dict& values) {
                           RunSettings s = Defaults();
                           Apply(s, values);
                           return s;
                       }));
}

}  // namespace flarvik::python
