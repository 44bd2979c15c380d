/*
 * Pins the settings struct in three states: value-initialised, filled by SetDefaultSettings, and
 * as laid out in memory. The first test expects zeros before any default is applied. The second
 * dirties two members beforehand, so a function that assigned just the nonzero defaults would
 * fail. The third compares neighbouring offsets, so swapping two members breaks it even when their
 * values stay right.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "board/Settings.h"

namespace flarvik {
namespace {

TEST(Settings, ZeroUntilDefaultsAreSet)
{
    const Settings s{};
    EXPECT_EQ(s.FireLonelyBelow, 0);
    EXPECT_EQ(s.SpanCols, 0);
    EXPECT_EQ(s.BurnsToDeath, 0);
    EXPECT_EQ(s.FloorColor, 0u);
    EXPECT_FALSE(s.GroupEffect);
}

TEST(Settings, Defaults)
{
    Settings s{};
    s.GroupEffect = true;  // a default must also clear what was set
    s.ExitSeekPercent = 99;
    SetDefaultSettings(s);
    EXPECT_EQ(s.FireLonelyBelow, 1);
    EXPECT_EQ(s.FireCrowdAbove, 3);
    EXPECT_EQ(s.FireBirthMin, 3);
    EXPECT_EQ(s.FireBirthMax, 4);
    // Drawn in EditingBoards.h shows two columns and two rows fewer than the spans, so 52 means a
    // drawn board of 50 by 50.
    EXPECT_EQ(s.SpanCols, 52);
    EXPECT_EQ(s.SpanRows, 52);
    EXPECT_EQ(s.BurnsToDeath, 5);
    EXPECT_EQ(s.ExitSeekPercent, 50);
    EXPECT_EQ(s.FireColor, 0x0000FFu);
    EXPECT_EQ(s.PersonColor, 0xFF0000u);
    EXPECT_EQ(s.BurningPersonColor, 0x00FFFFu);
    EXPECT_EQ(s.WallColor, 0x808080u);
    EXPECT_EQ(s.FloorColor, 0xFFFFFFu);
    EXPECT_FALSE(s.GroupEffect);
}

TEST(Settings, MembersKeepTheirOrder)
{
    const std::size_t offsets[] = {
        offsetof(Settings, FireLonelyBelow), offsetof(Settings, FireCrowdAbove),
        offsetof(Settings, FireBirthMin),    offsetof(Settings, FireBirthMax),
        offsetof(Settings, SpanCols),        offsetof(Settings, SpanRows),
        offsetof(Settings, BurnsToDeath),    offsetof(Settings, ExitSeekPercent),
        offsetof(Settings, FireColor),       offsetof(Settings, PersonColor),
        offsetof(Settings, BurningPersonColor), offsetof(Settings, WallColor),
        offsetof(Settings, FloorColor),      offsetof(Settings, GroupEffect),
    };
    // Starts at 1 because each member is compared with the one before it.
    for (std::size_t k = 1; k < std::size(offsets); ++k) {
        EXPECT_LT(offsets[k - 1], offsets[k]) << "member " << k;
    }
}

}  // namespace
}  // namespace flarvik
