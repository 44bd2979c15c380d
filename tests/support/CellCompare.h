#pragma once
// Cells printed field by field in test checks (Cell compares itself).

#include <ostream>

#include "board/Cell.h"

namespace flarvik {

inline void PrintTo(const Cell& c, std::ostream* os)
{
    *os << "{Fire " << int(c.Fire) << ", Person " << int(c.Person) << ", Wall " << int(c.Wall) << "}";
}

}  // namespace flarvik
