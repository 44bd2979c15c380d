/*
 * Turns text into signed 32-bit integers and back. One parser does all the reading and answers bad
 * text with an empty optional; the other two readers call it and differ only in turning that into
 * an exception or a default value.
 */
#include "platform/Conversions.h"

#include "platform/Exceptions.h"

namespace flarvik {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    int base = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }

    if (pos == text.size())
        return std::nullopt;  // no digits

    // Accumulate the magnitude; -2147483648 is the one value whose magnitude
    // exceeds the positive range.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigit(text[pos]);
        // HexDigit accepts up to 15, so the base check is what rejects "1a" as decimal. A trailing
        // blank gives -1 and fails here too.
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the magnitude stays near 2^35 at most and the 64-bit
        // product cannot overflow, however long the text. "2147483648" stops here, while
        // "-2147483648" passes.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(const std::string& text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw EConvertError(NotValidIntegerMessage(text));
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue)
{
    return TryStrToInt(text).value_or(defaultValue);
}

std::string IntToStr(std::int32_t value)
{
    return std::to_string(value);
}

}  // namespace flarvik
