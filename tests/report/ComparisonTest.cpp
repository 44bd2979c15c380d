// The comparison's numbers and words: differences paired by seed, runs cut
// off left out of the time, and verdicts that never say more than the
// interval.

#include <gtest/gtest.h>

#include <cmath>

#include "report/Comparison.h"

namespace flarvik::report {
namespace {

// A study of one board with one setting per entry of `dead`, a run per
// value, seeds 1, 2, ...; every run ends with nobody left at generation 10 + k.
Study Deaths(const std::vector<std::vector<int>>& dead)
{
    Study study;
    study.Info.Runs = static_cast<std::uint32_t>(dead.front().size());
    for (std::size_t s = 0; s < dead.size(); ++s) {
        study.Info.Settings.emplace_back();
        for (std::size_t k = 0; k < dead[s].size(); ++k) {
            RunRow row;
            row.Setting = static_cast<int>(s + 1);
            row.Run = static_cast<std::uint32_t>(k + 1);
            row.Seed = static_cast<std::uint32_t>(k + 1);
            row.PeopleStart = 20;
            row.Dead = dead[s][k];
            row.Rescued = 20 - dead[s][k];
            row.EvacuationTime = 10 + static_cast<int>(k);
            study.Runs.push_back(row);
        }
    }
    return study;
}

TEST(Comparison, DifferencesArePairedBySeed)
{
    // Setting 2 has 1, 2, 3 and 2 more deaths than setting 1 on the same seeds.
    const Study study = Deaths({{5, 1, 7, 3}, {6, 3, 10, 5}});
    const std::vector<Variant> variants = VariantsOf({{std::string(), &study}});
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[1].name, "2");
    const PairedDifference d = PairedDifferenceOf(variants[1], variants[0], Outcome::Deaths);
    EXPECT_EQ(d.pairs, 4);
    EXPECT_DOUBLE_EQ(d.difference.mean, 2.0);
    // sd of 1, 2, 3, 2 is sqrt(2/3); t(3) = 3.182.
    EXPECT_NEAR(d.difference.high - 2.0, 3.182 * std::sqrt(2.0 / 3.0) / 2.0, 1e-12);
    EXPECT_TRUE(d.Distinguishable());
    EXPECT_EQ(VerdictSentence(variants[1], d, Outcome::Deaths, std::nullopt),
              "2: o 2,0 więcej zmarłych (95 %: 0,7-3,3), różnica istotna");
    EXPECT_EQ(VerdictSentence(variants[0], PairedDifferenceOf(variants[0], variants[1], Outcome::Rescued),
                              Outcome::Rescued, std::nullopt),
              "1: o 2,0 więcej uratowanych (95 %: 0,7-3,3), różnica istotna");
}

TEST(Comparison, VerdictsFollowTheInterval)
{
    const struct {
        std::vector<std::vector<int>> dead;
        Outcome outcome;
        std::optional<double> step;
        const char* verdict;
    } cases[] = {
        {{{5, 1, 7, 3}, {4, 3, 6, 2}},
         Outcome::Deaths,
         std::nullopt,
         "2: o 0,2 mniej zmarłych (95 %: od 2,6 mniej do 2,1 więcej), różnica nie do odróżnienia od zera"},
        {{{5, 1, 7, 3}, {5, 1, 7, 3}},
         Outcome::Deaths,
         std::nullopt,
         "2: tyle samo zmarłych w każdej parze przebiegów"},
        {{{5, 1, 7, 3}, {5, 1, 7, 3}},
         Outcome::ClearTime,
         0.5,
         "2: wyjście wszystkich ocalałych tak samo długie w każdej parze przebiegów"},
    };
    for (const auto& c : cases) {
        const Study study = Deaths(c.dead);
        const std::vector<Variant> variants = VariantsOf({{std::string(), &study}});
        const PairedDifference d = PairedDifferenceOf(variants[1], variants[0], c.outcome);
        EXPECT_EQ(VerdictSentence(variants[1], d, c.outcome, c.step), c.verdict);
    }
}

TEST(Comparison, RunsCutOffAreLeftOutOfTheTime)
{
    Study study = Deaths({{1, 1, 1}, {1, 1, 1}});
    study.Runs[4].Left = 2;  // setting 2, seed 2: people still on the board
    study.Runs[3].EvacuationTime = 14;
    const std::vector<Variant> variants = VariantsOf({{"a", &study}});
    EXPECT_EQ(variants[1].name, "a/2");
    const PairedDifference d = PairedDifferenceOf(variants[1], variants[0], Outcome::ClearTime);
    EXPECT_EQ(d.pairs, 3);
    EXPECT_EQ(d.left, 1);
    EXPECT_EQ(d.difference.count, 2);
    EXPECT_DOUBLE_EQ(d.difference.mean, 2.0);  // (14 - 10 + 12 - 12) / 2
    EXPECT_EQ(VerdictSentence(variants[1], d, Outcome::ClearTime, 2.0).substr(0, 43),
              "a/2: wyjście wszystkich ocalałych o 4,0 s");
}

}  // namespace
}  // namespace flarvik::report
