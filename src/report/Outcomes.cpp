#include "report/Outcomes.h"

#include <algorithm>
#include <map>

#include "study/StudySettings.h"

namespace flarvik::report {

std::optional<std::int64_t> MeasureOf(const RunRow& run, Measure measure)
{
    // A generation of 0 stands for never.
    const auto time = [](std::int32_t generation) {
        return generation == 0 ? std::nullopt : std::optional<std::int64_t>(generation);
    };
    switch (measure) {
    case Measure::Dead: return run.Dead;
    case Measure::Crushed: return run.Crushed;
    case Measure::Rescued: return run.Rescued;
    case Measure::EvacuationTime: return time(run.EvacuationTime);
    case Measure::PeopleStart: return run.PeopleStart;
    case Measure::Left: return run.Left;
    case Measure::Rescued50: return time(run.Rescued50);
    case Measure::Rescued90: return time(run.Rescued90);
    case Measure::Cleared: return time(run.Cleared);
    }
    return std::nullopt;
}

std::vector<std::int64_t> MeasureValues(std::span<const RunRow> runs, Measure measure)
{
    std::vector<std::int64_t> values;
    values.reserve(runs.size());
    for (const RunRow& run : runs) {
        if (const auto value = MeasureOf(run, measure)) {
            values.push_back(*value);
        }
    }
    return values;
}

MeanInterval MeasureInterval(std::span<const RunRow> runs, Measure measure)
{
    const std::vector<std::int64_t> whole = MeasureValues(runs, measure);
    const std::vector<double> values(whole.begin(), whole.end());
    MeanInterval interval = MeanWithConfidence95(values);
    // Every measure is a count or a generation: the interval is cut at zero.
    interval.low = std::max(interval.low, 0.0);
    return interval;
}

std::vector<double> MeanExitRescues(std::span<const RunRow> runs, std::size_t exits)
{
    std::vector<double> means(exits, 0.0);
    for (const RunRow& run : runs) {
        for (std::size_t e = 0; e < exits; ++e) {
            means[e] += static_cast<double>(run.ExitRescues[e]);
        }
    }
    for (double& mean : means) {
        mean = runs.empty() ? 0 : mean / static_cast<double>(runs.size());
    }
    return means;
}

ShareCurve EvacuationCurve(const Study& study, int setting)
{
    ShareCurve curve;
    const std::vector<std::int64_t> starts = MeasureValues(study.RunsOf(setting), Measure::PeopleStart);
    const std::vector<double> startValues(starts.begin(), starts.end());
    const double people = Mean(startValues);
    if (people <= 0) {
        return curve;
    }
    for (std::int32_t g = 1; g <= study.Info.Generations; ++g) {
        const FigureSummary& rescued = study.FigureOf(setting, g, GenerationFigure::Rescued);
        curve.mean.push_back(rescued.Mean / people);
        curve.p5.push_back(rescued.P5 / people);
        curve.p95.push_back(rescued.P95 / people);
    }
    return curve;
}

std::vector<SweepLine> SweepLines(const Study& study, std::size_t axis, Measure measure)
{
    const auto& sweep = study.Info.Sweeps;
    const SweepName charted = sweep[axis].Name;
    std::map<std::vector<std::int64_t>, std::size_t> lineOf;  // the other swept values -> line
    std::vector<SweepLine> lines;
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const StudySetting& values = study.Info.Settings[static_cast<std::size_t>(s - 1)];
        std::vector<std::int64_t> key;
        std::string label;
        for (std::size_t a = 0; a < sweep.size(); ++a) {
            if (a == axis) {
                continue;
            }
            const std::int64_t v = SettingValue(values, sweep[a].Name);
            key.push_back(v);
            label += (label.empty() ? "" : ", ") + std::string(SweepNameText(sweep[a].Name)) + "=" + std::to_string(v);
        }
        auto [found, added] = lineOf.emplace(key, lines.size());
        if (added) {
            lines.push_back(SweepLine{label, {}});
        }
        lines[found->second].points.push_back(
            SweepPoint{SettingValue(values, charted), MeasureInterval(study.RunsOf(s), measure)});
    }
    for (SweepLine& line : lines) {
        std::stable_sort(line.points.begin(), line.points.end(),
                         [](const SweepPoint& a, const SweepPoint& b) { return a.value < b.value; });
    }
    return lines;
}

std::string SettingLabel(const Study& study, int setting)
{
    const StudySetting& values = study.Info.Settings[static_cast<std::size_t>(setting - 1)];
    std::string label;
    if (!study.Info.Sweeps.empty()) {
        for (const SweepAxis& axis : study.Info.Sweeps) {
            label += (label.empty() ? "" : ", ") + std::string(SweepNameText(axis.Name)) + "=" +
                     std::to_string(SettingValue(values, axis.Name));
        }
        return label;
    }
    for (const StudySettingRow& row : StudySettingRows()) {
        label += (label.empty() ? "" : ", ") + std::string(row.Column) + "=" + std::to_string(row.Get(values));
    }
    return label;
}

}  // namespace flarvik::report
