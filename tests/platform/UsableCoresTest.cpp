#include <gtest/gtest.h>

#include <sched.h>

#include "platform/UsableCores.h"

namespace flarvik {
namespace {

// The count follows the affinity mask, not the machine: one CPU allowed,
// one thread.
TEST(UsableCores, FollowsTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&all)));

    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned restricted = UsableCores();
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(restricted, 1U);
}

}  // namespace
}  // namespace flarvik
