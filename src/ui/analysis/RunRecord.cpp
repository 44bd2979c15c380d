/*
 * Keeps the totals of successive generations in one flat list and, beside it, the runs that own
 * consecutive stretches of that list. RunStarted opens a run at the list's current end,
 * GenerationCounted appends a point and lengthens the last run, and RunEnded closes it.
 * RepeatCommand and FiguresCsv only read the result, as a shell command and as CSV text. Both rely
 * on a run's first point, first generation and count staying in step, also across Clear.
 */
#include "ui/analysis/RunRecord.h"

#include <cctype>
#include <optional>

#include "study/SettingsCatalogue.h"
#include "ui/LastRun.h"

namespace flarvik::analysis {

namespace {

bool SameFire(const Settings& a, const Settings& b)
{
    return a.FireLonelyBelow == b.FireLonelyBelow && a.FireCrowdAbove == b.FireCrowdAbove &&
           a.FireBirthMin == b.FireBirthMin && a.FireBirthMax == b.FireBirthMax;
}

// A path as one word of a shell command.
std::string ShellWord(const std::string& word)
{
    // An empty word must be quoted too, or the shell would drop the argument.
    bool plain = !word.empty();
    for (const char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
            plain = false;
    if (plain)
        return word;
    // Inside single quotes only the quote itself needs care: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

void RunRecord::Clear(const Totals& now)
{
    const bool going = RunGoingOn();
    // A copy, since clearing runs_ destroys the original.
    std::optional<RecordedRun> current;
    if (going)
        current = runs_.back();
    points_.clear();
    runs_.clear();
    if (current) {
        current->FirstPoint = 0;
        // Numbering goes on where it was: first generation 1 with 40 counted becomes 41 with none.
        current->FirstGeneration += current->Generations;
        current->Generations = 0;
        current->AtStart = now;
        current->ZeroedDuring = true;
        runs_.push_back(*current);
    }
}

void RunRecord::RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                           std::uint32_t seed, const Totals& atStart, std::int32_t planned)
{
    RecordedRun run;
    run.Seed = seed;
    run.FirstPoint = points_.size();
    run.Planned = planned;
    run.AtStart = atStart;
    run.SettingsAtStart = settings;
    run.Movement = movement;
    run.BurnedAtStart = SomebodyBurned(cells, settings);
    runs_.push_back(run);
}

void RunRecord::GenerationCounted(const Totals& totals, const Settings& settings)
{
    // A point counted before any run is kept, but belongs to none and so stays out of the CSV.
    points_.push_back(totals);
    if (runs_.empty())
        return;
    RecordedRun& run = runs_.back();
    ++run.Generations;
    // Compared with the start, and never reset: restoring the old values later leaves the mark.
    if (!SameFire(settings, run.SettingsAtStart))
        run.FireChanged = true;
}

void RunRecord::RunEnded()
{
    if (!runs_.empty())
        runs_.back().Ended = true;
}

std::string RepeatCommand(const RecordedRun& run, const std::string& boardFile)
{
    // Counts generations from before a Clear as well: first generation 41 with 10 counted gives
    // 50.
    const std::int32_t generations = run.Ended ? run.FirstGeneration - 1 + run.Generations : run.Planned;
    std::string command = "flarvik-batch " + ShellWord(boardFile) + " -g " + std::to_string(generations) + " -s " +
                          std::to_string(run.Seed);
    StudySetting setting = FromSettings(run.SettingsAtStart);
    setting.Movement = run.Movement.Parameters;
    OptionWords every;
    every.All = true;
    for (const std::string& word : SettingOptions(setting, run.Movement, every))
        command += " " + ShellWord(word);
    return command;
}

std::string FiguresCsv(const RunRecord& record)
{
    std::string csv = "run,seed,generation,people,dead,crushed,rescued\n";
    const auto& points = record.Points();
    const auto& runs = record.Runs();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const RecordedRun& run = runs[r];
        // The losses and rescues are counted from the run's start: 7 dead then and 9 now gives 2.
        // People stay as counted.
        const Totals& start = run.AtStart;
        const std::string prefix = std::to_string(r + 1) + "," + std::to_string(run.Seed) + ",";
        for (std::int32_t k = 0; k < run.Generations; ++k) {
            const Totals& t = points[run.FirstPoint + static_cast<std::size_t>(k)];
            csv += prefix + std::to_string(run.FirstGeneration + k) + "," + std::to_string(t.People) + "," +
                   std::to_string(t.Dead - start.Dead) + "," + std::to_string(t.Crushed - start.Crushed) + "," +
                   std::to_string(t.Rescued - start.Rescued) + "\n";
        }
    }
    return csv;
}

}  // namespace flarvik::analysis
