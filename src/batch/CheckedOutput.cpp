/*
 * Gathers text and number rows in one 64 KB buffer and passes it to the descriptor when it fills
 * or Flush is called. Text and Row flush by themselves when space runs out, so either can throw
 * OutputFailure.
 */
#include "batch/CheckedOutput.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <algorithm>

#include <unistd.h>

namespace flarvik {

void CheckedOutput::Text(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == buffer_.size()) {
            Flush();
        }
        const std::size_t piece = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), piece);
        used_ += piece;
        text.remove_prefix(piece);
    }
}

void CheckedOutput::Row(std::initializer_list<std::int64_t> values)
{
    // Room for a separator and the longest 64-bit number.
    constexpr std::size_t Widest = 21;
    bool first = true;
    for (const std::int64_t v : values) {
        // -9223372036854775808 takes 20 characters and the comma one, so to_chars cannot run out
        // of room and its error code needs no test.
        if (buffer_.size() - used_ < Widest) {
            Flush();
        }
        if (!first) {
            buffer_[used_++] = ',';
        }
        first = false;
        used_ = static_cast<std::size_t>(std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), v).ptr -
                                         buffer_.data());
    }
    // The last number may have filled the buffer exactly.
    if (used_ == buffer_.size()) {
        Flush();
    }
    buffer_[used_++] = '\n';
}

void CheckedOutput::Flush()
{
    std::size_t written = 0;
    while (written < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + written, used_ - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Dropped, so that a later Flush does not send the part already written twice.
            used_ = 0;
            throw OutputFailure();
        }
        written += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

}  // namespace flarvik
