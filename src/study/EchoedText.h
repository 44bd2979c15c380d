#pragma once
// Text given by a user, echoed in a one-line message: at most a short piece
// of it, so that a line of a megabyte, a label of a hundred thousand letters
// or a binary file given by mistake make a message that still reads as one.

#include <string>
#include <string_view>

namespace flarvik {

// How many bytes of a text a message echoes.
inline constexpr std::size_t EchoedBytes = 60;

// The text's first EchoedBytes bytes (ending on a whole UTF-8 letter) and
// "..." when there was more; control bytes shown as '?'.
std::string EchoedText(std::string_view text);

}  // namespace flarvik
