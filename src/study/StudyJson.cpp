/*
 * Builds the text of study.json in two stages: an ordered document gathers the members, then
 * StudyLayout turns it into text with fixed spacing. FormatStudyJson adds the members of a study
 * of one board and calls AddStudyMembers for those it shares with a study of several. Members come
 * out in the order they were inserted, a shard's two last. ShardFilesJsonLine and ShardJsonLine
 * write those two lines on their own, so that a merge can find them at the end of a shard's file
 * and cut them off; they must match StudyLayout byte for byte.
 */
#include "study/StudyJson.h"

#include <algorithm>

#include "study/SettingsCatalogue.h"
#include "study/StudyFiles.h"
#include "study/StudyJsonDocument.h"

namespace flarvik {

// The false keeps valid non-ASCII characters as they are instead of escaping them. The replace
// handler is needed because the library's default throws on invalid UTF-8.
std::string JsonString(const std::string& text)
{
    // Bytes that are not UTF-8 (a board file named in another encoding, say)
    // become U+FFFD, so that every JSON reader takes the file.
    return OrderedJson(text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

namespace {

// A setting's value as JSON: a whole number as one.
OrderedJson Value(const SettingRow& row, double value)
{
    // Only a Decimal row stays a floating-point number, which InlineJson later writes through
    // DecimalText. The cast below drops any fraction, so 3.0 is written as 3.
    if (row.Type == SettingType::Decimal) {
        return value;
    }
    return static_cast<std::int64_t>(value);
}

OrderedJson ShardMember(const Shard& shard, std::uint64_t firstRun, std::uint64_t lastRun)
{
    return {{"index", shard.Index}, {"count", shard.Count}, {"first_run", firstRun}, {"last_run", lastRun}};
}

}  // namespace

void AddStudyMembers(OrderedJson& document, const StudyPlan& plan, const std::string& seedsFor)
{
    const StudyRequest& request = plan.Request;
    const MovementModel& model = *request.Movement.Model;
    // The rows' getters read from a StudySetting, so the request's movement parameters are first
    // put into a copy of its base setting.
    StudySetting base = request.Base;
    base.Movement = request.Movement.Parameters;
    if (model.Named) {
        document[ModelRow().JsonKey] = model.Name;
        if (model.HasStepTime) {
            document["units"] = {{"cell_size_m", model.CellSize(base.Movement)},
                                 {"step_time_s", model.StepTime(base.Movement)},
                                 {"speed", "m/s"},
                                 {"time", "s"}};
        }
        OrderedJson parameters = OrderedJson::object();
        for (const SettingRow* row : ModelParameterRows(model)) {
            parameters[row->JsonKey] = Value(*row, row->Get(base));
        }
        document["movement"] = parameters;
    }
    document["generations"] = request.Generations;
    document["runs"] = request.Runs;
    document["first_seed"] = request.FirstSeed;
    document["seeds"] = std::to_string(request.FirstSeed) + " to " + std::to_string(plan.Seed(request.Runs)) +
                        " for every " + seedsFor;
    // The scale: as recorded for a model without a step time of its own; a
    // model's own, unless a sweep of its parameters makes it differ by setting.
    std::optional<double> cellSize = request.CellSize;
    std::optional<double> stepTime = request.StepTime;
    if (model.HasStepTime) {
        const bool parameterSwept = std::any_of(request.Sweeps.begin(), request.Sweeps.end(),
                                                [](const SweepAxis& axis) { return axis.Row->Model != nullptr; });
        cellSize = parameterSwept ? std::nullopt : std::optional(model.CellSize(base.Movement));
        stepTime = parameterSwept ? std::nullopt : std::optional(model.StepTime(base.Movement));
    }
    // An unknown scale is written as null rather than left out, so both members are there in
    // either case.
    const auto scale = [](const std::optional<double>& value) { return value ? OrderedJson(*value) : OrderedJson(); };
    document[CellSizeRow().JsonKey] = scale(cellSize);
    document[StepTimeRow().JsonKey] = scale(stepTime);
    OrderedJson sweeps = OrderedJson::array();
    for (const SweepAxis& axis : request.Sweeps) {
        OrderedJson values = OrderedJson::array();
        for (const double value : axis.Values) {
            values.push_back(Value(*axis.Row, value));
        }
        sweeps.push_back({{"name", SweepAxisName(axis)}, {"values", values}});
    }
    document["sweep"] = sweeps;
    OrderedJson settings = OrderedJson::array();
    for (std::size_t k = 0; k < plan.Settings.size(); ++k) {
        OrderedJson setting;
        // Settings are numbered from 1, as in RunRow: Settings[0] is written as setting 1. Each
        // one lists the values of all window rows, swept or not.
        setting["setting"] = k + 1;
        for (const SettingRow& row : WindowSettingRows()) {
            setting[row.JsonKey] = Value(row, row.Get(plan.Settings[k]));
        }
        settings.push_back(setting);
    }
    document["settings"] = settings;
}

std::string InlineJson(const OrderedJson& value)
{
    if (value.is_object()) {
        std::string out = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += (it == value.begin() ? "" : ", ") + JsonString(it.key()) + ": " + InlineJson(it.value());
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t k = 0; k < value.size(); ++k) {
            out += (k == 0 ? "" : ", ") + InlineJson(value[k]);
        }
        return out + "]";
    }
    // Decimals must not reach the dump below, which would use its own number format in place of
    // DecimalText's.
    if (value.is_number_float()) {
        return DecimalText(value.get<double>());
    }
    if (value.is_string()) {
        return JsonString(value.get<std::string>());
    }
    return value.dump();
}

std::string StudyLayout(const OrderedJson& document)
{
    std::string out = "{\n";
    for (auto it = document.begin(); it != document.end(); ++it) {
        const OrderedJson& value = it.value();
        out += "  " + JsonString(it.key()) + ": ";
        // Only the first element is looked at, so a list must not mix objects with other values.
        // An empty list fails the test before value[0] is read and comes out as [] on the member's
        // line.
        if (value.is_array() && !value.empty() && value[0].is_object()) {
            out += "[\n";
            for (std::size_t k = 0; k < value.size(); ++k) {
                out += "    " + InlineJson(value[k]) + (k + 1 < value.size() ? ",\n" : "\n");
            }
            out += "  ]";
        } else {
            out += InlineJson(value);
        }
        out += std::next(it) != document.end() ? ",\n" : "\n";
    }
    return out + "}\n";
}

std::string ShardJsonLine(const Shard& shard, std::uint64_t firstRun, std::uint64_t lastRun)
{
    // The leading comma and line break end the member before it, and the two spaces are
    // StudyLayout's indent. A change of layout there has to be made here and in ShardFilesJsonLine
    // too, or a merge refuses the shard as damaged.
    return ",\n  \"shard\": " + InlineJson(ShardMember(shard, firstRun, lastRun));
}

std::string ShardJsonLine(const StudyPlan& plan)
{
    if (!plan.Request.Shard) {
        return "";
    }
    // Range counts runs from 0 and leaves out its end, while the file counts from 1 and includes
    // the last: First 50 and End 100 become runs 51 to 100.
    return ShardJsonLine(*plan.Request.Shard, plan.Range.First + 1, plan.Range.End);
}

std::string ShardFilesJsonLine(const std::string& filesChecksum)
{
    return ",\n  \"shard_files\": " + JsonString(filesChecksum);
}

std::string FormatStudyJson(const StudyIdentity& identity, const StudyPlan& plan, const StudyBoardInfo& board,
                            const std::vector<Exit>& exits, const std::string& filesChecksum)
{
    OrderedJson document;
    document["format"] = StudyFormat;
    document["program"] = identity.Program;
    document["version"] = identity.Version;
    document["command"] = identity.Command;
    document["board"] = {{"file", BoardFile}, {"cols", board.Cols}, {"rows", board.Rows}, {"checksum", board.Checksum}};
    AddStudyMembers(document, plan, "setting");
    OrderedJson exitList = OrderedJson::array();
    for (std::size_t k = 0; k < exits.size(); ++k) {
        exitList.push_back({{"exit", k + 1},
                            {"name", exits[k].Name()},
                            {"column", exits[k].Column()},
                            {"side", SideName(exits[k].Side)},
                            {"first", exits[k].First},
                            {"last", exits[k].Last}});
    }
    document["exits"] = exitList;
    // The checksum goes in before the shard, because ReadShardFolder expects the file to end in
    // exactly this order.
    if (!filesChecksum.empty()) {
        document["shard_files"] = filesChecksum;
    }
    if (plan.Request.Shard) {
        document["shard"] = ShardMember(*plan.Request.Shard, plan.Range.First + 1, plan.Range.End);
    }
    return StudyLayout(document);
}

}  // namespace flarvik
