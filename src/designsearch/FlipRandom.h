#pragma once
// The random source of the search's statistics: xoshiro256** seeded through
// SplitMix64 from a key, so that every interval is drawn from numbers of
// its own, whichever thread computes it and in whatever order.

#include <cstdint>
#include <initializer_list>

namespace flarvik::search {

inline std::uint64_t SplitMix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One key of several numbers (what is compared, in which round, ...).
inline std::uint64_t MixKey(std::initializer_list<std::uint64_t> parts)
{
    std::uint64_t state = 0x6a09e667f3bcc909ULL;
    std::uint64_t key = 0;
    for (const std::uint64_t part : parts) {
        state ^= part;
        key = SplitMix64(state);
        state = key;
    }
    return key;
}

class FlipRandom {
public:
    explicit FlipRandom(std::uint64_t key)
    {
        for (std::uint64_t& word : s_) {
            word = SplitMix64(key);
        }
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace flarvik::search
