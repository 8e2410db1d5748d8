/*
 * Sorts the bytes of terminal output by purpose, and writes such output to disk both raw and in
 * readable form. BreakDown and Visible each scan the bytes on their own and share no state: the
 * first steps over a whole control sequence at once, the second goes byte by byte and looks ahead
 * just to spot a cursor placement.
 */
#include "frame_bytes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace bench {

namespace {

// The bytes with every control made visible, one line per cursor placement.
std::string Visible(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b) {
            const bool placement = bytes.substr(i, 2) == "\x1b[" && [&] {
                std::size_t end = i + 2;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x40) {
                    ++end;
                }
                return end < bytes.size() && bytes[end] == 'H';
            }();
            // "ab", ESC [2;5H, "cd" comes out as ab, a real line break, then \e[2;5Hcd. Output
            // already at the start of a line gets no second break.
            if (placement && !text.empty() && text.back() != '\n') {
                text += '\n';
            }
            text += "\\e";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n\n";
        } else if (byte == '\b') {
            text += "\\b";
        } else if (byte == '\a') {
            text += "\\a";
        } else if (byte < 0x20 || byte == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        } else if (byte == '\\') {
            // Doubled, so that a backslash in the output can be told from one that begins an
            // escape written here.
            text += "\\\\";
        } else {
            text += static_cast<char>(byte);
        }
    }
    text += '\n';
    return text;
}

}  // namespace

// Each byte is added to exactly one byte total, so these totals sum to bytes.size(); the sequence
// and character counts come on top.
Breakdown BreakDown(std::string_view bytes) {
    Breakdown b;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) < 0x40 ||
                                          static_cast<unsigned char>(bytes[end]) > 0x7e)) {
                ++end;
            }
            const std::size_t length = std::min(end + 1, bytes.size()) - i;
            // A sequence cut off by the end of the input gets a final of 0, which matches no group
            // below, so its bytes go to otherBytes.
            const char final = end < bytes.size() ? bytes[end] : '\0';
            if (final == 'm') {
                b.sgrBytes += length;
                ++b.sgrCount;
            } else if (std::string_view("HABCDGdf").find(final) != std::string_view::npos) {
                b.moveBytes += length;
                ++b.moveCount;
            } else if (final == 'J' || final == 'K' || final == 'X') {
                b.eraseBytes += length;
            } else if (final == 'h' || final == 'l') {
                b.modeBytes += length;
            } else {
                b.otherBytes += length;
            }
            i += length;
        } else if (byte == '\r' || byte == '\n' || byte == '\b') {
            ++b.moveBytes;
            ++b.moveCount;
            ++i;
        } else if (byte >= 0x80) {
            ++b.utf8Text;
            // Continuation bytes have the form 10xxxxxx and are skipped here: µ, sent as C2 B5,
            // adds two bytes but one character.
            if ((byte & 0xC0) != 0x80) {
                ++b.utf8Characters;
            }
            ++i;
        } else if (byte >= 0x20 && byte < 0x7f) {
            ++b.asciiText;
            ++i;
        } else {
            ++b.otherBytes;
            ++i;
        }
    }
    return b;
}

void Dump(const std::string& directory, const std::string& name, std::string_view bytes) {
    const std::string base = directory + "/" + name;
    std::ofstream(base + ".bin", std::ios::binary) << bytes;
    std::ofstream(base + ".txt", std::ios::binary) << Visible(bytes);
}

}  // namespace bench
