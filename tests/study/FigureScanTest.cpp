// The figure observer's scan of the board with the processor's widest
// registers against the scan a cell at a time: on boards of fewer and of
// more than 64 rows, with people, walls, fire and exits on every side, every
// figure of a study is the same.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "study/FigureObserver.h"
#include "study/StudyRunner.h"
#include "study/StudyBoards.h"

namespace flarvik {
namespace {

// A cols x rows picture, frame included: exits in every side of the frame,
// a person on the frame, people, walls and a few fires scattered inside.
test::Picture ScatteredBoard(int cols, int rows, unsigned seed)
{
    std::mt19937 random(seed);
    test::Picture picture(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '.'));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            char& cell = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
                cell = '#';
                continue;
            }
            const unsigned x = random() % 100;
            cell = x < 20 ? 'P' : x < 25 ? '#' : x < 27 ? 'F' : '.';
        }
    }
    auto& top = picture.front();
    auto& bottom = picture.back();
    top[2] = top[3] = bottom[static_cast<std::size_t>(cols / 2)] = '.';
    picture[static_cast<std::size_t>(rows / 2)].front() = '.';
    picture[static_cast<std::size_t>(rows - 3)].back() = '.';
    top[static_cast<std::size_t>(cols - 3)] = 'w';
    return picture;
}

test::KeepingSink RunScanned(const test::Picture& picture, bool wide)
{
    ScanWithWideRegisters(wide);
    const auto board = test::MakeStudyBoard(picture);
    StudyRequest request;
    request.Generations = 90;
    request.Runs = 4;
    request.FirstSeed = 5;
    SweepAxis birth;
    birth.Row = FindSettingRow("birth-min");
    birth.Values = {2, 3};
    request.Sweeps = {birth};
    test::KeepingSink sink;
    StudyControl control;
    control.Threads = 2;
    EXPECT_TRUE(RunStudy(*board, PlanStudy(request), sink, control));
    ScanWithWideRegisters(true);
    return sink;
}

// Every value with its count.
std::vector<std::pair<std::int32_t, std::uint64_t>> Values(const ValueCounts& counts)
{
    std::vector<std::pair<std::int32_t, std::uint64_t>> values;
    counts.ForEach([&](std::int32_t value, std::uint64_t count) { values.emplace_back(value, count); });
    return values;
}

TEST(FigureScan, WideRegistersGiveTheFiguresOfTheCellByCellScan)
{
    for (const auto& [cols, rows] : {std::pair{30, 20}, std::pair{40, 66}, std::pair{100, 100}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        const test::Picture picture = ScatteredBoard(cols, rows, static_cast<unsigned>(cols * rows));
        const test::KeepingSink plain = RunScanned(picture, false);
        const test::KeepingSink wide = RunScanned(picture, true);
        ASSERT_EQ(wide.Rows, plain.Rows);
        ASSERT_EQ(wide.Figures.size(), plain.Figures.size());
        std::uint64_t burned = 0;
        for (const auto& [setting, figures] : plain.Figures) {
            const SettingFigures& other = wide.Figures.at(setting);
            ASSERT_EQ(other.Generations(), figures.Generations());
            for (std::int32_t g = 1; g <= figures.Generations(); ++g) {
                for (int f = 0; f < GenerationFigureCount; ++f) {
                    const auto figure = static_cast<GenerationFigure>(f);
                    EXPECT_EQ(Values(other.At(g, figure)), Values(figures.At(g, figure))) << FigureName(figure) << " " << g;
                }
            }
            const CellMaps& a = figures.Maps();
            const CellMaps& b = other.Maps();
            EXPECT_EQ(b.Occupancy, a.Occupancy);
            EXPECT_EQ(b.Deaths, a.Deaths);
            EXPECT_EQ(b.Crushings, a.Crushings);
            for (std::size_t k = 0; k < a.FireArrival.size(); ++k) {
                EXPECT_EQ(Values(b.FireArrival[k]), Values(a.FireArrival[k])) << "cell " << k;
                burned += a.FireArrival[k].Total();
            }
        }
        EXPECT_GT(burned, 0u);
        // Fire reached some exit in some run: the figure is compared too.
        bool reached = false;
        for (const RunRow& row : plain.Rows) {
            for (const std::int32_t g : row.ExitFireReached) {
                reached = reached || g > 0;
            }
        }
        EXPECT_TRUE(reached);
    }
}

}  // namespace
}  // namespace flarvik
