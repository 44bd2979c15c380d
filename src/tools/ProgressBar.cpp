/*
 * Draws the share of finished runs over the same terminal line, skipping calls that would not
 * change the permille figure.
 */
#include "tools/ProgressBar.h"

#include <string>

namespace flarvik {

namespace {
constexpr int BarWidth = 40;
}

void ProgressBar::Show(std::uint64_t done)
{
    if (total_ == 0) {
        return;
    }
    // 333 of 2000 gives 166, shown as 16.6% with 6 of 40 cells filled. A done above total_ would
    // make the count of dots negative.
    const std::uint64_t permille = done * 1000 / total_;
    if (permille == shownPermille_) {
        return;
    }
    shownPermille_ = permille;
    const int filled = static_cast<int>(permille * BarWidth / 1000);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(BarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %5.1f%% %llu/%llu runs", bar.c_str(), static_cast<double>(permille) / 10.0,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
    std::fflush(out_);
}

void ProgressBar::Clear()
{
    // All bits set means nothing was drawn yet; 0 is a real figure.
    if (shownPermille_ != ~std::uint64_t{0}) {
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
    }
}

}  // namespace flarvik
