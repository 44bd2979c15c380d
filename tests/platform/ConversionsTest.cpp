/*
 * Runs one table of texts through TryStrToInt, StrToIntDef and StrToInt, so the three must agree
 * on what counts as an integer. For bad text the first gives nothing, the second the caller's
 * default, and the third raises EConvertError. IntToStr is checked separately, against fixed texts
 * and by reading its output back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/Conversions.h"
#include "platform/Exceptions.h"

namespace flarvik {
namespace {

struct ConversionCase {
    const char* text;
    std::optional<std::int32_t> value;  // nothing: not a valid integer
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase. The quotes make blanks visible in failure messages.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Blanks may lead but not trail, and a sign comes before the hexadecimal prefix, as in "-$A".
// Leading zeros do not count towards overflow: eleven of them before 2147483647 still give kMax.
const ConversionCase kCases[] = {
    // decimal, blanks and sign
    {"0", 0},
    {"42", 42},
    {"00012", 12},
    {"000000000002147483647", kMax},
    {"   7", 7},
    {" -12", -12},
    {"+5", 5},
    {"-0", 0},
    {"2147483647", kMax},
    {"-2147483648", kMin},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999", std::nullopt},
    // hexadecimal after each prefix, either case of digits
    {"$A", 10},
    {"$ff", 255},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"-$A", -10},
    {"  $10", 16},
    {"$7FFFFFFF", kMax},
    {"$100000000", std::nullopt},
    // nothing but the number may stand there
    {"", std::nullopt},
    {" ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"abc", std::nullopt},
    {"5 ", std::nullopt},
    {"12a", std::nullopt},
    {"1x", std::nullopt},
    {"- 5", std::nullopt},
    {"--5", std::nullopt},
    {"$G", std::nullopt},
    {"0x1g", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5", std::nullopt},
};

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, TryStrToIntGivesTheValueOrNothing)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.value);
}

TEST_P(ConversionTest, StrToIntDefGivesTheDefaultForBadText)
{
    const ConversionCase& c = GetParam();
    // Two defaults show that the one passed in comes back; no valid text in the table has the
    // value -1 or 777.
    EXPECT_EQ(StrToIntDef(c.text, -1), c.value.value_or(-1));
    EXPECT_EQ(StrToIntDef(c.text, 777), c.value.value_or(777));
}

TEST_P(ConversionTest, StrToIntRaisesOnBadText)
{
    const ConversionCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        // Catching the exception by hand lets its message be checked as well as its type.
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConversionTest, ::testing::ValuesIn(kCases));

TEST(StrToInt, MessageQuotesTheTextAsItStands)
{
    try {
        StrToInt("abc");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(IntToStr, PlainDecimalWithMinusSign)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(50), "50");
    EXPECT_EQ(IntToStr(-7), "-7");
    EXPECT_EQ(IntToStr(kMax), "2147483647");
    EXPECT_EQ(IntToStr(kMin), "-2147483648");
}

TEST(IntToStr, RoundTripsThroughStrToInt)
{
    // kMin has no positive counterpart in 32 bits, so a conversion that handles the digits first
    // and negates afterwards would fail on it.
    for (std::int32_t v : {kMin, -100000, -1, 0, 1, 123456789, kMax}) {
        EXPECT_EQ(StrToInt(IntToStr(v)), v);
    }
}

}  // namespace
}  // namespace flarvik
