#pragma once
// A one-line progress bar on a terminal, redrawn in place.

#include <cstdint>
#include <cstdio>

namespace flarvik {

class ProgressBar {
public:
    ProgressBar(std::FILE* out, std::uint64_t total) : out_(out), total_(total) {}

    // Redraws the bar when the shown figure has changed.
    void Show(std::uint64_t done);
    // Removes the bar, leaving the cursor at the start of an empty line.
    void Clear();

private:
    std::FILE* out_;
    std::uint64_t total_;
    std::uint64_t shownPermille_ = ~std::uint64_t{0};
};

}  // namespace flarvik
