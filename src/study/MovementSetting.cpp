/*
 * Turns a movement setting into text for JSON, table columns and command options, and reads its
 * numbers back. The writers walk MovementParameterRows and reach each value through the row's
 * member pointer, so names and values keep one order. For a model that is not Named they return
 * nothing, which leaves the output without any movement part.
 */
#include "study/MovementSetting.h"
#include "platform/RealText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace flarvik {

const MovementParameter* FindMovementParameter(std::string_view name)
{
    for (const MovementParameter& p : MovementParameterRows) {
        if (p.Name == name)
            return &p;
    }
    // The pointers returned point into the table itself; MovementOptions compares such addresses,
    // so copies of a row would not match.
    return nullptr;
}

bool ParameterOfModel(const MovementParameter& parameter, const MovementSetting& movement)
{
    return parameter.Model == movement.Model->Name;
}

std::string MovementNumber(double value)
{
    return ShortestRealText(value);
}

bool ReadMovementNumber(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 24)
        return false;
    // Digits and dots alone are let through, so signs, exponents and words are refused: 1.25 may
    // pass, -2 and 1e3 do not.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    }
    const RealParse result = ParseReal(text, value);
    // The number must use up the whole text, so 1.2.3 fails although each of its characters is
    // allowed.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

std::string MovementJson(const MovementSetting& movement)
{
    if (!movement.Model->Named)
        return {};
    const ExtendedParameters& e = movement.Parameters.Extended;
    std::string out = "  \"model\": \"" + std::string(movement.Model->Name) + "\",\n";
    if (movement.Model->HasStepTime) {
        out += "  \"units\": {\"cell_size_m\": " + MovementNumber(e.CellSize) +
               ", \"step_time_s\": " + MovementNumber(movement.Model->StepTime(movement.Parameters)) +
               ", \"speed\": \"m/s\", \"time\": \"s\"},\n";
    }
    out += "  \"movement\": {";
    bool first = true;
    for (const MovementParameter& p : MovementParameterRows) {
        out += first ? "" : ", ";
        first = false;
        out += "\"" + std::string(p.Column) + "\": " + MovementNumber(e.*p.Member);
    }
    out += ", \"door_flow\": " + MovementNumber(e.DoorFlow) + "},\n";
    return out;
}

std::string MovementColumns(const MovementSetting& movement)
{
    if (!movement.Model->Named)
        return {};
    // The leading comma lets the columns follow others in a header. MovementValues must keep the
    // same order and the same step time condition, or values would land under the wrong names.
    std::string out = ",model";
    for (const MovementParameter& p : MovementParameterRows)
        out += "," + std::string(p.Column);
    return movement.Model->HasStepTime ? out + ",step_time" : out;
}

std::string MovementValues(const MovementSetting& movement)
{
    if (!movement.Model->Named)
        return {};
    std::string out = ",";
    out += movement.Model->Name;
    for (const MovementParameter& p : MovementParameterRows)
        out += "," + MovementNumber(movement.Parameters.Extended.*p.Member);
    if (movement.Model->HasStepTime)
        out += "," + MovementNumber(movement.Model->StepTime(movement.Parameters));
    return out;
}

std::vector<std::string> MovementOptions(const MovementSetting& movement,
                                         const std::vector<const MovementParameter*>& leftOut)
{
    if (!movement.Model->Named)
        return {};
    std::vector<std::string> options{"--model", movement.Model->Name};
    const ExtendedParameters defaults{};
    for (const MovementParameter& p : MovementParameterRows) {
        const bool left = std::find(leftOut.begin(), leftOut.end(), &p) != leftOut.end();
        // Only values that differ from the defaults are written, compared exactly, so a setting
        // left at its defaults gives just the model option.
        if (!left && movement.Parameters.Extended.*p.Member != defaults.*p.Member)
            options.insert(options.end(),
                           {"--" + std::string(p.Name), MovementNumber(movement.Parameters.Extended.*p.Member)});
    }
    return options;
}

}  // namespace flarvik
