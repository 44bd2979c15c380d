#include "study/StudyJson.h"

#include <algorithm>


#include <nlohmann/json.hpp>

#include "study/MovementSetting.h"
#include "study/StudyFiles.h"
#include "study/StudySettings.h"

namespace flarvik {

std::string JsonString(const std::string& text)
{
    // Bytes that are not UTF-8 (a board file named in another encoding, say)
    // become U+FFFD, so that every JSON reader takes the file.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

std::string SettingJson(int number, const StudySetting& s)
{
    std::string text = "{\"setting\": " + std::to_string(number);
    for (const StudySettingRow& row : StudySettingRows()) {
        text.append(", \"").append(row.Column).append("\": ").append(std::to_string(row.Get(s)));
    }
    return text + "}";
}

std::string ExitJson(int number, const Exit& exit)
{
    return "{\"exit\": " + std::to_string(number) + ", \"name\": " + JsonString(exit.Name()) +
           ", \"column\": " + JsonString(exit.Column()) + ", \"side\": " + JsonString(SideName(exit.Side)) +
           ", \"first\": " + std::to_string(exit.First) + ", \"last\": " + std::to_string(exit.Last) + "}";
}

template <typename Item, typename Format>
std::string JsonList(const std::vector<Item>& items, const Format& format, const char* indent)
{
    if (items.empty()) {
        return "[]";
    }
    std::string out = "[\n";
    for (std::size_t k = 0; k < items.size(); ++k) {
        out += indent;
        out += format(k, items[k]);
        out += k + 1 < items.size() ? ",\n" : "\n";
    }
    out += "  ]";
    return out;
}

}  // namespace

std::string ShardJsonLine(const Shard& shard, std::uint64_t firstRun, std::uint64_t lastRun)
{
    return ",\n  \"shard\": {\"index\": " + std::to_string(shard.Index) + ", \"count\": " +
           std::to_string(shard.Count) + ", \"first_run\": " + std::to_string(firstRun) +
           ", \"last_run\": " + std::to_string(lastRun) + "}";
}

std::string ShardJsonLine(const StudyPlan& plan)
{
    if (!plan.Request.Shard) {
        return "";
    }
    return ShardJsonLine(*plan.Request.Shard, plan.Range.First + 1, plan.Range.End);
}

std::string ShardFilesJsonLine(const std::string& filesChecksum)
{
    return ",\n  \"shard_files\": " + JsonString(filesChecksum);
}

std::string FormatStudyJson(const StudyIdentity& identity, const StudyPlan& plan, const StudyBoardInfo& board,
                            const std::vector<Exit>& exits, const std::string& filesChecksum)
{
    const StudyRequest& request = plan.Request;
    std::string command = "[";
    for (std::size_t k = 0; k < identity.Command.size(); ++k) {
        command += (k == 0 ? "" : ", ") + JsonString(identity.Command[k]);
    }
    command += "]";
    const std::uint32_t lastSeed = plan.Seed(request.Runs);

    std::string sweep = JsonList(
        request.Sweeps,
        [](std::size_t, const SweepAxis& axis) {
            std::string values;
            for (std::size_t k = 0; k < axis.Size(); ++k) {
                values += (k == 0 ? "" : ", ") +
                          (axis.Movement != nullptr ? MovementNumber(axis.Real[k]) : std::to_string(axis.Values[k]));
            }
            return "{\"name\": " + JsonString(SweepAxisName(axis)) + ", \"values\": [" + values + "]}";
        },
        "    ");
    std::string settings = JsonList(
        plan.Settings, [](std::size_t k, const StudySetting& s) { return SettingJson(static_cast<int>(k) + 1, s); },
        "    ");
    std::string exitList = JsonList(
        exits, [](std::size_t k, const Exit& e) { return ExitJson(static_cast<int>(k) + 1, e); }, "    ");

    std::string out = "{\n";
    out += "  \"format\": " + std::to_string(StudyFormat) + ",\n";
    out += "  \"program\": " + JsonString(identity.Program) + ",\n";
    out += "  \"version\": " + JsonString(identity.Version) + ",\n";
    out += "  \"command\": " + command + ",\n";
    out += "  \"board\": {\"file\": \"board.txt\", \"cols\": " + std::to_string(board.Cols) +
           ", \"rows\": " + std::to_string(board.Rows) + ", \"checksum\": " + JsonString(board.Checksum) + "},\n";
    out += MovementJson(request.Movement);
    out += "  \"generations\": " + std::to_string(request.Generations) + ",\n";
    out += "  \"runs\": " + std::to_string(request.Runs) + ",\n";
    out += "  \"first_seed\": " + std::to_string(request.FirstSeed) + ",\n";
    out += "  \"seeds\": \"" + std::to_string(request.FirstSeed) + " to " + std::to_string(lastSeed) +
           " for every setting\",\n";
    // The scale: as recorded for a model without a step time of its own;
    // a model's own, unless a sweep of its parameters makes it differ by
    // setting.
    std::optional<double> cellSize = request.CellSize;
    std::optional<double> stepTime = request.StepTime;
    if (request.Movement.Model->HasStepTime) {
        const bool movementSwept = std::any_of(request.Sweeps.begin(), request.Sweeps.end(),
                                               [](const SweepAxis& axis) { return axis.Movement != nullptr; });
        cellSize = movementSwept ? std::nullopt : std::optional(request.Movement.Parameters.Extended.CellSize);
        stepTime =
            movementSwept ? std::nullopt : std::optional(request.Movement.Model->StepTime(request.Movement.Parameters));
    }
    const auto scale = [](const std::optional<double>& value) { return value ? MovementNumber(*value) : "null"; };
    out += "  \"cell_size\": " + scale(cellSize) + ",\n";
    out += "  \"step_time\": " + scale(stepTime) + ",\n";
    out += "  \"sweep\": " + sweep + ",\n";
    out += "  \"settings\": " + settings + ",\n";
    out += "  \"exits\": " + exitList;
    if (!filesChecksum.empty()) {
        out += ShardFilesJsonLine(filesChecksum);
    }
    out += ShardJsonLine(plan);
    out += "\n}\n";
    return out;
}

}  // namespace flarvik
