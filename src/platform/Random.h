#pragma once
// The program's pseudo-random source: the classic linear congruential rule
//   s := s * 22695477 + 1 (mod 2^32), value (s >> 16) & 0x7FFF.
// Each simulation owns its own instance, so independent runs never share it.

#include <cstdint>

namespace flarvik {

class RandomSource {
public:
    static constexpr int MaxValue = 0x7FFF;

    void Seed(std::uint32_t state) { state_ = state; }
    std::uint32_t State() const { return state_; }

    // Next value, 0..32767.
    int Next()
    {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_ = 0;
};

}  // namespace flarvik
