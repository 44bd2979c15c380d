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
                  number, s.exitSeek, s.burns, s.group ? 1 : 0, s.lonely, s.crowd, s.birthMin, s.birthMax);
    return text;
}

std::string ExitJson(int number, const Exit& exit)
{
    return "{\"exit\": " + std::to_string(number) + ", \"name\": " + JsonString(exit.Name()) +
           ", \"column\": " + JsonString(exit.Column()) + ", \"side\": " + JsonString(SideName(exit.side)) +
           ", \"first\": " + std::to_string(exit.first) + ", \"last\": " + std::to_string(exit.last) + "}";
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
    if (!plan.spec.shard) {
        return "";
    }
    return ",\n  \"shard\": {\"index\": " + std::to_string(plan.spec.shard->index) +
           ", \"count\": " + std::to_string(plan.spec.shard->count) +
           ", \"first_run\": " + std::to_string(plan.range.first + 1) +
           ", \"last_run\": " + std::to_string(plan.range.end) + "}";
}

std::string FormatStudyJson(const StudyIdentity& identity, const StudyPlan& plan, const StudyBoardInfo& board,
                            const std::vector<Exit>& exits)
{
    const StudySpec& spec = plan.spec;
    std::string command = "[";
    for (std::size_t k = 0; k < identity.command.size(); ++k) {
        command += (k == 0 ? "" : ", ") + JsonString(identity.command[k]);
    }
    command += "]";
    const std::uint32_t lastSeed = plan.Seed(spec.runs);

    std::string sweep = JsonList(
        spec.sweeps,
        [](std::size_t, const SweepAxis& axis) {
            std::string values;
            for (std::size_t k = 0; k < axis.values.size(); ++k) {
                values += (k == 0 ? "" : ", ") + std::to_string(axis.values[k]);
            }
            return "{\"name\": " + JsonString(SweepNameText(axis.name)) + ", \"values\": [" + values + "]}";
        },
        "    ");
    std::string settings = JsonList(
        plan.settings, [](std::size_t k, const StudySetting& s) { return SettingJson(static_cast<int>(k) + 1, s); },
        "    ");
    std::string exitList = JsonList(
        exits, [](std::size_t k, const Exit& e) { return ExitJson(static_cast<int>(k) + 1, e); }, "    ");

    std::string out = "{\n";
    out += "  \"program\": " + JsonString(identity.program) + ",\n";
    out += "  \"version\": " + JsonString(identity.version) + ",\n";
    out += "  \"command\": " + command + ",\n";
    out += "  \"board\": {\"file\": \"board.txt\", \"cols\": " + std::to_string(board.cols) +
           ", \"rows\": " + std::to_string(board.rows) + ", \"checksum\": " + JsonString(board.checksum) + "},\n";
    out += "  \"generations\": " + std::to_string(spec.generations) + ",\n";
    out += "  \"runs\": " + std::to_string(spec.runs) + ",\n";
    out += "  \"first_seed\": " + std::to_string(spec.firstSeed) + ",\n";
    out += "  \"seeds\": \"" + std::to_string(spec.firstSeed) + " to " + std::to_string(lastSeed) +
           " for every setting\",\n";
    out += "  \"sweep\": " + sweep + ",\n";
    out += "  \"settings\": " + settings + ",\n";
    out += "  \"exits\": " + exitList;
    out += ShardJsonLine(plan);
    out += "\n}\n";
    return out;
}

}  // namespace flarvik
