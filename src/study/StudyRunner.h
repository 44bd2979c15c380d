#pragma once
// A study: many runs of one board over a list of settings, each run exactly
// a START with its own seed and the statistics starting at 0, on any number
// of threads. The runs' rows and the settings' figures are handed to a sink
// in order as they are complete, so memory depends on the board and the
// generations, never on the number of runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "board/Cell.h"
#include "board/Settings.h"
#include "study/SettingsCatalogue.h"
#include "study/RunRow.h"
#include "study/SettingFigures.h"
#include "study/Sweep.h"

namespace flarvik {

// The board every run starts from, with the spans and colours in
// `Settings` (its seven study settings are replaced by each setting's).
// Large: keep it on the heap.
struct StudyBoard {
    flarvik::Settings Settings{};
    CellGrid Cells{};
    CellGrid NextCells{};
    // How its people move in a run of its own (a study's request says so
    // for its runs).
    MovementSetting Movement{};
};

// Part `index` (from 1) of `count` equal parts of a study, by study run.
struct Shard {
    std::uint32_t Index = 1;
    std::uint32_t Count = 1;

    bool operator==(const Shard&) const = default;
};

// What to run.
struct StudyRequest {
    std::int32_t Generations = 50;
    std::uint32_t Runs = 1;  // per setting
    std::uint32_t FirstSeed = 0;
    StudySetting Base{};
    std::vector<SweepAxis> Sweeps;  // none: the base setting alone
    std::optional<flarvik::Shard> Shard;    // none: the whole study
    // The physical scale, none for none: metres per cell and seconds per
    // generation. Recorded only; the runs do not depend on it.
    std::optional<double> CellSize;
    std::optional<double> StepTime;
    MovementSetting Movement{};             // the same for every setting
};

// Study runs numbered from 0 over the whole study, setting after setting:
// [first, end).
struct RunRange {
    std::uint64_t First = 0;
    std::uint64_t End = 0;

    std::uint64_t Size() const { return End - First; }
    bool operator==(const RunRange&) const = default;
};

// The runs of shard K/N of a study of `total` runs:
// floor((K-1) * total / N) to floor(K * total / N).
RunRange ShardRange(std::uint64_t total, const Shard& shard);

// What to run, with its settings expanded and the runs of its part worked out.
struct StudyPlan {
    StudyRequest Request;
    std::vector<StudySetting> Settings;  // setting k (from 1) is settings[k - 1]
    std::uint64_t TotalRuns = 0;         // settings x runs, of the whole study
    RunRange Range;                      // the runs of this part

    // The seed of run `run` (from 1) of any setting.
    std::uint32_t Seed(std::uint32_t run) const { return static_cast<std::uint32_t>(Request.FirstSeed + (run - 1)); }
};

// Throws SweepError for bad sweeps, std::invalid_argument for a shard
// outside 1..Count or a count of 0.
StudyPlan PlanStudy(const StudyRequest& request);

// Receives a study's results on the thread that runs the study.
class StudySink {
public:
    virtual ~StudySink() = default;
    // Every run of the plan's range, in study-run order.
    virtual void RunDone(const RunRow& row) = 0;
    // After the last run of setting `setting` (from 1) in the range: its
    // figures over those runs. Settings come in order; a setting without
    // runs in the range does not come.
    virtual void SettingDone(int setting, const SettingFigures& figures) = 0;
};

struct StudyControl {
    unsigned Threads = 1;
    // Now and then, on the calling thread: runs done and runs of the range.
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    // Set from any thread to end the study soon.
    const std::atomic<bool>* Cancel = nullptr;
    // Writing a folder: whether one that holds files already may be
    // replaced (it stays as it was until the new study is complete).
    bool Replace = false;
};

// Runs the plan's range. Returns false when cancelled: what the sink has
// received by then is a complete prefix, rows and settings alike. The
// results do not depend on the number of threads.
bool RunStudy(const StudyBoard& board, const StudyPlan& plan, StudySink& sink, const StudyControl& control = {});

}  // namespace flarvik
