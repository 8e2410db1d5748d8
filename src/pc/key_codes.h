#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/code_page_437.h"
#include "pc/control_bytes.h"

// The BIOS key codes of the PC keyboard (US layout): the scan code that goes with each ASCII
// character, and the codes of the extended keys alone and with Shift, Ctrl or Alt. Every host
// turns its own input into keystrokes through these tables, so a key gives the same code
// wherever the guide is shown.
namespace pc {

// The scan code of each ASCII byte. A control character has the scan code of the letter
// pressed with Ctrl, except Backspace, Tab, Enter (CR, and LF for Ctrl+Enter) and Esc, which
// are keys of their own; 0 is Ctrl+Space, an extended key.
inline constexpr std::array<std::uint8_t, 128> scanCodes = {
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};

// The scan codes of an extended key: alone, and with Shift, Ctrl or Alt held; 0 where the
// BIOS has no code for that combination.
struct ExtendedKey {
    std::uint8_t plain;
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

inline constexpr ExtendedKey keyUp{0x48, 0, 0x8D, 0x98};
inline constexpr ExtendedKey keyDown{0x50, 0, 0x91, 0xA0};
inline constexpr ExtendedKey keyRight{0x4D, 0, 0x74, 0x9D};
inline constexpr ExtendedKey keyLeft{0x4B, 0, 0x73, 0x9B};
inline constexpr ExtendedKey keyHome{0x47, 0, 0x77, 0x97};
inline constexpr ExtendedKey keyEnd{0x4F, 0, 0x75, 0x9F};
inline constexpr ExtendedKey keyPageUp{0x49, 0, 0x84, 0x99};
inline constexpr ExtendedKey keyPageDown{0x51, 0, 0x76, 0xA1};
inline constexpr ExtendedKey keyInsert{0x52, 0, 0x92, 0xA2};
inline constexpr ExtendedKey keyDelete{0x53, 0, 0x93, 0xA3};
// Shift+Tab; Tab itself is the character 9 with scan code 0x0F.
inline constexpr ExtendedKey keyBackTab{0x0F, 0x0F, 0x94, 0xA5};
inline constexpr std::array<ExtendedKey, 12> functionKeys = {{
    {0x3B, 0x54, 0x5E, 0x68},
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
}};

// The scan code of an extended key with the modifiers held: Alt before Ctrl before Shift,
// each only where the BIOS has a code for it.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

constexpr std::uint8_t ExtendedScan(const ExtendedKey& key, KeyModifiers modifiers) {
    if (modifiers.alt && key.alt != 0) {
        return key.alt;
    }
    if (modifiers.ctrl && key.ctrl != 0) {
        return key.ctrl;
    }
    if (modifiers.shift && key.shift != 0) {
        return key.shift;
    }
    return key.plain;
}

// The code of Alt with the key that gives ASCII c, or 0 where the BIOS has none.
constexpr std::uint8_t AltScan(std::uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return scanCodes[c];
    }
    if (c >= '1' && c <= '9') {
        return static_cast<std::uint8_t>(0x78 + (c - '1'));
    }
    switch (c) {
        case '0':
            return 0x81;
        case '-':
            return 0x82;
        case '=':
            return 0x83;
        case '[':
        case ']':
        case ';':
        case '\'':
        case '`':
        case '\\':
        case ',':
        case '.':
        case '/':
        case '\r':  // Alt+Enter
        case control::backspace:
        case control::del:
            return scanCodes[c];
        case '\t':  // the Linux console sends Shift+Tab as Alt+Tab
            return keyBackTab.plain;
        default:
            return 0;
    }
}

// A typed character beyond ASCII as the display's byte for it (the BIOS gives such a key no
// scan code), or 0 when the character set has no such character.
constexpr std::uint8_t CharacterForCodePoint(char32_t codePoint) {
    for (std::size_t i = 0x80; i < codePage437.size(); ++i) {
        if (codePage437[i] == codePoint) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0;
}

}  // namespace pc
