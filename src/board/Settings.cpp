/*
 * Overwrites every field of a Settings with fixed starting values.
 */
#include "board/Settings.h"

namespace flarvik {

void SetDefaultSettings(Settings& s)
{
    // Together these limits keep a fire burning with 1 to 3 burning neighbours and let a cell
    // catch fire with 3 or 4.
    s.FireLonelyBelow = 1;
    s.FireCrowdAbove = 3;
    s.FireBirthMin = 3;
    s.FireBirthMax = 4;
    s.SpanCols = DefaultSpan;
    s.SpanRows = DefaultSpan;
    s.BurnsToDeath = 5;
    s.ExitSeekPercent = 50;
    s.FireColor = 0x0000FF;           // red
    s.PersonColor = 0xFF0000;         // blue
    s.BurningPersonColor = 0x00FFFF;  // yellow
    s.WallColor = 0x808080;           // grey
    s.FloorColor = 0xFFFFFF;          // white
    s.GroupEffect = false;
}

}  // namespace flarvik
