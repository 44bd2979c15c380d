#pragma once
// The fire soup the batch benchmarks and bench/golly-soup.sh run on: an
// open square of 96 x 96 cells, 30 % of them burning, nobody on the board,
// inside a closed frame (98 x 98 visible cells). The cells come from the
// Park-Miller generator from a fixed seed, cell by cell along the rows, so
// that the script can make the same soup with awk and hand it to bgolly.

#include <cstdint>
#include <string>

namespace flarvik::bench {

inline constexpr int SoupSize = 96;
inline constexpr std::uint32_t SoupSeed = 20261222;

inline std::string SoupBoardText()
{
    const int visible = SoupSize + 2;
    std::uint64_t state = SoupSeed;
    std::string text;
    for (int row = 0; row < visible; ++row) {
        for (int col = 0; col < visible; ++col) {
            if (row == 0 || col == 0 || row == visible - 1 || col == visible - 1) {
                text += '1';
                continue;
            }
            state = state * 16807 % 2147483647;
            text += state % 100 < 30 ? '2' : '0';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace flarvik::bench
