/*
 * Holds one table with a row for every setting of a study, and answers from it what the command
 * line, the files and the window need: lookups by name, labels, range texts, number parsing and
 * conversion. A row carries its texts and limits together with function pointers that get and set
 * its value, so the loops below treat all settings alike. ToSettings and FromSettings carry the
 * window's rows between the two settings types, and SettingOptions turns a study back into command
 * words. Much of this relies on the order of the table and on an empty text or null pointer
 * meaning that a row lacks something.
 */
#include "study/SettingsCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/RealText.h"

namespace flarvik {

namespace {

// A double holds this bound exactly, so SettingRangeText can compare with == to recognise a
// setting without a real upper limit.
constexpr double WholeMax = std::numeric_limits<std::int32_t>::max();

// A whole-number setting of the window: its value in a study setting and in
// the window's settings.
template <std::int32_t StudySetting::*Member, std::int32_t Settings::*Field>
constexpr SettingRow Whole(const char* code, const char* option, int part, const char* metavar, const char* column,
                           const char* sweep, const char* label, const char* unit, double low, double high,
                           double fallback, const char* description, const char* window, int choice)
{
    // The members are template arguments, so the lambdas capture nothing and can be kept as plain
    // function pointers. The casts to int32 drop any fraction and need a value within the int32
    // range, so check the range before calling Set.
    return {code,
            option,
            part,
            metavar,
            column,
            column,
            column,
            sweep,
            label,
            unit,
            SettingType::Whole,
            SettingScope::Setting,
            low,
            high,
            false,
            fallback,
            description,
            nullptr,
            window,
            choice,
            [](const StudySetting& s) { return static_cast<double>(s.*Member); },
            [](StudySetting& s, double v) { s.*Member = static_cast<std::int32_t>(v); },
            [](const Settings& s) { return s.*Field; },
            [](Settings& s, std::int32_t v) { s.*Field = v; }};
}

// A parameter of the extended movement.
template <double ExtendedParameters::*Member>
constexpr SettingRow Extended(const char* code, const char* option, const char* metavar, const char* column,
                              const char* label, const char* unit, double low, double high, double fallback,
                              const char* description, int choice, const char* note = "")
{
    // A parameter no option sets is in study.json only.
    const bool settable = *option != '\0';
    // The sweep name is the option without its two dashes: "--cell-size" gives "cell-size". With
    // an empty option, option + 2 would point past the end of the text, hence the test. The last
    // two entries, Read and Write, are null because the window's Settings has no field for these
    // parameters.
    return {code,
            option,
            -1,
            metavar,
            settable ? column : "",
            column,
            settable ? column : "",
            settable ? option + 2 : "",
            label,
            unit,
            SettingType::Decimal,
            SettingScope::Setting,
            low,
            high,
            false,
            fallback,
            description,
            "extended",
            note,
            choice,
            [](const StudySetting& s) { return s.Movement.Extended.*Member; },
            [](StudySetting& s, double v) { s.Movement.Extended.*Member = v; },
            nullptr,
            nullptr};
}

// The first seven rows must stay first: WindowSettingRows cuts the table there, and from the model
// row on Read and Write are null. The model and step time rows have no Get or Set either. Rows
// that share an option, like the four of "--fire", are told apart by the part number, which is the
// place of their value in the option's comma-separated list.
const SettingRow Rows[] = {
    Whole<&StudySetting::ExitSeek, &Settings::ExitSeekPercent>(
        "ExitSeekPercent", "--exit-seek", -1, "P", "exit_seek", "exit-seek", "dążenie do wyjścia", "%", 0, 100, 50,
        "ExitSeekPercent: the chance of a step towards the nearest exit",
        "Konfiguracja > Parametry ludzików: \"Prawdopodobieństwo z jakim człowiek dąży do wyjscia:\"", 0),
    Whole<&StudySetting::Burns, &Settings::BurnsToDeath>(
        "BurnsToDeath", "--burns", -1, "B", "burns", "burns", "poparzenia do śmierci", "", 1, WholeMax, 5,
        "BurnsToDeath: the burns after which a person dies",
        "Konfiguracja > Parametry ludzików: \"Liczba popażeń po których następuje smierc:\"", 1),
    {"GroupEffect", "--group", -1, "", "group", "group", "group", "group", "efekt grupowy", "", SettingType::Switch,
     SettingScope::Setting, 0, 1, false, 0, "GroupEffect: a person first tries the step a neighbour has just taken",
     nullptr, "Konfiguracja > Parametry ludzików: \"Efekt grupowy\"", 6,
     [](const StudySetting& s) { return s.Group ? 1.0 : 0.0; }, [](StudySetting& s, double v) { s.Group = v != 0; },
     [](const Settings& s) { return std::int32_t{s.GroupEffect ? 1 : 0}; },
     [](Settings& s, std::int32_t v) { s.GroupEffect = v != 0; }},
    Whole<&StudySetting::Lonely, &Settings::FireLonelyBelow>(
        "FireLonelyBelow", "--fire", 0, "L", "lonely", "lonely", "ogień wygasa, gdy sąsiadów mniej niż", "", 1,
        WholeMax, 1, "FireLonelyBelow: a burning cell goes out with fewer burning neighbours than this",
        "Konfiguracja > Parametry ognia: its four fields from the top", 3),
    Whole<&StudySetting::Crowd, &Settings::FireCrowdAbove>("FireCrowdAbove", "--fire", 1, "C", "crowd", "crowd",
                                                           "ogień wygasa, gdy sąsiadów więcej niż", "", 1, WholeMax,
                                                           3, "FireCrowdAbove: ... or with more burning neighbours than this", "", 2),
    Whole<&StudySetting::BirthMin, &Settings::FireBirthMin>("FireBirthMin", "--fire", 2, "BMIN", "birth_min",
                                                            "birth-min", "nowy ogień od sąsiadów", "", 1, WholeMax,
                                                            3, "FireBirthMin: a cell catches fire with at least this many burning neighbours", "",
                                                            4),
    Whole<&StudySetting::BirthMax, &Settings::FireBirthMax>("FireBirthMax", "--fire", 3, "BMAX", "birth_max",
                                                            "birth-max", "nowy ogień do sąsiadów", "", 1, WholeMax,
                                                            4, "FireBirthMax: ... and at most this many", "", 5),
    {"MovementModel", "--model", -1, "M", "model", "model", "model", "", "model ruchu", "", SettingType::Model,
     SettingScope::Model, 0, 0, false, 0,
     "the movement model (docs/extended-model.md)", nullptr,
     "Ruch > Model ruchu...", -1, nullptr, nullptr, nullptr, nullptr},
    Extended<&ExtendedParameters::CellSize>(
        "CellSize", "--cell-size", "M", "cell_size", "rozmiar komórki", "m", 0.1, 2.0, 0.5,
        "metres per cell", 7,
        "with --out also the scale a study of the classic model records (default: none)"),
    Extended<&ExtendedParameters::Friction>("Friction", "--friction", "F", "friction",
                                            "tarcie (szansa, że przy konflikcie nikt nie idzie)", "", 0.0, 0.95, 0.3,
                                            "the chance that nobody moves in a conflict over a cell", 8),
    Extended<&ExtendedParameters::Sensitivity>("Sensitivity", "--sensitivity", "K", "sensitivity",
                                               "czułość na pole odległości", "", 0.0, 50.0, 10.0,
                                               "the weight of the distance field", 9),
    Extended<&ExtendedParameters::SpeedMean>("SpeedMean", "--speed-mean", "V", "speed_mean", "prędkość średnia", "m/s",
                                             0.1, 5.0, 1.33, "the free walking speed", 10),
    Extended<&ExtendedParameters::SpeedSd>("SpeedSd", "--speed-sd", "S", "speed_sd", "odchylenie prędkości", "m/s",
                                           0.0, 5.0, 0.0, "its spread; 0: everybody walks at the mean speed", 11),
    Extended<&ExtendedParameters::SpeedMin>("SpeedMin", "--speed-min", "A", "speed_min",
                                            "prędkość najmniejsza (gdy odchylenie > 0)", "m/s", 0.1, 5.0, 0.5,
                                            "with a spread, the lowest speed of the truncated normal distribution",
                                            12),
    Extended<&ExtendedParameters::SpeedMax>("SpeedMax", "--speed-max", "B", "speed_max",
                                            "prędkość największa (gdy odchylenie > 0)", "m/s", 0.1, 5.0, 2.0,
                                            "with a spread, the highest speed; the step time is cell size / the "
                                            "fastest speed",
                                            13),
    Extended<&ExtendedParameters::PremovementMin>("PremovementMin", "--premovement-min", "T1", "premovement_min",
                                                  "czas reakcji od", "s", 0.0, 3600.0, 0.0,
                                                  "the shortest pre-movement time (uniform from it to the longest)", 14),
    Extended<&ExtendedParameters::PremovementMax>("PremovementMax", "--premovement-max", "T2", "premovement_max",
                                                  "czas reakcji do", "s", 0.0, 3600.0, 0.0,
                                                  "the longest pre-movement time", 15),
    Extended<&ExtendedParameters::DoorFlow>("DoorFlow", "", "", "door_flow", "", "", 0.1, 10.0, 1.33,
                                            "the most persons per metre of an opening per second", -1),
    {"StepTime", "--step-time", -1, "S", "", "step_time", "", "", "", "s", SettingType::Decimal, SettingScope::Study,
     0, 1e6, true, 0, "with --out: a generation lasts S seconds (default: no physical scale)", nullptr, "", -1,
     nullptr, nullptr, nullptr, nullptr},
};

// The people and fire settings come first; the window holds them.
constexpr std::size_t WindowRows = 7;

// The code must stand in the table, since the search result is dereferenced directly. Renaming the
// code of the cell size, step time or model row means changing the function below that asks for
// it.
const SettingRow& RowCoded(std::string_view code)
{
    return *std::find_if(std::begin(Rows), std::end(Rows), [code](const SettingRow& r) { return code == r.Code; });
}

}  // namespace

// Includes the model and step time rows, whose Get and Set are null, so a caller that goes over
// the whole table has to test them before a call.
std::span<const SettingRow> SettingRows()
{
    return Rows;
}

std::span<const SettingRow> WindowSettingRows()
{
    // Read and Write may be called on these rows without a test. A new window setting has to go
    // into this leading block, and WindowRows has to grow with it.
    return std::span<const SettingRow>(Rows).first(WindowRows);
}

const SettingRow* FindSettingRow(std::string_view name)
{
    for (const SettingRow& row : Rows) {
        // Accepts both spellings, "birth-max" and "birth_max". Rows without a sweep name, such as
        // the step time, are not found here even by their other names.
        if (*row.Sweep != '\0' && (name == row.Sweep || name == row.Column)) {
            return &row;
        }
    }
    return nullptr;
}

// For an option shared by several rows this gives the first in the table: "--fire" finds
// FireLonelyBelow, and the other three parts have to be looked up through their common option.
const SettingRow* FindSettingByOption(std::string_view option)
{
    for (const SettingRow& row : Rows) {
        // Without the test for an empty option, an empty text would match the DoorFlow row.
        if (*row.Option != '\0' && option == row.Option) {
            return &row;
        }
    }
    return nullptr;
}

const SettingRow* FindSettingByKeyword(std::string_view keyword)
{
    for (const SettingRow& row : Rows) {
        // Rows with an empty keyword are passed over, so an empty text finds nothing.
        if (*row.Keyword != '\0' && keyword == row.Keyword) {
            return &row;
        }
    }
    return nullptr;
}

const SettingRow& CellSizeRow()
{
    return RowCoded("CellSize");
}

const SettingRow& StepTimeRow()
{
    return RowCoded("StepTime");
}

const SettingRow& ModelRow()
{
    return RowCoded("MovementModel");
}

bool SettingOfModel(const SettingRow& row, const MovementModel& model)
{
    // A row without a model belongs to all of them. The string_view makes this a comparison of the
    // texts, not of pointers.
    return row.Model == nullptr || std::string_view(row.Model) == model.Name;
}

bool SweepableWith(const SettingRow& row, const MovementModel& model)
{
    // The model test alone would let through the model and step time rows, which name no model;
    // the sweep name and the scope rule them out. Friction passes with the extended model only.
    return *row.Sweep != '\0' && row.Scope == SettingScope::Setting && SettingOfModel(row, model);
}

// Unlike SettingOfModel, this leaves out the rows that name no model. DoorFlow is included
// although it has no option, so callers that write options must test for that.
std::vector<const SettingRow*> ModelParameterRows(const MovementModel& model)
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : Rows) {
        if (row.Model != nullptr && std::string_view(row.Model) == model.Name) {
            rows.push_back(&row);
        }
    }
    return rows;
}

// The parameters of whichever model, as long as an option sets them; DoorFlow drops out here.
std::vector<const SettingRow*> SettableParameterRows()
{
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : Rows) {
        if (row.Model != nullptr && *row.Option != '\0') {
            rows.push_back(&row);
        }
    }
    return rows;
}

std::string FieldLabel(const SettingRow& row)
{
    std::string label = row.Label;
    // The labels start with a letter of ASCII.
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') {
        // Only the first byte changes, so the UTF-8 letters after it stay whole: "dążenie do
        // wyjścia" becomes "Dążenie do wyjścia".
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    }
    return label;
}

std::string SettingTitle(const SettingRow& row)
{
    std::string title = row.Label;
    // The cell size gives "rozmiar komórki [m]"; a row without a unit gives its label alone, with
    // no empty brackets.
    if (*row.Unit != '\0') {
        title.append(" [").append(row.Unit).append("]");
    }
    return title;
}

// The wording follows the row: cell size gives "a number from 0.1 to 2", step time "a number above
// 0 and at most 1000000", burns "a whole number from 1 up". A switch falls to the last line and
// reads as 0 to 1.
std::string SettingRangeText(const SettingRow& row)
{
    if (row.Type == SettingType::Decimal) {
        // A bound that is a whole number in all its digits: 1000000, not 1e+06.
        const auto bound = [](double v) {
            // The limit of 1e15 keeps the cast well inside int64; larger bounds go to DecimalText.
            return v == std::floor(v) && std::fabs(v) < 1e15 ? std::to_string(static_cast<std::int64_t>(v))
                                                             : DecimalText(v);
        };
        if (row.AboveLow) {
            return "a number above " + bound(row.Low) + " and at most " + bound(row.High);
        }
        return "a number from " + bound(row.Low) + " to " + bound(row.High);
    }
    const auto whole = [](double v) { return std::to_string(static_cast<std::int64_t>(v)); };
    if (row.High == WholeMax) {
        return "a whole number from " + whole(row.Low) + " up";
    }
    return "a whole number from " + whole(row.Low) + " to " + whole(row.High);
}

std::string SweepNameList(const char* lastJoin)
{
    // The settings of every model; a model's own parameters go only with it.
    std::vector<const char*> names;
    for (const SettingRow& row : Rows) {
        if (*row.Sweep != '\0' && row.Scope == SettingScope::Setting && row.Model == nullptr) {
            names.push_back(row.Sweep);
        }
    }
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) {
            // Here k is at least 1, so a single name gets no joining word. lastJoin brings its own
            // blanks: " or " ends the list with "birth-min or birth-max".
            list += k + 1 == names.size() ? lastJoin : ", ";
        }
        list += names[k];
    }
    return list;
}

std::string DecimalText(double value)
{
    return ShortestRealText(value);
}

std::string SettingValueText(const SettingRow& row, double value)
{
    if (row.Type == SettingType::Decimal) {
        return DecimalText(value);
    }
    // Whole numbers and switches are written without a decimal point; the cast would drop a
    // fraction.
    return std::to_string(static_cast<std::int64_t>(value));
}

bool ReadDecimal(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 24) {
        return false;
    }
    // Signs, exponents, blanks and words such as "inf" or "nan" end here, before the parser could
    // accept them.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.')) {
            return false;
        }
    }
    const RealParse result = ParseReal(text, value);
    // The parser has to use up the whole text: "1.2.3" has only allowed characters but stops at
    // the second point, so it is refused.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

bool ReadWhole(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    // Twelve digits at most always fit in int64, which is why the result of from_chars needs no
    // check below. A sign is refused, while leading zeros pass: "007" reads as 7.
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    // By now value is overwritten, so on false it may hold the number that was out of range.
    return value >= low && value <= high;
}

// Fields of base that no window row covers come back as they were given, so pass the current
// settings to keep them.
Settings ToSettings(const StudySetting& setting, Settings base)
{
    for (const SettingRow& row : WindowSettingRows()) {
        row.Write(base, static_cast<std::int32_t>(row.Get(setting)));
    }
    return base;
}

// Only the window's rows are filled in; the movement parameters keep the defaults of StudySetting,
// because Settings does not carry them. Every int32 passes through the double exactly.
StudySetting FromSettings(const Settings& settings)
{
    StudySetting setting;
    for (const SettingRow& row : WindowSettingRows()) {
        row.Set(setting, row.Read(settings));
    }
    return setting;
}

// Builds the words in two steps: the window's options first, then, for a named model, the model
// and its parameters. Options at their default are dropped unless `which` asks for them.
std::vector<std::string> SettingOptions(const StudySetting& setting, const MovementSetting& movement,
                                        const OptionWords& which)
{
    const auto leftOut = [&](const SettingRow& row) {
        // Compares addresses, so LeftOut must point at rows of this table; a copy of a row would
        // not be recognised.
        return std::find(which.LeftOut.begin(), which.LeftOut.end(), &row) != which.LeftOut.end();
    };
    // The value the command states: a setting left out takes its default.
    const auto stated = [&](const SettingRow& row) { return leftOut(row) ? row.Default : row.Get(setting); };
    std::vector<std::string> words;
    std::vector<std::string_view> done;  // options written, or left out, already
    for (const SettingRow& row : WindowSettingRows()) {
        // "--fire" stands on four rows but is written once, when the first of them comes up.
        if (std::find(done.begin(), done.end(), row.Option) != done.end()) {
            continue;
        }
        done.emplace_back(row.Option);
        // Every setting the option sets, in the order of its list.
        std::vector<const SettingRow*> parts;
        for (const SettingRow& other : WindowSettingRows()) {
            if (std::string_view(other.Option) == row.Option) {
                parts.push_back(&other);
            }
        }
        // The reader of the list goes by position, so the values are ordered by part number and do
        // not depend on the order of the rows.
        std::sort(parts.begin(), parts.end(),
                  [](const SettingRow* a, const SettingRow* b) { return a->OptionPart < b->OptionPart; });
        // One changed part is enough to write all of them: with only birth_max changed to 5, the
        // words are "--fire" and "1,3,3,5". A part left out still fills its place, with its
        // default.
        const bool differs = std::any_of(parts.begin(), parts.end(),
                                         [&](const SettingRow* part) { return stated(*part) != part->Default; });
        // A switch has no word for off, so it is written exactly when it is on, whatever which.All
        // says.
        if (row.Type == SettingType::Switch ? stated(row) == 0 : !(differs || which.All)) {
            continue;
        }
        words.emplace_back(row.Option);
        if (row.Type == SettingType::Switch) {
            continue;
        }
        std::string value;
        for (const SettingRow* part : parts) {
            value.append(value.empty() ? "" : ",").append(SettingValueText(*part, stated(*part)));
        }
        words.push_back(value);
    }
    // For an unnamed model the command ends here, without "--model" and without any model
    // parameter.
    if (!movement.Model->Named) {
        return words;
    }
    words.insert(words.end(), {ModelRow().Option, movement.Model->Name});
    // Get reads from a StudySetting, so the parameters are put into a temporary one; its other
    // members are not read.
    StudySetting parameters;
    parameters.Movement = movement.Parameters;
    for (const SettingRow* row : ModelParameterRows(*movement.Model)) {
        const double value = row->Get(parameters);
        // A parameter left out is dropped altogether, even with AllParameters, since it has an
        // option of its own and no place to hold. Friction 0.5 against its default 0.3 adds
        // "--friction" and "0.5".
        if (*row->Option != '\0' && !leftOut(*row) && (which.AllParameters || value != row->Default)) {
            words.insert(words.end(), {row->Option, DecimalText(value)});
        }
    }
    return words;
}

}  // namespace flarvik
