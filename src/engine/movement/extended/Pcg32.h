#pragma once
// The extended movement's own random source: PCG32 (O'Neill's permuted
// congruential generator, XSH RR output on a 64-bit LCG state). The classic
// movement keeps its own 15-bit source untouched.

#include <cstdint>

namespace flarvik {

class Pcg32 {
public:
    void Seed(std::uint64_t seed, std::uint64_t stream = 0x5851f42d4c957f2dULL)
    {
        state_ = 0;
        increment_ = (stream << 1u) | 1u;
        Next();
        state_ += seed;
        Next();
    }

    std::uint32_t Next()
    {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment_;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // 0 <= value < n, by the multiply-shift mapping (bias below n / 2^32).
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t{Next()} * n) >> 32u); }

    // Uniform in [0, 1).
    double Unit() { return Next() * (1.0 / 4294967296.0); }

    bool operator==(const Pcg32&) const = default;

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

}  // namespace flarvik
