#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Random.h"

namespace flarvik {
namespace {

// Values worked out independently from s := s * 22695477 + 1 (mod 2^32),
// value (s >> 16) & 0x7FFF. The second draw from seed 1 has bit 31 set in
// its state (2156045615), so it also checks that the top bit is masked off.
TEST(RandomSource, FollowsTheLinearCongruentialRule)
{
    struct Draw {
        std::uint32_t state;
        int value;
    };
    struct Case {
        std::uint32_t seed;
        Draw draws[3];
    };
    const Case cases[] = {
        {1u, {{22695478u, 346}, {2156045615u, 130}, {2867233980u, 10982}}},
        {12345u, {{1002789326u, 15301}, {3785644967u, 24996}, {2863258516u, 10921}}},
        {0u, {{1u, 0}, {22695478u, 346}, {2156045615u, 130}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSource r;
        r.Seed(c.seed);
        EXPECT_EQ(r.State(), c.seed);
        for (const Draw& d : c.draws) {
            EXPECT_EQ(r.Next(), d.value);
            EXPECT_EQ(r.State(), d.state);
        }
    }
}

}  // namespace
}  // namespace flarvik
