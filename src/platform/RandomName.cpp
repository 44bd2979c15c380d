/*
 * Makes a suffix of 16 lowercase hex digits from 64 bits of system entropy, or from process id,
 * clock and a call counter when the system gives none, and recognises texts of that form.
 */
#include "platform/RandomName.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include <sys/random.h>
#include <unistd.h>

namespace flarvik {

std::string RandomHexSuffix()
{
    unsigned char bits[8] = {};
    if (::getentropy(bits, sizeof bits) != 0) {
        static std::atomic<unsigned> counter{0};
        const auto mixed =
            static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull ^
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<unsigned long long>(++counter) << 48);
        for (std::size_t k = 0; k < sizeof bits; ++k) {
            bits[k] = static_cast<unsigned char>(mixed >> (8 * k));
        }
    }
    char hex[2 * sizeof bits + 1];
    for (std::size_t k = 0; k < sizeof bits; ++k) {
        // Each pair also writes a terminating zero that the next pair overwrites; the last one
        // fills the array's 17th byte.
        std::snprintf(hex + 2 * k, 3, "%02x", bits[k]);
    }
    return hex;
}

bool IsRandomHexSuffix(const std::string& text)
{
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace flarvik
