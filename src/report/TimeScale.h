#pragma once
// How the report, the comparison and the window's study show a time: in
// seconds where the study has a step time (every study of the extended
// model has one), in generations otherwise. The study files keep their
// generations; only what is shown changes.

#include <cstdint>
#include <optional>
#include <string>

#include "study/StudyRecord.h"

namespace flarvik::report {

class TimeScale {
public:
    explicit TimeScale(std::optional<double> stepTime) : step_(stepTime) {}
    explicit TimeScale(const Study& study) : step_(study.Info.StepTime) {}

    bool Seconds() const { return step_.has_value(); }
    // Seconds per generation; 1 without a scale.
    double Factor() const { return step_ ? *step_ : 1.0; }
    // A time of `generations` in the unit shown.
    double Of(double generations) const { return generations * Factor(); }
    // "s" or "pokolenia", as a column's unit in brackets.
    std::string Unit() const { return step_ ? "s" : "pokolenia"; }
    // The time with a decimal comma: `decimals` places.
    std::string Text(double generations, int decimals) const;

private:
    std::optional<double> step_;
};

// The window of the largest sustained flow through an exit: the whole
// generations nearest to 10 s with a step time (at least one), else 10
// generations; never more than the study's generations.
std::int32_t FlowWindow(const Study& study);
// "10 s" or "10 pokoleń": the window as the page names it.
std::string FlowWindowText(const Study& study);

}  // namespace flarvik::report
