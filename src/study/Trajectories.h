#pragma once
// Where each person stands in every frame of a run, for the movement models
// whose people keep an identity (MovementModel::TracksPersons), and the plain
// text that pedestrian-analysis tools read: "# framerate: F", a
// "# PersID Frame X Y Z" header and a line per person and frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/RunObserver.h"
#include "engine/movement/ChosenMovement.h"

namespace flarvik {

// A person in a frame: frame 0 is the board at the start, frame g the board
// after generation g; (Col, Row) count the board file's cells from its
// top-left corner, frame included.
struct TrajectoryPoint {
    std::int32_t Id = 0;
    std::int32_t Frame = 0;
    std::int32_t Col = 0;
    std::int32_t Row = 0;

    bool operator==(const TrajectoryPoint&) const = default;
};

// Watches a run of `movement`'s current model and keeps every person's cell
// in every frame; passes everything on to `inner` (when given), so that it
// can ride along with another observer. A model that keeps no identities
// leaves the points empty.
class TrajectoryObserver final : public RunObserver, private PersonVisitor {
public:
    explicit TrajectoryObserver(ChosenMovement& movement, RunObserver* inner = nullptr);

    void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                    std::uint32_t seed) override;
    void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                           const Settings& settings) override;
    void RunEnded(std::int32_t generations) override;
    void PersonCrushed(int col, int row) override;
    void PersonDied(int col, int row) override;
    void PersonRescued(int col, int row) override;

    const std::vector<TrajectoryPoint>& Points() const { return points_; }

private:
    void Person(std::int32_t id, int col, int row) override;
    void Record(std::int32_t frame, const CellGrid& cells);

    ChosenMovement& movement_;
    RunObserver* inner_;
    std::int32_t frame_ = 0;
    std::vector<TrajectoryPoint> points_;
};

// The metres of a cell's centre along one axis: (cell + 0.5) x cell size.
double CellCentre(std::int32_t cell, double cellSize);

// The trajectory file of a run: header lines naming `about` (what was run),
// the frame rate 1 / stepTime and the coordinates, then a line
// "id<TAB>frame<TAB>x<TAB>y<TAB>0" per point, in metres.
std::string TrajectoryText(const std::vector<TrajectoryPoint>& points, double cellSize, double stepTime,
                           const std::string& about);

}  // namespace flarvik
