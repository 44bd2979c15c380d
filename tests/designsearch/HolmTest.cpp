// Holm's step-down adjustment on a table of cases.

#include <gtest/gtest.h>

#include "designsearch/Holm.h"

namespace flarvik::search {
namespace {

struct HolmCase {
    const char* Name;
    std::vector<double> P;
    std::vector<bool> Rejected;
    std::vector<double> Level;  // the level each is tested (its interval made) at
};

TEST(Holm, StepsDownUntilTheFirstKeptAndKeepsTheRestAtItsLevel)
{
    const HolmCase cases[] = {
        {"textbook", {0.01, 0.04, 0.03, 0.005}, {true, false, false, true}, {0.05 / 3, 0.025, 0.025, 0.0125}},
        {"all shown", {0.001, 0.01, 0.02}, {true, true, true}, {0.05 / 3, 0.025, 0.05}},
        {"none shown", {0.2, 0.5, 0.03}, {false, false, false}, {0.05 / 3, 0.05 / 3, 0.05 / 3}},
        {"one", {0.049}, {true}, {0.05}},
        {"one kept", {0.051}, {false}, {0.05}},
        // Bonferroni would keep the second (0.02 > 0.05 / 2); Holm shows it.
        {"Holm beyond Bonferroni", {0.001, 0.02}, {true, true}, {0.025, 0.05}},
        // A small p-value after the first kept one is kept too.
        // 0.02 would pass its own step's level (0.025), but the step before stopped.
        {"stops at the first kept",
         {0.001, 0.3, 0.02, 0.019},
         {true, false, false, false},
         {0.0125, 0.05 / 3, 0.05 / 3, 0.05 / 3}},
        // Equal p-values go in the order of their candidates.
        {"ties", {0.02, 0.02, 0.02}, {false, false, false}, {0.05 / 3, 0.05 / 3, 0.05 / 3}},
        {"ties shown", {0.01, 0.01, 0.01}, {true, true, true}, {0.05 / 3, 0.025, 0.05}},
        {"none", {}, {}, {}},
    };
    for (const HolmCase& c : cases) {
        const std::vector<HolmStep> steps = HolmSteps(c.P, 0.05);
        ASSERT_EQ(steps.size(), c.P.size()) << c.Name;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].Rejected, c.Rejected[i]) << c.Name << " hypothesis " << i;
            EXPECT_DOUBLE_EQ(steps[i].Level, c.Level[i]) << c.Name << " hypothesis " << i;
            EXPECT_DOUBLE_EQ(steps[i].Level, 0.05 / static_cast<double>(c.P.size() - steps[i].Step)) << c.Name;
        }
    }
}

TEST(Holm, TheTestsOwnDecisionIsAskedAtEachStep)
{
    // The decision is the caller's: here "rejected at every step but the
    // second", which stops at the second in order.
    std::vector<std::size_t> asked;
    const std::vector<HolmStep> steps =
        HolmSteps(std::vector<double>{0.3, 0.1, 0.2}, 0.05, [&](std::size_t i, std::size_t step) {
            asked.push_back(i);
            return step != 1;
        });
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(steps[1].Rejected);
    EXPECT_FALSE(steps[2].Rejected);
    EXPECT_FALSE(steps[0].Rejected);
    EXPECT_EQ(steps[0].Step, 1u);
}

}  // namespace
}  // namespace flarvik::search
