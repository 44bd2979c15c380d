/*
 * Turns the raw rows and per-generation figures of a study into the numbers that reports show:
 * means with intervals, shares, flows, curves and labels. Most of it rests on MeasureOf, which
 * settles whether a run has a value at all, so that an event that never happened is left out of a
 * mean and not counted as zero. The functions keep no state and only read their input. Settings
 * are numbered from 1 and generations too, while the vectors returned start at 0.
 */
#include "report/Outcomes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "study/SettingsCatalogue.h"

namespace flarvik::report {

// Tells the measures given as a generation, which a step time can turn into seconds, from the
// counts of people, which must not be scaled.
bool IsTime(Measure measure)
{
    return measure == Measure::EvacuationTime || measure == Measure::Rescued50 || measure == Measure::Rescued90 ||
           measure == Measure::Cleared;
}

// The zero rule applies to times only: an EvacuationTime of 0 gives no value, but 0 dead is a real
// result and is returned as 0.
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

// Keeps the order of the runs but skips those without a value, so a position in the result does
// not identify a run.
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
    // The interval covers only runs where the measure has a value. For a time, that is the mean
    // among runs in which the event happened, not among all runs.
    const std::vector<std::int64_t> whole = MeasureValues(runs, measure);
    const std::vector<double> values(whole.begin(), whole.end());
    MeanInterval interval = MeanWithConfidence95(values);
    // Every measure is a count or a generation: the interval is cut at zero.
    interval.low = std::max(interval.low, 0.0);
    return interval;
}

// Divides by all runs, including those in which nobody used the exit. Every run must hold at least
// `exits` entries in ExitRescues; this is not checked here.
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

Headline HeadlineOf(std::span<const RunRow> runs)
{
    Headline headline;
    headline.runs = static_cast<int>(runs.size());
    std::vector<double> rescued, dead, times;
    for (const RunRow& run : runs) {
        // A run that starts with nobody has no share and would divide by zero; it still counts in
        // `runs`. Of 200 people with 150 rescued, 30 dead and 10 crushed, the shares are 0.75 and
        // 0.2.
        if (run.PeopleStart > 0) {
            rescued.push_back(static_cast<double>(run.Rescued) / run.PeopleStart);
            dead.push_back(static_cast<double>(run.Dead + run.Crushed) / run.PeopleStart);
        }
        // A cut run gives no clear time. A run that was not cut but has an evacuation time of 0
        // falls into neither group, so the cut runs and the timed ones may add up to less than all
        // runs.
        if (run.Censored()) {
            ++headline.censored;
        } else if (run.EvacuationTime != 0) {
            times.push_back(run.EvacuationTime);
        }
    }
    // Cuts the interval to what is possible: a share of 0.98 ± 0.05 ends at 1, not 1.03. Times
    // pass INFINITY and so have no upper limit.
    const auto interval = [](const std::vector<double>& values, double high) {
        MeanInterval m = MeanWithConfidence95(values);
        m.low = std::max(m.low, 0.0);
        m.high = std::min(m.high, high);
        return m;
    };
    headline.rescuedShare = interval(rescued, 1);
    headline.deadShare = interval(dead, 1);
    headline.clearTime = interval(times, INFINITY);
    return headline;
}

// Finds, for each exit, the busiest stretch of `window` generations and returns its mean flow per
// generation and run. An empty result means there was nothing to measure, which differs from a
// zero for an exit nobody used.
std::vector<double> SustainedFlows(const Study& study, int setting, std::int32_t window)
{
    std::vector<double> flows;
    const std::size_t exits = study.ExitColumns.size();
    const std::int32_t generations = study.Info.Generations;
    const std::size_t runs = study.RunsOf(setting).size();
    if (study.Flows.empty() || runs == 0 || generations == 0 || window < 1) {
        return flows;
    }
    // A window longer than the study would never fill, and every exit would come out as zero.
    window = std::min(window, generations);
    flows.assign(exits, 0.0);
    for (std::size_t e = 0; e < exits; ++e) {
        // A running sum over the window as it slides along the generations.
        std::uint64_t inWindow = 0;
        std::uint64_t most = 0;
        for (std::int32_t g = 1; g <= generations; ++g) {
            inWindow += study.Flow(setting, g, e);
            // Drops the generation that has just left the window. It was added `window` steps
            // earlier, so the unsigned sum cannot fall below zero.
            if (g > window) {
                inWindow -= study.Flow(setting, g - window, e);
            }
            if (g >= window) {
                most = std::max(most, inWindow);
            }
        }
        // With flows 1, 4, 2, 5, 0 and a window of 3 the sums are 7, 11 and 7; over 2 runs the
        // result is 11 / 2 / 3, about 1.83.
        flows[e] = static_cast<double>(most) / static_cast<double>(runs) / window;
    }
    return flows;
}

std::vector<FireAtExit> FireAtExits(std::span<const RunRow> runs, std::size_t exits)
{
    std::vector<FireAtExit> fire;
    // Only the first run is checked, so all runs must have equally many entries. The empty result
    // tells callers that the arrival of fire was not recorded for these exits.
    if (runs.empty() || runs[0].ExitFireReached.size() != exits) {
        return fire;
    }
    fire.resize(exits);
    for (const RunRow& run : runs) {
        for (std::size_t e = 0; e < exits; ++e) {
            const std::int32_t g = run.ExitFireReached[e];
            if (g == 0) {
                continue;
            }
            FireAtExit& f = fire[e];
            // The first arrival is taken as it is, because `first` holds no real generation before
            // that and a default of 0 would win every comparison.
            f.first = f.runs == 0 ? g : std::min(f.first, g);
            // Holds a sum until the loop below divides it by the runs the fire reached. Arrivals
            // 40, 0 and 60 give first 40, runs 2 and mean 50.
            f.mean += g;
            ++f.runs;
        }
    }
    for (FireAtExit& f : fire) {
        f.mean = f.runs == 0 ? 0 : f.mean / f.runs;
    }
    return fire;
}

// Divides the rescued of each generation by the mean number of people at the start: 50 rescued of
// 200 give 0.25. Index 0 is generation 1, and the curve stays empty when nobody was there.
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

// Charts a measure along one swept setting, with one line for every combination of the others.
// Sweeping 3 values by 2 gives two lines of three points when the first is the axis. With a single
// sweep the key is empty, so all settings fall on one line without a label. `axis` must be a valid
// index into the sweeps.
std::vector<SweepLine> SweepLines(const Study& study, std::size_t axis, Measure measure)
{
    const auto& sweep = study.Info.Sweeps;
    const SettingRow& charted = *sweep[axis].Row;
    std::map<std::vector<double>, std::size_t> lineOf;  // the other swept values -> line
    std::vector<SweepLine> lines;
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const StudySetting& values = study.Info.Settings[static_cast<std::size_t>(s - 1)];
        std::vector<double> key;
        std::string label;
        for (std::size_t a = 0; a < sweep.size(); ++a) {
            if (a == axis) {
                continue;
            }
            const double v = sweep[a].Row->Get(values);
            key.push_back(v);
            label += (label.empty() ? "" : ", ") + std::string(SweepAxisName(sweep[a])) + "=" +
                     SettingValueText(*sweep[a].Row, v);
        }
        // emplace leaves an existing entry alone and returns it; a new one gets lines.size(), the
        // index of the line pushed just below. The lines therefore stand in the order their
        // combinations first appear, not in the map's order.
        auto [found, added] = lineOf.emplace(key, lines.size());
        if (added) {
            lines.push_back(SweepLine{label, {}});
        }
        lines[found->second].points.push_back(
            SweepPoint{charted.Get(values), MeasureInterval(study.RunsOf(s), measure)});
    }
    for (SweepLine& line : lines) {
        // Points were added in the order of the settings, which need not ascend along this axis,
        // and a line drawn through them would double back.
        std::stable_sort(line.points.begin(), line.points.end(),
                         [](const SweepPoint& a, const SweepPoint& b) { return a.value < b.value; });
    }
    return lines;
}

// Names a setting by its swept values, since those are what tell it from the others; without a
// sweep it lists every window setting. `setting` counts from 1.
std::string SettingLabel(const Study& study, int setting)
{
    const StudySetting& values = study.Info.Settings[static_cast<std::size_t>(setting - 1)];
    std::string label;
    if (!study.Info.Sweeps.empty()) {
        for (const SweepAxis& axis : study.Info.Sweeps) {
            label += (label.empty() ? "" : ", ") + SweepAxisName(axis) + "=" +
                     SettingValueText(*axis.Row, axis.Row->Get(values));
        }
        return label;
    }
    for (const SettingRow& row : WindowSettingRows()) {
        label += (label.empty() ? "" : ", ") + std::string(row.Column) + "=" + SettingValueText(row, row.Get(values));
    }
    return label;
}

}  // namespace flarvik::report
