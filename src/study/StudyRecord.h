#pragma once
// A study folder as it is read back (docs/study-folder.md): what study.json
// says about the study, the board it ran on, one row per run, the
// per-generation figures of every setting and the per-cell maps. The types
// are the writer's own: a run is the RunRow the writer wrote, a setting the
// StudySetting it ran.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/movement/MovementModel.h"
#include "files/BoardFile.h"
#include "study/Exits.h"
#include "study/RunRow.h"
#include "study/SettingFigures.h"
#include "study/StudyFiles.h"
#include "study/Sweep.h"

namespace flarvik {

struct StudyInfo {
    int Format = 1;  // as study.json's "format" says; 1 without the key
    std::string Program;
    std::string Version;
    std::vector<std::string> Command;
    std::string BoardFile;
    int Cols = 0;
    int Rows = 0;
    std::string Checksum;
    std::int32_t Generations = 0;  // may be 0: then no generation ran
    std::uint32_t Runs = 0;        // per setting
    std::uint32_t FirstSeed = 0;
    std::vector<SweepAxis> Sweeps;
    std::vector<StudySetting> Settings;  // setting k (from 1) is Settings[k - 1]
    bool ExitsListed = false;            // study.json has "exits" (older folders may not)
    std::vector<Exit> Exits;
    std::string Model = DefaultMovementModel().Name;  // the movement model, as study.json names it
    // Metres per cell and seconds per generation; none without a scale.
    std::optional<double> CellSize;
    std::optional<double> StepTime;
};

// One row of generations.csv: a figure of a setting after a generation.
struct FigureSummary {
    double Mean = 0;
    double Sd = 0;
    double Min = 0;
    double Max = 0;
    double P5 = 0;
    double P95 = 0;
};

// One row of maps.csv: sums over the runs of a setting.
struct MapCell {
    std::int64_t Deaths = 0;
    std::int64_t Crushings = 0;
    std::int64_t Occupancy = 0;
    std::int64_t FireRuns = 0;     // runs in which fire burned on the cell (format 2)
    std::int32_t FireArrival = 0;  // the median run's first generation of fire there, 0 never
};

struct Study {
    StudyInfo Info;
    BoardText Board;
    std::vector<std::string> ExitColumns;  // runs.csv's exit_ columns, in order
    std::vector<RunRow> Runs;              // setting by setting, run by run
    std::vector<FigureSummary> Figures;    // see FigureOf()
    std::vector<MapCell> Maps;             // see Map()
    std::vector<std::uint64_t> Flows;      // see Flow(); empty in format 1

    int SettingCount() const { return static_cast<int>(Info.Settings.size()); }
    // The runs of setting s (from 1).
    std::span<const RunRow> RunsOf(int s) const;
    // Figure f of setting s (from 1) after generation g (from 1).
    const FigureSummary& FigureOf(int s, std::int32_t g, GenerationFigure f) const;
    // The map cell (col, row) of setting s (from 1), in visible coordinates.
    const MapCell& Map(int s, int col, int row) const;
    // The rescues through exit e (from 0) in generation g (from 1) over the
    // runs of setting s (from 1); 0 in a folder of format 1.
    std::uint64_t Flow(int s, std::int32_t g, std::size_t e) const
    {
        return Flows.empty() ? 0 : Flows[FlowIndex(s, g, e)];
    }
    std::size_t FlowIndex(int s, std::int32_t g, std::size_t e) const
    {
        return (static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(Info.Generations) +
                static_cast<std::size_t>(g - 1)) *
                   ExitColumns.size() +
               e;
    }
};

}  // namespace flarvik
