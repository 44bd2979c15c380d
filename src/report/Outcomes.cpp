#include "report/Outcomes.h"

#include <algorithm>
#include <map>

namespace flarvik::report {

std::optional<std::int64_t> MeasureOf(const RunRow& run, Measure measure)
{
    switch (measure) {
    case Measure::Dead: return run.dead;
    case Measure::Crushed: return run.crushed;
    case Measure::Rescued: return run.rescued;
    case Measure::EvacuationTime: return run.evacuationTime;
    case Measure::PeopleStart: return run.peopleStart;
    case Measure::Left: return run.left;
    case Measure::Rescued50: return run.rescued50;
    case Measure::Rescued90: return run.rescued90;
    case Measure::Cleared: return run.cleared;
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
            means[e] += static_cast<double>(run.exitRescues[e]);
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
    for (int g = 1; g <= study.info.generations; ++g) {
        const FigureRow& rescued = study.Figures(setting, g, Figure::Rescued);
        curve.mean.push_back(rescued.mean / people);
        curve.p5.push_back(rescued.p5 / people);
        curve.p95.push_back(rescued.p95 / people);
    }
    return curve;
}

std::vector<SweepLine> SweepLines(const Study& study, std::size_t axis, Measure measure)
{
    const auto& sweep = study.info.sweep;
    const std::size_t charted = sweep[axis].setting;
    std::map<std::vector<std::int64_t>, std::size_t> lineOf;  // the other swept values -> line
    std::vector<SweepLine> lines;
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const SettingValues& values = study.info.settings[static_cast<std::size_t>(s - 1)];
        std::vector<std::int64_t> key;
        std::string label;
        for (std::size_t a = 0; a < sweep.size(); ++a) {
            if (a == axis) {
                continue;
            }
            const std::int64_t v = SettingValue(values, sweep[a].setting);
            key.push_back(v);
            label += (label.empty() ? "" : ", ") + sweep[a].name + "=" + std::to_string(v);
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
    const SettingValues& values = study.info.settings[static_cast<std::size_t>(setting - 1)];
    std::string label;
    if (!study.info.sweep.empty()) {
        for (const SweepAxis& axis : study.info.sweep) {
            label += (label.empty() ? "" : ", ") + axis.name + "=" + std::to_string(SettingValue(values, axis.setting));
        }
        return label;
    }
    for (std::size_t k = 0; k < SettingNames.size(); ++k) {
        label += (label.empty() ? "" : ", ") + std::string(SettingNames[k]) + "=" + std::to_string(SettingValue(values, k));
    }
    return label;
}

}  // namespace flarvik::report
