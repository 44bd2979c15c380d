#include "platform/RealText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace flarvik {

std::string ShortestRealText(double value)
{
#if defined(__cpp_lib_to_chars)
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return PortableShortestRealText(value);
#endif
}

std::string GeneralRealText(double value, int significant)
{
#if defined(__cpp_lib_to_chars)
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant);
    return std::string(text, result.ptr);
#else
    return PortableGeneralRealText(value, significant);
#endif
}

RealParse ParseReal(const char* first, const char* last, double& value)
{
#if defined(__cpp_lib_to_chars)
    const auto result = std::from_chars(first, last, value);
    return {result.ptr, result.ec};
#else
    return PortableParseReal(first, last, value);
#endif
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The fixed text of the decimal digits `digits` (no point) times
// 10^(exponent - digits.size() + 1). A whole number longer than its
// shortest digits is written with all its exact digits, as to_chars does.
std::string FixedText(double value, bool negative, const std::string& digits, int exponent)
{
    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 == count) {
        out += digits;
    } else if (exponent + 1 > count) {
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        return whole;
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

std::string ScientificText(bool negative, const std::string& digits, int exponent)
{
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    const int size = exponent < 0 ? -exponent : exponent;  // at most 324
    out += exponent < 0 ? "e-" : "e+";
    if (size < 10)
        out += '0';
    return out + std::to_string(size);
}

}  // namespace

std::string PortableShortestRealText(double value)
{
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back as the value, correctly
    // rounded by printf; then the shorter of its fixed and scientific forms.
    char text[40];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    const std::string printed = text;
    const bool negative = printed[0] == '-';
    const std::size_t e = printed.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k) {
        if (IsDigit(printed[k]))
            digits += printed[k];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(printed.c_str() + e + 1);
    const std::string fixed = FixedText(value, negative, digits, exponent);
    const std::string scientific = ScientificText(negative, digits, exponent);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string PortableGeneralRealText(double value, int significant)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significant, value);
    std::string out = text;
    // A locale with a decimal comma writes one; the text is always read in C.
    for (char& c : out) {
        if (c == ',')
            c = '.';
    }
    return out;
}

RealParse PortableParseReal(const char* first, const char* last, double& value)
{
    // What the general format takes: an optional minus, digits with at most
    // one point, an optional exponent; "inf" and "nan" as strtod reads them.
    // No plus sign, no blanks, no hexadecimal, whatever strtod would accept.
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    const char* mantissa = p;
    bool digit = false;
    while (p != last && IsDigit(*p)) {
        ++p;
        digit = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
            digit = true;
        }
    }
    if (!digit) {
        const std::string_view rest(mantissa, static_cast<std::size_t>(last - mantissa));
        if (!(rest.starts_with("inf") || rest.starts_with("INF") || rest.starts_with("nan") || rest.starts_with("NAN")))
            return {first, std::errc::invalid_argument};
    } else if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '-' || *q == '+'))
            ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    const std::string copy(first, digit ? p : last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(copy.c_str(), &end);
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE)
        return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}

}  // namespace flarvik
