/*
 * Draws a hall as text, reads it with the program's own board parser, plans a study from the
 * shape's sweeps and passes invented runs to the study folder writer. The same text later serves
 * to count the people and to tell walls from open cells in the maps, so board and figures agree.
 * For each setting one SettingFigures gathers the generations and exit flows of all runs, then
 * gets its cell maps. The writer hears of each run, then of the finished setting, and is closed
 * after the last one. Seeds depend only on the shape, the run and the setting, so a repeat with
 * the same standard library gives the same figures.
 */
#include "report/support/SyntheticStudy.h"

#include <algorithm>
#include <memory>
#include <random>

#include "files/BoardFile.h"
#include "study/StudyFolderWriter.h"
#include "study/SettingsCatalogue.h"

namespace flarvik::testing {

namespace {

// The board: frame walls with an exit of three cells in the top side and one
// cell in the right side, a wall across the middle with a gap, people on
// every third interior cell and a fire in the lower left corner.
std::string HallText(int cols, int rows, bool closed)
{
    // For 12 x 8 cells, counted from 0, the top exit covers columns 5 to 7 and the right exit row
    // 2. The middle wall fills columns 1 to 7 of row 4 and leaves a gap at 8 to 10, and the fire
    // is in column 1 of row 6.
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const bool frame = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            char ch = '0';
            if (frame) {
                const bool topExit = r == 0 && c >= cols / 2 - 1 && c <= cols / 2 + 1;
                const bool rightExit = c == cols - 1 && r == rows / 3;
                ch = (topExit || rightExit) && !closed ? '0' : '1';
            } else if (r == rows / 2 && c < cols * 2 / 3) {
                ch = '1';
            } else if (r == rows - 2 && c == 1) {
                // Fire is tested before people. With 7 rows the corner cell 1,5 also meets (1 + 5)
                // % 3 == 0 and would otherwise hold a person.
                ch = '2';
            } else if ((c + r) % 3 == 0 && !closed) {
                ch = '3';
            }
            text += ch;
        }
        // The line end is two characters, so cell c,r of this text is at r * (cols + 2) + c.
        // WriteSyntheticStudy relies on that stride in two places.
        text += "\r\n";
    }
    return text;
}

}  // namespace

void WriteSyntheticStudy(const std::string& dir, const SyntheticStudy& shape)
{
    const std::string text = HallText(shape.cols, shape.rows, shape.closed);
    BoardText parsed;
    ParseBoardText(text, "synthetic board", parsed);
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    ApplyBoardText(parsed, board->Cells, board->NextCells, board->Settings);

    StudyRequest request;
    request.Generations = shape.generations;
    request.Runs = static_cast<std::uint32_t>(shape.runs);
    request.FirstSeed = shape.firstSeed;
    // Taken after the board is applied, so the base holds what the defaults and the board together
    // left in Settings.
    request.Base = FromSettings(board->Settings);
    std::vector<std::string> command = {"flarvik-batch", "plans/hall.txt", "-g", std::to_string(shape.generations),
                                        "-r", std::to_string(shape.runs), "-s", std::to_string(shape.firstSeed)};
    for (const SyntheticSweep& axis : shape.sweep) {
        SweepAxis sweep;
        sweep.Row = FindSettingRow(axis.name);
        std::string list;
        for (const std::int64_t v : axis.values) {
            sweep.Values.push_back(static_cast<double>(v));
            // The comma goes before every value but the first, so 20 and 80 give "20,80".
            list.append(list.empty() ? "" : ",").append(std::to_string(v));
        }
        // The axis name has to be read here, before the next line moves the sweep away.
        command.insert(command.end(), {"--sweep", SweepAxisName(sweep) + "=" + list});
        request.Sweeps.push_back(std::move(sweep));
    }
    const StudyPlan plan = PlanStudy(request);
    StudyFolderWriter writer(dir, *board, plan, {"flarvik-batch", "1.0.0", command});

    // Counts the people in the drawn text, 18 on the default board. A closed hall has none, which
    // the thresholds below allow for.
    std::int32_t people = 0;
    for (int r = 1; r < shape.rows - 1; ++r) {
        for (int c = 1; c < shape.cols - 1; ++c) {
            people += text[static_cast<std::size_t>(r * (shape.cols + 2) + c)] == '3' ? 1 : 0;
        }
    }
    const int G = shape.generations;
    for (std::size_t s = 0; s < plan.Settings.size(); ++s) {
        const StudySetting& setting = plan.Settings[s];
        // Higher exit seeking and more burns to death empty the board faster and kill fewer.
        const double speed = 0.04 + 0.002 * static_cast<double>(setting.ExitSeek) + 0.01 * static_cast<double>(s % 4);
        // One burn to death gives 0.25 and five give 0.05; the floor of 1 avoids a division by
        // zero.
        const double danger = 0.25 / static_cast<double>(std::max(setting.Burns, 1));
        SettingFigures figures(shape.cols, shape.rows, G);
        for (int run = 1; run <= shape.runs; ++run) {
            // Starting from seed 7, run 1 of the first setting uses 7 + 7919 = 7926 and run 1 of
            // the second 7927, so their curves differ. This is not the seed written to the row,
            // which comes from the plan.
            std::mt19937 random(shape.firstSeed + static_cast<std::uint32_t>(run) * 7919u + static_cast<std::uint32_t>(s));
            std::int64_t left = people, dead = 0, crushed = 0, rescued = 0, top = 0, right = 0;
            std::int64_t topPeak = 0, rightPeak = 0;
            RunRow row;
            row.Setting = static_cast<int>(s + 1);
            row.Run = static_cast<std::uint32_t>(run);
            row.Seed = plan.Seed(row.Run);
            row.PeopleStart = people;
            for (int g = 1; g <= G; ++g) {
                // People leave, burn or are crushed each with their own chance.
                const std::int64_t out = std::binomial_distribution<std::int64_t>(left, speed)(random);
                const std::int64_t burnt = std::binomial_distribution<std::int64_t>(left - out, danger * 0.1)(random);
                const std::int64_t crush = std::binomial_distribution<std::int64_t>(left - out - burnt, 0.003)(random);
                const std::int64_t viaTop = std::binomial_distribution<std::int64_t>(out, 0.7)(random);
                top += viaTop;
                right += out - viaTop;
                topPeak = std::max(topPeak, viaTop);
                rightPeak = std::max(rightPeak, out - viaTop);
                // Exit 0 is the top one and exit 1 the right one, in the order of ExitRescues
                // below. A closed hall has no exits to book a flow on.
                if (!shape.closed) {
                    figures.AddExitFlow(g, 0, static_cast<std::uint64_t>(viaTop));
                    figures.AddExitFlow(g, 1, static_cast<std::uint64_t>(out - viaTop));
                }
                dead += burnt;
                crushed += crush;
                rescued += out;
                left = people - rescued - dead - crushed;
                // Overwritten at each rescue, so the last one stays; the three below keep the
                // first generation that meets them, and 0 means never reached.
                if (out > 0) row.EvacuationTime = g;
                if (row.Rescued50 == 0 && people > 0 && 2 * rescued >= people) row.Rescued50 = g;
                // Whole numbers avoid rounding: of 18 people 17 are needed, since 170 >= 162 but
                // 160 is not.
                if (row.Rescued90 == 0 && people > 0 && 10 * rescued >= 9 * people) row.Rescued90 = g;
                if (row.Cleared == 0 && left == 0) row.Cleared = g;
                const auto n = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
                // The first four are totals up to this generation, not changes, and add up to
                // `people`. The last is capped by `left`, so no more people are counted in it than
                // remain.
                figures.AddGeneration(g, {n(left), n(dead), n(crushed), n(rescued), 1 + g * (1 + (run % 3)),
                                          n(std::min<std::int64_t>(left, g / 4))});
            }
            figures.CountRun();
            row.Dead = static_cast<std::int32_t>(dead);
            row.Crushed = static_cast<std::int32_t>(crushed);
            row.Rescued = static_cast<std::int32_t>(rescued);
            row.Left = static_cast<std::int32_t>(left);
            if (!shape.closed) {
                row.ExitRescues = {static_cast<std::int32_t>(top), static_cast<std::int32_t>(right)};
                row.ExitPeakFlow = {static_cast<std::int32_t>(topPeak), static_cast<std::int32_t>(rightPeak)};
                row.ExitFireReached = {0, 0};  // the fire stays in its corner
            }
            writer.RunDone(row);
        }
        // The maps are filled once for a setting, not once a run, which is why occupancy and fire
        // arrival are multiplied by the number of runs.
        CellMaps& maps = figures.Maps();
        for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.cols; ++c) {
                const char ch = text[static_cast<std::size_t>(r * (shape.cols + 2) + c)];
                const bool open = ch != '1' && r > 0 && c > 0 && r < shape.rows - 1 && c < shape.cols - 1;
                // The fire's own cell gives 6 and each step right or up takes one off, down to 0
                // from six steps away.
                const int nearFire = std::max(0, 6 - (c - 1) - (shape.rows - 2 - r));
                const std::size_t k = maps.Index(c, r);
                maps.Deaths[k] = open ? static_cast<std::uint64_t>(nearFire) * (s % 3 + 1) : 0;
                maps.Crushings[k] = open && (c * 7 + r * 3) % 11 == 0 ? 1 + s % 2 : 0;
                // Upper rows are busier: with 30 generations and 5 runs, row 1 of 8 gets 5 * (1 +
                // 13) = 70 and row 6 gets 5 * (1 + 3) = 20.
                maps.Occupancy[k] =
                    open ? static_cast<std::uint64_t>(shape.runs * (1 + (G * (shape.rows - r)) / (2 * shape.rows))) : 0;
                // The fire reaches the cells near its corner, the nearer the sooner.
                if (open && nearFire > 0 && G > 0) {
                    // The fire's own cell is reached in generation 7 - 6 = 1 and the farthest in
                    // 6, one later in every second setting. The cap keeps a short study's arrivals
                    // within its generations.
                    maps.FireArrival[k].Add(std::min(G, 7 - nearFire + static_cast<int>(s % 2)),
                                            static_cast<std::uint64_t>(shape.runs));
                }
            }
        }
        writer.SettingDone(static_cast<int>(s + 1), figures);
    }
    writer.Finish();
}

}  // namespace flarvik::testing
