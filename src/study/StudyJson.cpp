#include "study/StudyJson.h"

#include <cstdio>

namespace flarvik {

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

namespace {

std::string SettingJson(int number, const StudySetting& s)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"setting\": %d, \"exit_seek\": %d, \"burns\": %d, \"group\": %d, \"lonely\": %d, "
                  "\"crowd\": %d, \"birth_min\": %d, \"birth_max\": %d}",
                  number, s.ExitSeek, s.Burns, s.Group ? 1 : 0, s.Lonely, s.Crowd, s.BirthMin, s.BirthMax);
    return text;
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

std::string ShardJsonLine(const StudyPlan& plan)
{
    if (!plan.Request.Shard) {
        return "";
    }
    return ",\n  \"shard\": {\"index\": " + std::to_string(plan.Request.Shard->Index) +
           ", \"count\": " + std::to_string(plan.Request.Shard->Count) +
           ", \"first_run\": " + std::to_string(plan.Range.First + 1) +
           ", \"last_run\": " + std::to_string(plan.Range.End) + "}";
}

std::string FormatStudyJson(const StudyIdentity& identity, const StudyPlan& plan, const StudyBoardInfo& board,
                            const std::vector<Exit>& exits)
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
    out += "  \"sweep\": " + sweep + ",\n";
    out += "  \"settings\": " + settings + ",\n";
    out += "  \"exits\": " + exitList;
    out += ShardJsonLine(plan);
    out += "\n}\n";
    return out;
}

}  // namespace flarvik
