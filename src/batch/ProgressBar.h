#pragma once
// A one-line progress bar on a terminal, redrawn in place, optionally with
// the time left at the pace so far.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace flarvik {

class ProgressBar {
public:
    ProgressBar(std::FILE* out, std::uint64_t total, bool showTimeLeft = false)
        : out_(out), total_(total), showTimeLeft_(showTimeLeft), start_(std::chrono::steady_clock::now())
    {
    }

    // Redraws the bar when the shown figure has changed.
    void Show(std::uint64_t done);
    // Removes the bar, leaving the cursor at the start of an empty line.
    void Clear();

private:
    std::FILE* out_;
    std::uint64_t total_;
    bool showTimeLeft_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t shownPermille_ = ~std::uint64_t{0};
    std::int64_t shownSecondsLeft_ = -1;
};

// "0:42", "12:05", "3:07:09": seconds as the bar shows a time left.
void FormatTimeLeft(char* text, std::size_t size, std::int64_t seconds);

}  // namespace flarvik
