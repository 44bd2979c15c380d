/*
 * Collects the cells of tracked people frame by frame and writes them as tab-separated text in
 * metres. Every callback reaches the inner observer first; RunStarted then empties the points and
 * records frame 0, and GenerationCounted appends the frame of its generation. Record lets the
 * movement model call Person back for the people it visits, so the points keep the order of those
 * calls.
 */
#include "study/Trajectories.h"

#include "platform/RealText.h"

#include <charconv>

namespace flarvik {

// Neither object is owned: the movement, and the inner observer if there is one, must outlive this
// observer.
TrajectoryObserver::TrajectoryObserver(ChosenMovement& movement, RunObserver* inner)
    : movement_(movement), inner_(inner)
{
}

void TrajectoryObserver::RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                                    std::uint32_t seed)
{
    if (inner_ != nullptr)
        inner_->RunStarted(cells, settings, movement, seed);
    // The observer can serve several runs in turn, but Points() holds the latest one only.
    points_.clear();
    Record(0, cells);
}

void TrajectoryObserver::GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                                           const Settings& settings)
{
    if (inner_ != nullptr)
        inner_->GenerationCounted(generation, totals, cells, settings);
    Record(generation, cells);
}

void TrajectoryObserver::RunEnded(std::int32_t generations)
{
    if (inner_ != nullptr)
        inner_->RunEnded(generations);
}

void TrajectoryObserver::PersonCrushed(int col, int row)
{
    if (inner_ != nullptr)
        inner_->PersonCrushed(col, row);
}

void TrajectoryObserver::PersonDied(int col, int row)
{
    if (inner_ != nullptr)
        inner_->PersonDied(col, row);
}

void TrajectoryObserver::PersonRescued(int col, int row)
{
    if (inner_ != nullptr)
        inner_->PersonRescued(col, row);
}

void TrajectoryObserver::Record(std::int32_t frame, const CellGrid& cells)
{
    // The visit passes no frame number to Person, so it has to be in frame_ before the visit
    // starts.
    frame_ = frame;
    movement_.Current().VisitPersons(cells, *this);
}

void TrajectoryObserver::Person(std::int32_t id, int col, int row)
{
    // Cells[1][1] is the board file's top-left corner.
    points_.push_back({id, frame_, col - 1, row - 1});
}

double CellCentre(std::int32_t cell, double cellSize)
{
    // Cell 3 with a cell size of 0.4 m has its centre at 3.5 x 0.4 = 1.4 m.
    return (cell + 0.5) * cellSize;
}

namespace {

void AppendReal(std::string& out, double value)
{
    out += GeneralRealText(value, 6);
}

void AppendInteger(std::string& out, std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion fits.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace

std::string TrajectoryText(const std::vector<TrajectoryPoint>& points, double cellSize, double stepTime,
                           const std::string& about)
{
    std::string out = "# description: " + about + "\n# framerate: ";
    AppendReal(out, 1.0 / stepTime);
    out += "\n# X = (column + 0.5) x cell size, Y = (row + 0.5) x cell size, in metres from the board's top-left "
           "corner (frame included), Y growing downwards; cell size ";
    AppendReal(out, cellSize);
    out += " m; Z = 0\n# frame 0: the board at the start; frame g: after generation g (";
    AppendReal(out, stepTime);
    out += " s each); a person rescued or dead has no further lines\n# PersID\tFrame\tX\tY\tZ\n";
    // 24 bytes a line is an estimate that spares reallocations; the string still grows if lines
    // are longer.
    out.reserve(out.size() + points.size() * 24);
    for (const TrajectoryPoint& p : points) {
        AppendInteger(out, p.Id);
        out += '\t';
        AppendInteger(out, p.Frame);
        out += '\t';
        AppendReal(out, CellCentre(p.Col, cellSize));
        out += '\t';
        AppendReal(out, CellCentre(p.Row, cellSize));
        out += "\t0\n";
    }
    return out;
}

}  // namespace flarvik
