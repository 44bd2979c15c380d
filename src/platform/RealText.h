#pragma once
// Reals to and from text as std::to_chars and std::from_chars give them,
// also where the standard library lacks their floating-point forms
// (emscripten's libc++ of Debian 12): the shortest text that reads back as
// the same double, fixed or scientific as the shorter is (fixed on a tie),
// and the general format read without a locale.

#include <string>
#include <string_view>
#include <system_error>

namespace flarvik {

// std::to_chars(value) as text; finite values only.
std::string ShortestRealText(double value);

struct RealParse {
    const char* ptr;  // after the last character read
    std::errc ec;     // std::errc() when a number was read
};

// std::to_chars(value, general, significant) as text: printf's %.*g in the
// C locale, whatever the process's locale; finite values only.
std::string GeneralRealText(double value, int significant);

// std::from_chars(first, last, value) in the general format.
RealParse ParseReal(const char* first, const char* last, double& value);
inline RealParse ParseReal(std::string_view text, double& value)
{
    return ParseReal(text.data(), text.data() + text.size(), value);
}

// The same written out with printf and strtod alone: what the two above
// are where the standard library lacks the floating-point std::to_chars
// and std::from_chars.
std::string PortableShortestRealText(double value);
std::string PortableGeneralRealText(double value, int significant);
RealParse PortableParseReal(const char* first, const char* last, double& value);

}  // namespace flarvik
