#include "ui/analysis/RunRecord.h"

#include <cctype>

namespace flarvik::analysis {

namespace {

bool SameFire(const Settings& a, const Settings& b)
{
    return a.FireLonelyBelow == b.FireLonelyBelow && a.FireCrowdAbove == b.FireCrowdAbove &&
           a.FireBirthMin == b.FireBirthMin && a.FireBirthMax == b.FireBirthMax;
}

bool SomebodyBurned(const CellGrid& cells, const Settings& settings)
{
    for (int i = 0; i < settings.SpanCols; ++i)
        for (int j = 0; j < settings.SpanRows; ++j)
            if (cells[i][j].Person > 1)
                return true;
    return false;
}

// A path as one word of a shell command.
std::string ShellWord(const std::string& word)
{
    bool plain = !word.empty();
    for (const char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
            plain = false;
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

RunRecord::RunRecord() : startBoard_(std::make_unique<CellGrid>()) {}

void RunRecord::Clear()
{
    points_.clear();
    runs_.clear();
}

void RunRecord::RunStarted(const CellGrid& cells, const Settings& settings, std::uint32_t seed, const Totals& atStart)
{
    *startBoard_ = cells;
    RecordedRun run;
    run.Seed = seed;
    run.FirstPoint = points_.size();
    run.AtStart = atStart;
    run.SettingsAtStart = settings;
    run.BurnedAtStart = SomebodyBurned(cells, settings);
    runs_.push_back(run);
}

void RunRecord::GenerationCounted(const Totals& totals, const Settings& settings)
{
    points_.push_back(totals);
    if (runs_.empty())
        return;
    RecordedRun& run = runs_.back();
    ++run.Generations;
    if (!SameFire(settings, run.SettingsAtStart))
        run.FireChanged = true;
}

std::string RepeatCommand(const RecordedRun& run, const std::string& boardFile)
{
    const Settings& s = run.SettingsAtStart;
    std::string command = "flarvik-batch " + ShellWord(boardFile) + " -g " + std::to_string(run.Generations) +
                          " -s " + std::to_string(run.Seed) + " --exit-seek " + std::to_string(s.ExitSeekPercent) +
                          " --burns " + std::to_string(s.BurnsToDeath);
    if (s.GroupEffect)
        command += " --group";
    command += " --fire " + std::to_string(s.FireLonelyBelow) + "," + std::to_string(s.FireCrowdAbove) + "," +
               std::to_string(s.FireBirthMin) + "," + std::to_string(s.FireBirthMax);
    return command;
}

std::string FiguresCsv(const RunRecord& record)
{
    std::string csv = "generation,people,dead,crushed,rescued\n";
    std::size_t generation = 0;
    for (const Totals& t : record.Points()) {
        csv += std::to_string(++generation) + "," + std::to_string(t.People) + "," + std::to_string(t.Dead) + "," +
               std::to_string(t.Crushed) + "," + std::to_string(t.Rescued) + "\n";
    }
    return csv;
}

}  // namespace flarvik::analysis
