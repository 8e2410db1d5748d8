#include "cli/quoted.h"

#include <cstddef>
#include <cstdint>

namespace cli {

namespace {

// The length of the UTF-8 character at the start of text that is printable (not a C1
// control), or 0 when its first byte begins none: a stray continuation byte, an overlong
// form, a surrogate, a code point beyond U+10FFFF or a cut character.
std::size_t PrintableCharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t at = 2; at < length; ++at) {
        if (byte(at) < 0x80 || byte(at) > 0xBF) {
            return 0;
        }
    }
    // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F.
    return lead == 0xC2 && byte(1) < 0xA0 ? 0 : length;
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
    switch (byte) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1B:
            out += "\\e";
            return;
        case '\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    constexpr std::string_view digits = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = PrintableCharacterLength(text);
        } else if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            length = 0;
        }
        if (length == 0) {
            AppendEscaped(quoted, byte);
            length = 1;
        } else {
            quoted += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    quoted += '\'';
    return quoted;
}

}  // namespace cli
