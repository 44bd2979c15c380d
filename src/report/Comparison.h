#pragma once
// What the report says when a study compares variants (boards, settings or
// both): the headline figures of every variant and, against a reference
// variant, the difference run by run on the same seeds with its 95 %
// interval, and verdicts in words that never say more than the interval.

#include <optional>
#include <string>
#include <vector>

#include "report/Outcomes.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

// One board with one setting of a study: its runs are the setting's.
struct Variant {
    std::string name;   // short: the board's label, "1", or "label/1"
    std::string board;  // the board's label ("" for a study of one board)
    const Study* study = nullptr;
    int setting = 1;  // from 1

    std::span<const RunRow> Runs() const { return study->RunsOf(setting); }
};

// Every board's settings in order; names as short as the study allows.
// `boards` pairs each board's label with its study.
std::vector<Variant> VariantsOf(const std::vector<std::pair<std::string, const Study*>>& boards);

// The outcomes compared run by run.
enum class Outcome { Deaths, Dead, Crushed, Rescued, ClearTime };
inline constexpr Outcome ComparedOutcomes[] = {Outcome::Deaths, Outcome::Rescued, Outcome::Crushed, Outcome::ClearTime};

// The difference variant minus reference over the seeds both ran, with its
// 95 % interval (Student's t on the differences). For the clear time only
// the seeds where neither run was cut off and both rescued somebody count;
// `left` counts the seeds left out.
struct PairedDifference {
    MeanInterval difference;
    int pairs = 0;
    int left = 0;
    // The interval is away from 0 (and there are two pairs at least).
    bool Distinguishable() const { return difference.count > 1 && (difference.low > 0 || difference.high < 0); }
};
std::optional<double> OutcomeOf(const RunRow& run, Outcome outcome);
PairedDifference PairedDifferenceOf(const Variant& variant, const Variant& reference, Outcome outcome);

// The verdict of one outcome in Polish, as
// "dwa-wyjscia: o 9,3 mniej zmarłych (95 %: 8,8-9,8), różnica istotna"; a
// time is in seconds when `stepTime` is set.
std::string VerdictSentence(const Variant& variant, const PairedDifference& paired, Outcome outcome,
                            std::optional<double> stepTime);

// "zmarli (w pożarze i zmiażdżeni)" and such, for the tables.
std::string OutcomeTitle(Outcome outcome);

}  // namespace flarvik::report
