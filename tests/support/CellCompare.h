#pragma once
// Cells compared and printed field by field in test checks.

#include <ostream>

#include "board/Cell.h"

namespace flarvik {

inline bool operator==(const Cell& a, const Cell& b)
{
    return a.Fire == b.Fire && a.Person == b.Person && a.Wall == b.Wall;
}

inline void PrintTo(const Cell& c, std::ostream* os)
{
    *os << "{Fire " << int(c.Fire) << ", Person " << int(c.Person) << ", Wall " << int(c.Wall) << "}";
}

}  // namespace flarvik
