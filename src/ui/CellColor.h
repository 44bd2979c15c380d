#pragma once
// The colour a board cell is drawn in: fire and people hide the wall of their
// cell, a person in fire always shows the burning colour, and only a solid
// wall shows the wall colour (a hidden corner looks like floor, as do exits).

#include "board/Cell.h"
#include "board/Settings.h"

inline flarvik::TColor CellColor(const flarvik::Cell& cell, const flarvik::Settings& colors)
{
    if (cell.Fire != 0 && cell.Person != 0)
        return colors.BurningPersonColor;
    if (cell.Fire != 0)
        return colors.FireColor;
    if (cell.Person != 0)
        return colors.PersonColor;
    if (cell.Wall == flarvik::WallSolid)
        return colors.WallColor;
    return colors.FloorColor;
}
