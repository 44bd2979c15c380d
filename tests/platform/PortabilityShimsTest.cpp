// The portable forms that the WebAssembly build uses in place of parts of
// the standard library it lacks: they must give exactly what the standard
// library gives natively.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/BitCast.h"
#include "platform/JoiningThread.h"
#include "platform/RealText.h"

namespace flarvik {
namespace {

std::string StdShortest(double value)
{
    // Without a format or precision, to_chars writes the fewest digits that read back as the same
    // double. It adds no terminating null, so the end comes from ptr. 32 bytes suffice: the
    // longest such text, like -2.2250738585072014e-308, has 24 characters.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(PortableRealText, ShortestTextIsTheStandardLibrarys)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.4,
                                  0.5,
                                  1.33,
                                  0.3,
                                  10.0,
                                  100.0,
                                  1e6,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e21,
                                  1e22,
                                  1e-4,
                                  1e-5,
                                  1e-7,
                                  0.1,
                                  0.2,
                                  1.0 / 3,
                                  2.0 / 3,
                                  123456.789,
                                  5e-324,
                                  1e308,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  0.4 / 1.33,
                                  9007199254740993.0,
                                  123e20,
                                  1.5e-10};
    // The fixed seeds give the same values on each run. Raw 64-bit patterns spread over the whole
    // range of exponents; infinities and NaNs among them are dropped.
    std::mt19937_64 bits(7);
    for (int k = 0; k < 20000; ++k) {
        const double v = std::bit_cast<double>(bits());
        if (std::isfinite(v))
            values.push_back(v);
    }
    std::mt19937 small(11);
    // Whole numbers times a power of ten, such as 1234567 * 10^-3 = 1234.567, add values with
    // short decimal forms, which random bit patterns seldom have.
    std::uniform_int_distribution<int> digits(0, 2000000);
    std::uniform_int_distribution<int> power(-12, 12);
    for (int k = 0; k < 20000; ++k)
        values.push_back(digits(small) * std::pow(10.0, power(small)));
    for (const double v : values)
        ASSERT_EQ(PortableShortestRealText(v), StdShortest(v)) << "bits " << std::bit_cast<std::uint64_t>(v);
}

TEST(PortableRealText, SixSignificantDigitsAreTheStandardLibrarys)
{
    const double values[] = {0.0, -0.0, 1.0, 2.6602819898909283, 0.25, 12.75, 1234567.0, 1e-7, -3.5e12, 0.1 + 0.2};
    for (const double v : values) {
        char text[64];
        // Six significant digits with trailing zeros dropped: 0.1 + 0.2 gives 0.3 and 1234567
        // gives 1.23457e+06.
        const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
        EXPECT_EQ(PortableGeneralRealText(v, 6), std::string(text, end)) << v;
    }
}

TEST(PortableRealText, ParseIsTheStandardLibrarys)
{
    const char* const texts[] = {
        "0",    "1",    "-1",    "0.4",  "1.33",  ".5",     "5.",     "1e5",   "1E-3",
        "1e",   "1e+",  "1e+2x", "+1",   " 1",    "",       "-",      ".",     "abc",
        "inf",  "-inf", "nan",   "0x10", "1e400", "1e-400", "12.5.3", "00012", "3.14159265358979323846",
        "1..2", "-.e1", "7e-2 "};
    for (const char* text : texts) {
        const std::string s = text;
        double want = -42;
        double got = -42;
        const auto expected = std::from_chars(s.data(), s.data() + s.size(), want);
        const RealParse actual = PortableParseReal(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(actual.ec, expected.ec) << '"' << s << '"';
        // Where parsing stops matters as much as the value: "1e+2x" gives 100 and stops at offset
        // 4, while "1e+" gives 1 and stops at offset 1, before the incomplete exponent.
        EXPECT_EQ(actual.ptr - s.data(), expected.ptr - s.data()) << '"' << s << '"';
        // A failed parse has no value to compare, and a NaN can have more than one bit pattern.
        // Comparing bits rather than values would also tell -0 from 0.
        if (expected.ec == std::errc() && !std::isnan(want)) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << '"' << s << '"';
        }
    }
}

TEST(PortabilityShims, BitCastAndJoiningThread)
{
    EXPECT_EQ(BitCast<std::uint32_t>(1.0f), 0x3F800000u);
    // Inside a static_assert, this also requires BitCast to work at compile time.
    static_assert(BitCast<std::uint64_t>(2.0) == 0x4000000000000000ull);

    std::atomic<int> ran{0};
    {
        // The inner scope destroys the vector before ran is read, and that has to wait for the
        // threads, or the count could still be below 4. No space is reserved, so growing the
        // vector may also move threads that are already running.
        std::vector<JoiningThread> threads;
        for (int k = 0; k < 4; ++k)
            threads.emplace_back([&ran] { ++ran; });
    }  // all joined here
    EXPECT_EQ(ran.load(), 4);
}

}  // namespace
}  // namespace flarvik
