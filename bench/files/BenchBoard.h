#pragma once
// A full 100 x 100 board file: an outer wall with exits, inner walls, fire
// blocks and people on about a third of the floor.

#include <string>

namespace flarvik::bench {

inline std::string LargeBoardText()
{
    constexpr int Size = 100;
    std::string text;
    unsigned state = 12345;
    for (int row = 0; row < Size; ++row) {
        for (int col = 0; col < Size; ++col) {
            state = state * 1103515245u + 12345u;
            const unsigned pick = (state >> 16) % 100;
            const bool frame = row == 0 || col == 0 || row == Size - 1 || col == Size - 1;
            if (frame) {
                text += (col % 25 == 12 || row % 25 == 12) ? '0' : '1';
            } else if ((row % 20 == 10 && col % 20 < 15) || (col % 30 == 15 && row % 30 < 20)) {
                text += '1';
            } else if (row % 33 >= 16 && row % 33 <= 17 && col % 33 >= 16 && col % 33 <= 17) {
                text += pick < 35 ? '4' : '2';
            } else {
                text += pick < 33 ? '3' : '0';
            }
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace flarvik::bench
