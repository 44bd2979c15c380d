#pragma once
// Text to integer, as the desktop platform's conversions read numbers:
// leading blanks, an optional sign, then decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X"; nothing may follow the digits and the
// value must fit a signed 32-bit integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flarvik {

// The value of `text`, or nothing when the text is not a valid integer.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Raises EConvertError ("'<text>' is not a valid integer value") on bad text.
std::int32_t StrToInt(const std::string& text);

// `defaultValue` on bad text.
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue);

// Plain decimal text, with a leading minus sign for negative values.
std::string IntToStr(std::int32_t value);

}  // namespace flarvik
