// The figure observer's scan of the board in each vector form this
// processor runs (AVX-512, AVX2, the plain one) against a watcher that
// counts a cell at a time: on boards of fewer and of more than 64 rows,
// with people, walls, fire and exits on every side, every figure of a study
// is the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/RunController.h"
#include "engine/Simulation.h"
#include "platform/VectorLevel.h"
#include "study/FigureObserver.h"
#include "study/HeadlessRun.h"
#include "study/StudyRunner.h"
#include "study/StudyBoards.h"

namespace flarvik {
namespace {

// A cols x rows picture, frame included: exits in every side of the frame,
// a person on the frame, people, walls and a few fires scattered inside.
test::Picture ScatteredBoard(int cols, int rows, unsigned seed)
{
    // The standard fixes the numbers mt19937 gives for a seed, so the remainder below draws the
    // same board with any library; a std distribution would not promise that.
    std::mt19937 random(seed);
    test::Picture picture(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '.'));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            char& cell = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Frame cells draw no random number; only the inside uses up the sequence.
            if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
                cell = '#';
                continue;
            }
            const unsigned x = random() % 100;
            // Of 100 values, 0-19 give a person, 20-24 a wall, 25-26 a fire and the other 73
            // floor.
            cell = x < 20 ? 'P' : x < 25 ? '#' : x < 27 ? 'F' : '.';
        }
    }
    auto& top = picture.front();
    auto& bottom = picture.back();
    // The openings are cut after the loop, which would otherwise wall them up again. For 30 x 20
    // they are top 2 and 3, bottom 15, left row 10 and right row 17.
    top[2] = top[3] = bottom[static_cast<std::size_t>(cols / 2)] = '.';
    picture[static_cast<std::size_t>(rows / 2)].front() = '.';
    picture[static_cast<std::size_t>(rows - 3)].back() = '.';
    top[static_cast<std::size_t>(cols - 3)] = 'w';
    return picture;
}

// The study and the cell-by-cell watcher both take these, and the watcher's flat lists are cut
// into runs by them.
constexpr std::int32_t Generations = 90;
constexpr std::uint32_t Runs = 4;
constexpr std::uint32_t FirstSeed = 5;

// Two swept values make two settings. RunScanned and WatchCellByCell both plan from this request,
// so they run the same settings with the same seeds.
StudyRequest ScannedRequest()
{
    StudyRequest request;
    request.Generations = Generations;
    request.Runs = Runs;
    request.FirstSeed = FirstSeed;
    SweepAxis birth;
    birth.Row = FindSettingRow("birth-min");
    birth.Values = {2, 3};
    request.Sweeps = {birth};
    return request;
}

test::KeepingSink RunScanned(const test::Picture& picture, VectorLevel level)
{
    // The level is state outside the study, so it is set before RunStudy and put back after.
    // EXPECT_TRUE lets a failed study go on to the line that restores it.
    const VectorLevel before = UsedVectorLevel();
    UseVectorLevel(level);
    const auto board = test::MakeStudyBoard(picture);
    test::KeepingSink sink;
    StudyControl control;
    control.Threads = 2;
    EXPECT_TRUE(RunStudy(*board, PlanStudy(ScannedRequest()), sink, control));
    UseVectorLevel(before);
    return sink;
}

// The scan's figures counted a cell at a time after every generation.
class CellByCell final : public RunObserver {
public:
    // Cells() reads cols_ and rows_ while the vectors are being built, so those two must stay
    // declared before the vectors.
    CellByCell(int cols, int rows) : cols_(cols), rows_(rows), occupancy_(Cells(), 0), arrival_(Cells(), 0) {}

    void RunStarted(const CellGrid&, const Settings&, const MovementSetting&, std::uint32_t) override
    {
        // Arrival belongs to one run and starts again here; occupancy is left alone because it
        // adds up over the runs of the setting.
        std::fill(arrival_.begin(), arrival_.end(), 0);
    }
    void GenerationCounted(std::int32_t generation, const Totals&, const CellGrid& cells, const Settings&) override
    {
        std::int32_t burning = 0;
        std::int32_t inFire = 0;
        // Indices start at 1 and the frame is skipped: with 30 columns and 20 rows, i goes 2 to 29
        // and j 2 to 19.
        for (int i = 2; i < cols_; ++i) {
            for (int j = 2; j < rows_; ++j) {
                const std::size_t k = Index(i, j);
                const bool burns = cells[i][j].Fire != 0;
                const bool stands = cells[i][j].Person != 0;
                burning += burns ? 1 : 0;
                inFire += burns && stands ? 1 : 0;
                occupancy_[k] += stands ? 1 : 0;
                // 0 stands for "not reached yet", so the first burning generation is kept and a
                // cell that burns on, or again, does not change it.
                if (burns && arrival_[k] == 0) {
                    arrival_[k] = generation;
                }
            }
        }
        Burning.push_back(burning);
        InFire.push_back(inFire);
    }
    void RunEnded(std::int32_t) override
    {
        for (std::size_t k = 0; k < arrival_.size(); ++k) {
            // A cell the fire never reached adds nothing, so it has no entry in Arrivals, and the
            // total of an entry is the number of runs in which the cell burned.
            if (arrival_[k] != 0) {
                Arrivals[k].Add(arrival_[k]);
            }
        }
    }
    // Deaths and crushings are not counted here; the test compares those maps only between the
    // vector forms.
    void PersonCrushed(int, int) override {}
    void PersonDied(int, int) override {}
    void PersonRescued(int, int) override {}

    // The maps' index of Cells[i][j].
    std::size_t Index(int i, int j) const
    {
        // Column after column: with 20 rows, Cells[2][2] is at 1 * 20 + 1 = 21. The layout must
        // match that of CellMaps, since the test compares the vectors index by index.
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(j - 1);
    }
    std::size_t Cells() const { return static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_); }

    std::vector<std::int32_t> Burning;  // generation after generation, run after run
    std::vector<std::int32_t> InFire;
    std::map<std::size_t, ValueCounts> Arrivals;
    const std::vector<std::uint64_t>& Occupancy() const { return occupancy_; }

private:
    int cols_;
    int rows_;
    std::vector<std::uint64_t> occupancy_;
    std::vector<std::int32_t> arrival_;
};

// The setting's runs of the study watched a cell at a time.
CellByCell WatchCellByCell(const test::Picture& picture, int setting)
{
    const auto board = test::MakeStudyBoard(picture);
    const StudyPlan plan = PlanStudy(ScannedRequest());
    CellByCell watcher(board->Settings.SpanCols - 2, board->Settings.SpanRows - 2);
    // One simulation and one watcher serve all runs in turn, so the watcher's lists hold run 1
    // first, then run 2 and so on.
    auto sim = std::make_unique<Simulation>();
    for (std::uint32_t run = 1; run <= Runs; ++run) {
        // Settings are numbered from 1 but stored from 0, hence the subtraction.
        RunHeadless(*sim, *board, ToSettings(plan.Settings[static_cast<std::size_t>(setting - 1)], board->Settings),
                    plan.Seed(run), Generations, &watcher);
    }
    return watcher;
}

// Every value with its count.
std::vector<std::pair<std::int32_t, std::uint64_t>> Values(const ValueCounts& counts)
{
    std::vector<std::pair<std::int32_t, std::uint64_t>> values;
    counts.ForEach([&](std::int32_t value, std::uint64_t count) { values.emplace_back(value, count); });
    return values;
}

TEST(FigureScan, EveryVectorFormGivesTheFiguresCountedCellByCell)
{
    std::vector<VectorLevel> levels{VectorLevel::Scalar};
    for (const VectorLevel level : {VectorLevel::Avx2, VectorLevel::Avx512}) {
        // The comparison relies on the enum's values growing with the level; forms above the
        // processor's own are left out.
        if (static_cast<int>(level) <= static_cast<int>(ProcessorVectorLevel())) {
            levels.push_back(level);
        }
    }
    // 20 rows stay below 64, 66 go just past it and 100 well past it.
    for (const auto& [cols, rows] : {std::pair{30, 20}, std::pair{40, 66}, std::pair{100, 100}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        const test::Picture picture = ScatteredBoard(cols, rows, static_cast<unsigned>(cols * rows));
        // The plain form is first in the list and is the reference; the loop below also runs it a
        // second time against itself.
        const test::KeepingSink first = RunScanned(picture, levels.front());
        // The forms against each other, figure for figure and row for row.
        for (const VectorLevel level : levels) {
            SCOPED_TRACE(VectorLevelName(level));
            const test::KeepingSink other = RunScanned(picture, level);
            // A mismatch here ends the test before the lookups by setting and generation that rely
            // on equal shapes.
            ASSERT_EQ(other.Rows, first.Rows);
            ASSERT_EQ(other.Figures.size(), first.Figures.size());
            for (const auto& [setting, figures] : first.Figures) {
                const SettingFigures& b = other.Figures.at(setting);
                ASSERT_EQ(b.Generations(), figures.Generations());
                for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
                    for (int f = 0; f < GenerationFigureCount; ++f) {
                        const auto figure = static_cast<GenerationFigure>(f);
                        EXPECT_EQ(Values(b.At(g, figure)), Values(figures.At(g, figure)))
                            << FigureName(figure) << " " << g;
                    }
                }
                EXPECT_EQ(b.Maps().Deaths, figures.Maps().Deaths);
                EXPECT_EQ(b.Maps().Crushings, figures.Maps().Crushings);
            }
        }
        // The figures of the scan against those counted cell by cell.
        std::uint64_t burned = 0;
        for (const auto& [setting, figures] : first.Figures) {
            SCOPED_TRACE("setting " + std::to_string(setting));
            const CellByCell watched = WatchCellByCell(picture, setting);
            std::vector<std::int32_t> burning;
            std::vector<std::int32_t> inFire;
            // Counts are spread out again into single values: 5 seen three times and 7 once become
            // 5, 5, 5, 7. This matches the sorted lists below only if ForEach goes up through the
            // values.
            for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
                for (const auto& [value, count] : Values(figures.At(g, GenerationFigure::Burning))) {
                    burning.insert(burning.end(), count, value);
                }
                for (const auto& [value, count] : Values(figures.At(g, GenerationFigure::InFire))) {
                    inFire.insert(inFire.end(), count, value);
                }
            }
            // Every generation's values, as counted, in any order of the runs.
            auto sortedByGeneration = [](std::vector<std::int32_t> values) {
                std::vector<std::int32_t> sorted;
                for (std::int32_t g = 0; g < Generations; ++g) {
                    std::vector<std::int32_t> one;
                    for (std::uint32_t run = 0; run < Runs; ++run) {
                        // The watcher's values lie run after run, so those of the first generation
                        // are at 0, 90, 180 and 270.
                        one.push_back(values[run * Generations + static_cast<std::uint32_t>(g)]);
                    }
                    std::sort(one.begin(), one.end());
                    sorted.insert(sorted.end(), one.begin(), one.end());
                }
                return sorted;
            };
            EXPECT_EQ(burning, sortedByGeneration(watched.Burning));
            EXPECT_EQ(inFire, sortedByGeneration(watched.InFire));
            // The watcher leaves frame cells at 0, so this also checks that the scan does not
            // count the person standing on the frame.
            EXPECT_EQ(figures.Maps().Occupancy, watched.Occupancy());
            const CellMaps& maps = figures.Maps();
            for (std::size_t k = 0; k < maps.FireArrival.size(); ++k) {
                const auto at = watched.Arrivals.find(k);
                // A cell missing from Arrivals must have an empty count in the scan's map too.
                const ValueCounts none;
                EXPECT_EQ(Values(maps.FireArrival[k]), Values(at != watched.Arrivals.end() ? at->second : none))
                    << "cell " << k;
                burned += maps.FireArrival[k].Total();
            }
        }
        // Without any fire the arrival maps would agree by being empty, and the comparison would
        // prove nothing.
        EXPECT_GT(burned, 0u);
        // Fire reached some exit in some run: the figure is compared too.
        bool reached = false;
        for (const RunRow& row : first.Rows) {
            for (const std::int32_t g : row.ExitFireReached) {
                reached = reached || g > 0;
            }
        }
        EXPECT_TRUE(reached);
    }
}

}  // namespace
}  // namespace flarvik
