/*
 * Turns a count of finished runs into a bar line that overwrites itself, skipping the redraw while
 * the permille and the seconds left are unchanged.
 */
#include "batch/ProgressBar.h"

#include <string>

namespace flarvik {

namespace {
constexpr int BarWidth = 40;
}

// 11229 seconds give 3:07:09: 11229 / 3600 is 3, 187 % 60 is 7 and 11229 % 60 is 9.
void FormatTimeLeft(char* text, std::size_t size, std::int64_t seconds)
{
    const long long h = seconds / 3600;
    const long long m = seconds / 60 % 60;
    const long long s = seconds % 60;
    if (h > 0) {
        std::snprintf(text, size, "%lld:%02lld:%02lld", h, m, s);
    } else {
        std::snprintf(text, size, "%lld:%02lld", m, s);
    }
}

void ProgressBar::Show(std::uint64_t done)
{
    if (total_ == 0) {
        return;
    }
    // Rounded down: 1 of 3 runs gives 333, shown as 33.3% with 333 * 40 / 1000 = 13 marks.
    const std::uint64_t permille = done * 1000 / total_;
    std::int64_t secondsLeft = -1;
    if (showTimeLeft_ && done > 0) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // With 25 of 100 runs done in 10 seconds, 10 * 75 / 25 leaves 30. done must not exceed
        // total_, or the unsigned subtraction wraps.
        secondsLeft = static_cast<std::int64_t>(elapsed * static_cast<double>(total_ - done) / static_cast<double>(done) + 0.5);
    }
    if (permille == shownPermille_ && secondsLeft == shownSecondsLeft_) {
        return;
    }
    shownPermille_ = permille;
    shownSecondsLeft_ = secondsLeft;
    const int filled = static_cast<int>(permille * BarWidth / 1000);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(BarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %5.1f%% %llu/%llu runs", bar.c_str(), static_cast<double>(permille) / 10.0,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
    if (showTimeLeft_) {
        char left[32] = "--:--";
        if (secondsLeft >= 0) {
            FormatTimeLeft(left, sizeof left, secondsLeft);
        }
        // The escape erases to the end of the line, since the time gets shorter, as from 10:00 to
        // 9:59.
        std::fprintf(out_, ", %s left\033[K", left);
    }
    std::fflush(out_);
}

void ProgressBar::Clear()
{
    // All bits set means no bar was drawn yet, so nothing is erased.
    if (shownPermille_ != ~std::uint64_t{0}) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
    }
}

}  // namespace flarvik
