#include "console/markup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console_state.h"
#include "console/screen.h"
#include "console/tag_table.h"
#include "pc/display.h"
#include "process/text_pool.h"

namespace console {

namespace {

constexpr std::size_t textLimit = 128;
static_assert(process::textBufferSize >= textLimit);
constexpr std::uint8_t grey = 7;
constexpr std::uint8_t brightWhite = 15;

// Palette numbers as the display can show them: a monochrome display has only black,
// normal and bright.
using ColourMap = std::array<std::uint8_t, 16>;

ColourMap BuildColourMap() {
    ColourMap map{};
    for (std::size_t colour = 0; colour < map.size(); ++colour) {
        if (state.videoMode != pc::monochromeTextMode || colour == 0) {
            map[colour] = static_cast<std::uint8_t>(colour);
        } else {
            map[colour] = colour <= 8 ? grey : brightWhite;
        }
    }
    return map;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "~" and digits become the byte of that code; "~" keeps a following "<" for the scan to
// show literally; "~" before any other byte yields that byte alone. Fills a whole buffer
// with up to textLimit bytes and no terminator, and returns how many.
std::size_t ExpandText(const char* text, char* out) {
    std::size_t length = 0;
    while (*text != '\0' && length < textLimit) {
        if (*text != '~') {
            out[length++] = *text++;
            continue;
        }
        ++text;
        if (IsDigit(*text)) {
            unsigned code = 0;
            while (IsDigit(*text)) {
                code = (code * 10 + static_cast<unsigned>(*text - '0')) % 256;
                ++text;
            }
            out[length++] = static_cast<char>(code);
        } else if (*text == '<') {
            out[length++] = '~';
            if (length < textLimit) {
                out[length++] = *text++;
            }
        } else if (*text != '\0') {
            out[length++] = *text++;
        }
    }
    return length;
}

void Reverse(const ColourMap& map) {
    if (state.currentForeground == map[grey] && state.currentBackground == map[0]) {
        state.reverseActive = true;
        state.currentForeground = map[0];
    }
    state.defaultBackground = state.currentBackground;
    state.currentBackground = map[grey];
}

void RunTag(const ColourTag& tag, const ColourMap& map) {
    switch (tag.action) {
        case TagAction::foreground:
            state.currentForeground = map[tag.colour];
            break;
        case TagAction::blink:
            state.blink = pc::blinkBit;
            break;
        case TagAction::bold:
            state.currentForeground = static_cast<std::uint8_t>(state.currentForeground | 8);
            break;
        case TagAction::highlight:
            state.currentForeground = map[tag.colour];
            state.currentBackground = map[0];
            break;
        case TagAction::normal:
            state.currentForeground = state.defaultForeground;
            state.currentBackground = state.defaultBackground;
            state.blink = 0;
            break;
        case TagAction::reverse:
            Reverse(map);
            break;
        case TagAction::underline:
            if (state.videoMode == pc::monochromeTextMode) {
                state.currentForeground = 1;
                state.currentBackground = 1;
            }
            break;
    }
}

// Reads a tag name after the "<" at text. Returns the position after the ">" when the name
// is a known tag (and runs it), or nullptr when it is not.
const char* TryTag(const char* text, const char* end, char* name, const ColourMap& map) {
    std::size_t length = 0;
    const char* p = text + 1;
    for (; p != end && *p != '>'; ++p) {
        const char c = *p;
        name[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    name[length] = '\0';  // at most textLimit - 1 name bytes, so this fits
    if (p == end) {
        return nullptr;
    }
    const ColourTag* tag = FindTag(name);
    if (tag == nullptr) {
        return nullptr;
    }
    RunTag(*tag, map);
    return p + 1;
}

void PutByte(char c) {
    PutChar(static_cast<std::uint8_t>(c));
}

void Scan(const char* text, const char* end, char* name, const ColourMap& map) {
    while (text != end) {
        const bool last = text + 1 == end;
        if (*text == '~') {
            if (!last && text[1] == '<') {
                PutByte('<');
                text += 2;
                continue;
            }
            PutByte('~');
            if (last) {
                return;
            }
            PutByte(text[1]);
            text += 2;
        } else if (*text == '<') {
            if (const char* after = TryTag(text, end, name, map)) {
                text = after;
                continue;
            }
            // Not a tag: show the "<" and the byte after it, then scan on.
            PutByte('<');
            if (last) {
                return;
            }
            PutByte(text[1]);
            text += 2;
        } else {
            PutByte(*text++);
        }
    }
}

}  // namespace

void WriteMarkup(const char* text) {
    const ColourMap map = BuildColourMap();
    if (!state.defaultRecorded) {
        state.defaultForeground = state.currentForeground;
        state.defaultRecorded = true;
    }
    if (state.reverseActive && state.currentForeground == map[grey]) {
        state.currentForeground = map[0];
    }
    char* working = process::TakeTextBuffer();
    char* name = process::TakeTextBuffer();
    const std::size_t length = ExpandText(text, working);
    // A NUL made by "~0" ends the text like the terminator would.
    const char* end = std::find(working, working + length, '\0');
    Scan(working, end, name, map);
    process::GiveTextBuffer(name);
    process::GiveTextBuffer(working);
}

}  // namespace console
