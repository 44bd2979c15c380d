#pragma once
// The window's last run, kept from the window's start whether any addition
// is used or not, so that the replay, the film and a chart window opened
// after the run know it: the board, the settings and the statistics it
// started from, the generations asked for, and the board and statistics it
// ended with; the seed, the movement model and the generations run are the
// run controller's. The window's run host tells it when a run begins and
// ends, so a run has no observer for it and pays a copy of the board at its
// start and at its end, nothing per generation.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/RunController.h"
#include "engine/movement/MovementModel.h"

namespace flarvik {

class LastRun {
public:
    // The window's fields as the run reads and writes them.
    struct Fields {
        QString Generations;
        Totals Statistics;
    };

    LastRun(const RunController& run, const CellGrid& cells, const CellGrid& nextCells, const Settings& settings);

    // From the window's run host: the run has taken its count and is about
    // to seed its source (the board is still as START found it), and it has
    // ended (also when it never began).
    void Begins(const Fields& fields);
    void Ends(const Fields& fields);

    bool Known() const { return known_; }  // a run has begun
    // 1 for the window's first run, 2 for the next, ...: which run it is.
    std::uint64_t Number() const { return number_; }
    bool Running() const { return known_ && running_; }
    bool Ended() const { return known_ && !running_; }

    const CellGrid& StartCells() const { return *startCells_; }
    const CellGrid& StartNextCells() const { return *startNext_; }
    const Settings& StartSettings() const { return startSettings_; }
    const MovementSetting& Movement() const { return run_.RunMovement(); }
    std::uint32_t Seed() const { return run_.Seed(); }
    // "ilość pokoleń" as the run read it, and the statistics fields then
    // (the people are counted anew by the first generation).
    const QString& Planned() const { return planned_; }
    const Totals& AtStart() const { return atStart_; }
    // The generations run so far; those of the whole run once it ended.
    std::int32_t Generations() const { return run_.LastGeneration(); }
    // At its end: the board and the statistics fields.
    const CellGrid& EndCells() const { return *endCells_; }
    const Totals& AtEnd() const { return atEnd_; }
    // Somebody already burned stood on the board at START (a board file keeps no burns).
    bool BurnedAtStart() const { return burnedAtStart_; }

    // Seconds per generation of its movement model; none without a scale.
    std::optional<double> StepTime() const;

private:
    const RunController& run_;
    const CellGrid& cells_;
    const CellGrid& nextCells_;
    const Settings& settings_;
    bool known_ = false;
    bool running_ = false;
    std::uint64_t number_ = 0;
    bool burnedAtStart_ = false;
    std::unique_ptr<CellGrid> startCells_;
    std::unique_ptr<CellGrid> startNext_;
    std::unique_ptr<CellGrid> endCells_;
    Settings startSettings_{};
    QString planned_;
    Totals atStart_{};
    Totals atEnd_{};
};

// Seconds per generation of `movement`; none for a model without a scale.
std::optional<double> StepTimeOf(const MovementSetting& movement);

// Somebody burned (a person with burns) stands within the spans of `cells`.
bool SomebodyBurned(const CellGrid& cells, const Settings& settings);

}  // namespace flarvik
