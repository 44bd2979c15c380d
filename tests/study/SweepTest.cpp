// Sweep lists read from the command line, good and bad, and the settings
// they expand to.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "study/Sweep.h"

namespace flarvik {
namespace {

// A test name from the sweep text: letters and digits kept, the rest '_'.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    // The copy into a std::string gives the loop a range that ends with the text, since a char
    // pointer has no end of its own. Case must therefore have a Text member that converts to
    // std::string.
    for (const char c : std::string(info.param.Text)) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    // The index keeps names unique, as googletest requires: burns=3,5 and burns=3.5 would both
    // become burns_3_5. The first good sweep is named burns_3_5_7_0.
    return name + "_" + std::to_string(info.index);
}

struct GoodSweep {
    const char* Text;
    const char* Name;  // the --sweep name
    // In sweep order with repeats kept. A double holds even 2147483647 exactly, so one type serves
    // whole and decimal settings.
    std::vector<double> Values;
};

class GoodSweeps : public ::testing::TestWithParam<GoodSweep> {};

TEST_P(GoodSweeps, GiveTheirValues)
{
    const SweepAxis axis = ParseSweep(GetParam().Text);
    // The axis must point at the same row that a lookup by name finds.
    EXPECT_EQ(axis.Row, FindSettingRow(GetParam().Name));
    // Vector equality checks count, order and exact doubles with no tolerance, so a value one
    // rounding error away from its literal fails.
    EXPECT_EQ(axis.Values, GetParam().Values);
}

// TO is included only when a step lands on it: 0:100:25 ends at 100, but 10:20:7 stops at 17
// because 24 is past 20. Equal ends give one value, and the repeated 1 in 1,1 is not merged.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodSweeps,
    ::testing::Values(GoodSweep{"burns=3,5,7", "burns", {3, 5, 7}},
                      GoodSweep{"exit-seek=0:100:25", "exit-seek", {0, 25, 50, 75, 100}},
                      GoodSweep{"exit-seek=10:20:7", "exit-seek", {10, 17}},
                      GoodSweep{"group=0,1", "group", {0, 1}},
                      GoodSweep{"lonely=2", "lonely", {2}},
                      GoodSweep{"crowd=4:4:1", "crowd", {4}},
                      GoodSweep{"birth-min=1,1", "birth-min", {1, 1}},
                      GoodSweep{"birth-max=2147483647", "birth-max", {2147483647}},
                      // A model's parameter: decimal numbers, FROM:TO:STEP rounded to twelve digits.
                      GoodSweep{"friction=0.1,0.5", "friction", {0.1, 0.5}},
                      GoodSweep{"cell-size=0.3:0.6:0.1", "cell-size", {0.3, 0.4, 0.5, 0.6}},
                      GoodSweep{"speed-mean=2", "speed-mean", {2}}),
    CaseName<GoodSweep>);

struct BadSweep {
    const char* Text;
    // The complete text of the exception, not a fragment.
    const char* Message;
};

class BadSweeps : public ::testing::TestWithParam<BadSweep> {};

TEST_P(BadSweeps, AreRefusedWithOneLine)
{
    try {
        ParseSweep(GetParam().Text);
        // Reached only when nothing was thrown. Any exception other than SweepError passes the
        // catch below and googletest reports it as a failure.
        FAIL() << "accepted " << GetParam().Text;
    } catch (const SweepError& e) {
        // Wrapping one side in std::string makes this compare characters; two char pointers would
        // be compared by address.
        EXPECT_EQ(std::string(e.what()), GetParam().Message);
    }
}

// Several rows sit just past a limit: 2147483648 is one above the largest 32-bit signed integer,
// 101 one above the exit-seek maximum. An empty item is refused and quoted as '', whether it is
// the whole list or lies between two commas. A zero step is refused, as it would never get from
// FROM to TO.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSweeps,
    ::testing::Values(
        BadSweep{"burns", "bad sweep 'burns': expected NAME=LIST"},
        BadSweep{"speed=1,2", "bad sweep 'speed=1,2': NAME is one of exit-seek, burns, group, lonely, crowd, "
                              "birth-min, birth-max"},
        BadSweep{"exit_seek=1", "bad sweep 'exit_seek=1': NAME is one of exit-seek, burns, group, lonely, "
                                "crowd, birth-min, birth-max"},
        BadSweep{"burns=", "bad value '' in sweep 'burns=': burns takes a whole number from 1 up"},
        BadSweep{"burns=3,,5", "bad value '' in sweep 'burns=3,,5': burns takes a whole number from 1 up"},
        BadSweep{"burns=0", "bad value '0' in sweep 'burns=0': burns takes a whole number from 1 up"},
        BadSweep{"burns=-1", "bad value '-1' in sweep 'burns=-1': burns takes a whole number from 1 up"},
        BadSweep{"burns=2147483648",
                 "bad value '2147483648' in sweep 'burns=2147483648': burns takes a whole number from 1 up"},
        BadSweep{"exit-seek=101",
                 "bad value '101' in sweep 'exit-seek=101': exit-seek takes a whole number from 0 to 100"},
        BadSweep{"group=2", "bad value '2' in sweep 'group=2': group takes a whole number from 0 to 1"},
        BadSweep{"burns= 3", "bad value ' 3' in sweep 'burns= 3': burns takes a whole number from 1 up"},
        BadSweep{"burns=3.5", "bad value '3.5' in sweep 'burns=3.5': burns takes a whole number from 1 up"},
        BadSweep{"burns=1:5", "bad sweep 'burns=1:5': expected FROM:TO:STEP"},
        BadSweep{"burns=1:5:1:2", "bad sweep 'burns=1:5:1:2': expected FROM:TO:STEP"},
        BadSweep{"burns=5:1:1", "bad sweep 'burns=5:1:1': FROM is greater than TO"},
        BadSweep{"burns=1:5:0", "bad step '0' in sweep 'burns=1:5:0': expected a whole number from 1 up"},
        BadSweep{"burns=1:100000:1", "bad sweep 'burns=1:100000:1': more than 10000 values"},
        BadSweep{"friction=0.96", "bad value '0.96' in sweep 'friction=0.96': friction takes a number from 0 to 0.95"},
        BadSweep{"friction=0.1:0.5:0", "bad step '0' in sweep 'friction=0.1:0.5:0': expected a number above 0"},
        BadSweep{"door-flow=1", "bad sweep 'door-flow=1': NAME is one of exit-seek, burns, group, lonely, crowd, "
                                "birth-min, birth-max"},
        BadSweep{"step-time=1", "bad sweep 'step-time=1': NAME is one of exit-seek, burns, group, lonely, crowd, "
                                "birth-min, birth-max"}),
    CaseName<BadSweep>);

TEST(ExpandSweeps, NoSweepIsTheBaseSetting)
{
    const StudySetting base{};
    // With no axes there is exactly one combination, the base itself, so the result is one element
    // and not an empty list.
    EXPECT_EQ(ExpandSweeps(base, {}), std::vector<StudySetting>{base});
}

// The order is that of nested loops with the first sweep outermost. With two values each, the
// index is 4 x burns + 2 x group + crowd, counting positions in each list: index 5 is burns 5,
// group 0, crowd 3.
TEST(ExpandSweeps, FirstSweepVariesSlowest)
{
    const std::vector<StudySetting> settings =
        ExpandSweeps(StudySetting{}, {ParseSweep("burns=3,5"), ParseSweep("group=0,1"), ParseSweep("crowd=2:3:1")});
    ASSERT_EQ(settings.size(), 8u);
    std::vector<std::vector<std::int32_t>> seen;
    for (const StudySetting& s : settings) {
        // ExitSeek is not swept here; its constant 50 shows that other settings keep the value of
        // the base.
        seen.push_back({s.Burns, s.Group ? 1 : 0, s.Crowd, s.ExitSeek});
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::int32_t>>{{3, 0, 2, 50},
                                                            {3, 0, 3, 50},
                                                            {3, 1, 2, 50},
                                                            {3, 1, 3, 50},
                                                            {5, 0, 2, 50},
                                                            {5, 0, 3, 50},
                                                            {5, 1, 2, 50},
                                                            {5, 1, 3, 50}}));
}

TEST(ExpandSweeps, AModelsParameterIsSweptAsAnyOtherSetting)
{
    const std::vector<StudySetting> settings =
        ExpandSweeps(StudySetting{}, {ParseSweep("friction=0.1,0.5"), ParseSweep("burns=3,5")});
    // An assertion that ends the test, because the lines below index into the vector.
    ASSERT_EQ(settings.size(), 4u);
    // The last sweep moves fastest, so index 1 still has the first friction with the second burns,
    // and index 2 starts the second friction.
    EXPECT_EQ(settings[1].Movement.Extended.Friction, 0.1);
    EXPECT_EQ(settings[1].Burns, 5);
    EXPECT_EQ(settings[2].Movement.Extended.Friction, 0.5);
    EXPECT_EQ(settings[2].Burns, 3);
    EXPECT_EQ(SweepText(ParseSweep("friction=0.1:0.3:0.1")), "friction=0.1:0.3:0.1");
    SweepAxis untyped = ParseSweep("friction=0.1:0.3:0.1");
    // With the typed list gone, the text has to be built from the values. In plain double
    // arithmetic 0.1 + 0.2 is 0.30000000000000004, yet the last one must read 0.3.
    untyped.List.clear();
    EXPECT_EQ(SweepText(untyped), "friction=0.1,0.2,0.3");
}

TEST(ExpandSweeps, RefusesASettingSweptTwiceAndTooManySettings)
{
    // Each list is valid alone; it is naming burns in two axes that is refused.
    EXPECT_THROW(ExpandSweeps(StudySetting{}, {ParseSweep("burns=1"), ParseSweep("burns=2")}), SweepError);
    // Both lists are far below the 10000 values allowed in one sweep, but together they make 1000
    // x 101 = 101000 settings.
    EXPECT_THROW(ExpandSweeps(StudySetting{}, {ParseSweep("burns=1:1000:1"), ParseSweep("crowd=1:101:1")}),
                 SweepError);
}

}  // namespace
}  // namespace flarvik
