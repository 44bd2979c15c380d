/*
 * Turns the JSON text into a StudyInfo, stopping at the first thing that does not fit. Small
 * helpers fetch one field each, check its kind and range, and refuse with a message that names the
 * field and where it stood. The parser walks the document from the general fields to the sweep,
 * the settings and the exits. The counts and settings it returns are what the table readers later
 * size their vectors by and compare rows with.
 */
#include "report/StudyJson.h"

#include "study/MovementSetting.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

namespace flarvik::report {

namespace {

// Marked as not returning, so callers can go on using a value after the check without an else
// branch.
[[noreturn]] void Refuse(const std::string& what)
{
    throw StudyFolderError("study.json: " + what);
}

QJsonValue Field(const QJsonObject& object, const char* name, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(name));
    // Undefined means that the key is absent. An explicit null gets past this point and is caught
    // by the caller's check of the kind.
    if (value.isUndefined()) {
        Refuse("no \"" + std::string(name) + "\"" + where);
    }
    return value;
}

std::int64_t Whole(const QJsonObject& object, const char* name, std::int64_t low, std::int64_t high,
                   const std::string& where = {})
{
    const QJsonValue value = Field(object, name, where);
    if (value.isBool()) {
        return value.toBool() ? 1 : 0;  // the group effect may be written as true/false
    }
    // NAN stands in for anything that is not a number. The range is tested before the cast below,
    // because casting a double that does not fit the integer type is undefined. The bounds given
    // as 32-bit limits are exact in a double.
    const double number = value.toDouble(NAN);
    if (!value.isDouble() || number != std::floor(number) || number < static_cast<double>(low) ||
        number > static_cast<double>(high)) {
        std::string what = "\"";
        what.append(name).append("\"").append(where).append(" is not a whole number from ");
        Refuse(what.append(std::to_string(low)).append(" to ").append(std::to_string(high)));
    }
    return static_cast<std::int64_t>(number);
}

std::string Text(const QJsonObject& object, const char* name, const std::string& where = {})
{
    const QJsonValue value = Field(object, name, where);
    if (!value.isString()) {
        Refuse("\"" + std::string(name) + "\"" + where + " is not a text");
    }
    return value.toString().toStdString();
}

QJsonArray Array(const QJsonObject& object, const char* name)
{
    const QJsonValue value = Field(object, name, {});
    if (!value.isArray()) {
        Refuse("\"" + std::string(name) + "\" is not a list");
    }
    return value.toArray();
}

}  // namespace

StudyInfo ParseStudyJson(std::string_view bytes)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        Refuse("not valid JSON at byte " + std::to_string(error.offset) + ": " + error.errorString().toStdString());
    }
    if (!document.isObject()) {
        Refuse("not a JSON object");
    }
    const QJsonObject root = document.object();
    // Tested before the required fields, so that a shard gets this advice and not a complaint
    // about some field.
    if (root.contains(QLatin1String("shard"))) {
        Refuse("the folder holds one shard of a study; join the shards with flarvik-batch --merge first");
    }

    StudyInfo info;
    info.program = Text(root, "program");
    info.version = Text(root, "version");
    for (const QJsonValue arg : Array(root, "command")) {
        if (!arg.isString()) {
            Refuse("\"command\" holds something that is not a text");
        }
        info.command.push_back(arg.toString().toStdString());
    }
    const QJsonValue boardValue = Field(root, "board", {});
    if (!boardValue.isObject()) {
        Refuse("\"board\" is not an object");
    }
    const QJsonObject board = boardValue.toObject();
    info.boardFile = Text(board, "file", " of \"board\"");
    info.cols = static_cast<int>(Whole(board, "cols", 1, MaxBoardTextSize, " of \"board\""));
    info.rows = static_cast<int>(Whole(board, "rows", 1, MaxBoardTextSize, " of \"board\""));
    info.checksum = Text(board, "checksum", " of \"board\"");
    // Generations may be 0, which leaves the generations table without rows. Runs must be at least
    // 1, because ReadRunsTable divides by them to tell which setting a row belongs to.
    info.generations = static_cast<int>(Whole(root, "generations", 0, INT32_MAX));
    info.runs = static_cast<int>(Whole(root, "runs", 1, INT32_MAX));
    // The upper bound is the largest 32-bit unsigned value, so the cast loses nothing.
    info.firstSeed = static_cast<std::uint32_t>(Whole(root, "first_seed", 0, 0xFFFFFFFFLL));

    if (root.contains(QLatin1String("sweep"))) {
        for (const QJsonValue axisValue : Array(root, "sweep")) {
            // An entry that is not an object becomes an empty one here, and the missing name is
            // then refused on the next read.
            const QJsonObject axis = axisValue.toObject();
            SweepAxis sweep;
            sweep.name = Text(axis, "name", " of a sweep");
            // The extended movement's parameters are told by runs.csv's
            // columns; the report's settings are the seven of the board.
            if (FindMovementParameter(sweep.name) != nullptr) {
                // The whole axis is left out of info.sweep, so the sweep can end up empty even
                // though study.json lists one.
                continue;
            }
            const auto index = SettingIndex(sweep.name);
            if (!index) {
                Refuse("unknown swept setting \"" + sweep.name + "\"");
            }
            // Kept as an index, so that later code reads the swept value of any setting through
            // SettingValue without comparing names again.
            sweep.setting = *index;
            for (const QJsonValue v : Array(axis, "values")) {
                // Accepts true and false as Whole does, so a swept group effect may be written
                // either way; they become 1 and 0.
                if (!v.isDouble() && !v.isBool()) {
                    Refuse("a value of the sweep of \"" + sweep.name + "\" is not a number");
                }
                sweep.values.push_back(v.isBool() ? (v.toBool() ? 1 : 0) : static_cast<std::int64_t>(v.toDouble()));
            }
            info.sweep.push_back(std::move(sweep));
        }
    }

    const QJsonArray settings = Array(root, "settings");
    if (settings.isEmpty()) {
        Refuse("\"settings\" is empty");
    }
    // k counts from 0 and setting numbers from 1, so the entry at k = 0 must carry the number 1.
    // The tables find a setting by its position, info.settings[number - 1], and that only holds
    // when the numbers run without gaps or repeats.
    for (qsizetype k = 0; k < settings.size(); ++k) {
        const QJsonObject setting = settings[k].toObject();
        const std::string where = " of setting " + std::to_string(k + 1);
        // The range begins at 0 so that a list numbered from 0 gets the message about the order
        // and not one about the range.
        if (Whole(setting, "setting", 0, INT32_MAX, where) != k + 1) {
            Refuse("settings are not numbered 1, 2, ... in order at setting " + std::to_string(k + 1));
        }
        SettingValues values;
        for (std::size_t f = 0; f < SettingNames.size(); ++f) {
            const std::string name(SettingNames[f]);
            // SettingValue returns a reference, so the seven fields are filled by name in the
            // order of SettingNames.
            SettingValue(values, f) = Whole(setting, name.c_str(), INT32_MIN, INT32_MAX, where);
        }
        info.settings.push_back(values);
    }
    // The exits' names; older folders may lack the list, and then the columns name them.
    info.exitsListed = root.contains(QLatin1String("exits"));
    // When the list is absent, exitsListed stays false and ReadRunsTable skips its comparison of
    // the exit columns. An empty list is different: it demands that runs.csv has no exit columns.
    if (info.exitsListed) {
        for (const QJsonValue exitValue : Array(root, "exits")) {
            const QJsonObject exit = exitValue.toObject();
            ExitInfo info1;
            info1.column = Text(exit, "column", " of an exit");
            info1.side = Text(exit, "side", " of an exit");
            info1.first = Whole(exit, "first", 1, MaxBoardTextSize, " of an exit");
            info1.last = Whole(exit, "last", 1, MaxBoardTextSize, " of an exit");
            info.exits.push_back(std::move(info1));
        }
    }
    return info;
}

}  // namespace flarvik::report
