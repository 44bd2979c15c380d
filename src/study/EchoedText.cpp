#include "study/EchoedText.h"

namespace flarvik {

std::string EchoedText(std::string_view text)
{
    std::size_t end = text.size();
    if (end > EchoedBytes) {
        end = EchoedBytes;
        // Not in the middle of a letter: back to the start of the one cut.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    std::string shown(text.substr(0, end));
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    if (end < text.size()) {
        shown += "...";
    }
    return shown;
}

}  // namespace flarvik
