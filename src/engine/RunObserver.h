#pragma once
// An optional watcher of a run, for studies: it is told where each casualty
// happens and sees the board after every generation. A run without one pays
// a test of a null pointer per column or per casualty, nothing more.

#include <cstdint>

#include "board/Cell.h"
#include "board/Settings.h"
#include "engine/CellFigures.h"
#include "engine/movement/MovementModel.h"

namespace flarvik {

struct Totals;

// Where the casualties of a generation happen, reported by the phases as
// they decide them: (col, row) index Cells, like CellGrid.
class CasualtySink {
public:
    virtual ~CasualtySink() = default;
    virtual void PersonCrushed(int col, int row) = 0;   // during movement, where the person stood
    virtual void PersonDied(int col, int row) = 0;      // during accounting, where the person died
    virtual void PersonRescued(int col, int row) = 0;   // during accounting, the exit cell
    // Figures the accounting should gather for the generation, asked once
    // per generation before it starts; nullptr: none.
    virtual CellFigures* FiguresToGather() { return nullptr; }
};

class RunObserver : public CasualtySink {
public:
    // After the exit-distance field is computed and the movement started,
    // before the first generation: the board, the settings, the movement
    // model with its parameters and the seed the run starts from.
    virtual void RunStarted(const CellGrid& cells, const Settings& settings, const MovementSetting& movement,
                            std::uint32_t seed) = 0;
    // After the accounting of generation `generation` (from 1) and before
    // the repaint; `totals` are the four statistics as just written.
    virtual void GenerationCounted(std::int32_t generation, const Totals& totals, const CellGrid& cells,
                                   const Settings& settings) = 0;
    // The run has ended after `generations` generations (by STOP or at N).
    virtual void RunEnded(std::int32_t generations) = 0;
};

}  // namespace flarvik
