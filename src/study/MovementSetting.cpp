#include "study/MovementSetting.h"
#include "platform/RealText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace flarvik {

const MovementParameter* FindMovementParameter(std::string_view name)
{
    for (const MovementParameter& p : MovementParameters) {
        if (p.Name == name)
            return &p;
    }
    return nullptr;
}

std::string MovementNumber(double value)
{
    return ShortestRealText(value);
}

bool ReadMovementNumber(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 24)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    }
    const RealParse result = ParseReal(text, value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

std::string MovementJson(const MovementSetting& movement)
{
    if (movement.Model == MovementModel::Classic)
        return {};
    const ExtendedParameters& e = movement.Extended;
    std::string out = "  \"model\": \"" + std::string(MovementModelName(movement.Model)) + "\",\n";
    out += "  \"units\": {\"cell_size_m\": " + MovementNumber(e.CellSize) +
           ", \"step_time_s\": " + MovementNumber(e.StepTime()) + ", \"speed\": \"m/s\", \"time\": \"s\"},\n";
    out += "  \"movement\": {";
    bool first = true;
    for (const MovementParameter& p : MovementParameters) {
        out += first ? "" : ", ";
        first = false;
        out += "\"" + std::string(p.Column) + "\": " + MovementNumber(e.*p.Member);
    }
    out += ", \"door_flow\": " + MovementNumber(e.DoorFlow) + "},\n";
    return out;
}

std::string MovementColumns(const MovementSetting& movement)
{
    if (movement.Model == MovementModel::Classic)
        return {};
    std::string out = ",model";
    for (const MovementParameter& p : MovementParameters)
        out += "," + std::string(p.Column);
    return out + ",step_time";
}

std::string MovementValues(const MovementSetting& movement)
{
    if (movement.Model == MovementModel::Classic)
        return {};
    std::string out = ",";
    out += MovementModelName(movement.Model);
    for (const MovementParameter& p : MovementParameters)
        out += "," + MovementNumber(movement.Extended.*p.Member);
    return out + "," + MovementNumber(movement.Extended.StepTime());
}

}  // namespace flarvik
