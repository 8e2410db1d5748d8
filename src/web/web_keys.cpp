/*
 * Turns one browser key into the character and scan code pair the emulated keyboard takes. Named
 * keys are tried first, by number range and then one by one; whatever is left goes by the
 * character it types. Each path that finds a code ends in Key, which turns an all-zero pair into
 * no keystroke.
 */
#include "web/web_keys.h"

#include <array>

#include "pc/control_bytes.h"
#include "pc/key_codes.h"

namespace web {

namespace {

// The extended keys among the named ones, in NamedKey order from up.
constexpr std::array<const pc::ExtendedKey*, 10> extendedKeys = {
    &pc::keyUp,  &pc::keyDown,   &pc::keyRight,    &pc::keyLeft,   &pc::keyHome,
    &pc::keyEnd, &pc::keyPageUp, &pc::keyPageDown, &pc::keyInsert, &pc::keyDelete,
};

std::optional<pc::Keystroke> Key(std::uint8_t character, std::uint8_t scan) {
    if (character == 0 && scan == 0) {
        return std::nullopt;
    }
    return pc::Keystroke{character, scan};
}

// A key that types ASCII c.
std::optional<pc::Keystroke> Ascii(std::uint8_t c) {
    return Key(c, pc::scanCodes[c]);
}

}  // namespace

std::optional<pc::Keystroke> KeystrokeFor(const BrowserKey& key) {
    const pc::KeyModifiers modifiers{key.shift, false, false};
    const int named = static_cast<int>(key.named);
    constexpr int firstExtended = static_cast<int>(NamedKey::up);
    constexpr int lastExtended = static_cast<int>(NamedKey::del);
    // Catches a key added to the range without a table entry (10 - 1 + 1 = 10), but not entries in
    // the wrong order.
    static_assert(extendedKeys.size() ==
                  static_cast<std::size_t>(lastExtended - firstExtended + 1));
    if (named >= firstExtended && named <= lastExtended) {
        // For example, left is 4 and up is 1, so index 3 picks keyLeft.
        const auto index = static_cast<std::size_t>(named - firstExtended);
        return Key(0, pc::ExtendedScan(*extendedKeys[index], modifiers));
    }
    if (named >= static_cast<int>(NamedKey::f1) && named <= static_cast<int>(NamedKey::f12)) {
        const auto index = static_cast<std::size_t>(named - static_cast<int>(NamedKey::f1));
        return Key(0, pc::ExtendedScan(pc::functionKeys[index], modifiers));
    }
    switch (key.named) {
        case NamedKey::tab:
            // Shift+Tab is an extended key of its own; Tab alone types character 9.
            if (key.shift) {
                return Key(0, pc::ExtendedScan(pc::keyBackTab, modifiers));
            }
            return Ascii(pc::control::tab);
        case NamedKey::enter:
            return Ascii(pc::control::carriageReturn);
        case NamedKey::escape:
            return Ascii(pc::control::escape);
        case NamedKey::backspace:
            return Ascii(pc::control::backspace);
        default:
            break;
    }
    // An unlisted named value also gets here, and counts only if it came with a character.
    if (key.typed == 0) {
        return std::nullopt;
    }
    // The bound keeps the narrowing cast lossless before the character indexes the scan code
    // table.
    if (key.typed < 0x80) {
        return Ascii(static_cast<std::uint8_t>(key.typed));
    }
    // With scan code 0, a character of 0 gives no keystroke.
    return Key(pc::CharacterForCodePoint(key.typed), 0);
}

}  // namespace web
