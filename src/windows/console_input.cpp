#include "windows/console_input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "pc/code_page_437.h"
#include "pc/control_bytes.h"
#include "pc/key_codes.h"

namespace windows {

namespace {

// The extended keys by their virtual-key codes; the numeric keypad with Num Lock off sends
// the same codes.
constexpr std::array<std::pair<WORD, const pc::ExtendedKey*>, 10> extendedKeys = {{
    {VK_UP, &pc::keyUp},
    {VK_DOWN, &pc::keyDown},
    {VK_RIGHT, &pc::keyRight},
    {VK_LEFT, &pc::keyLeft},
    {VK_HOME, &pc::keyHome},
    {VK_END, &pc::keyEnd},
    {VK_PRIOR, &pc::keyPageUp},
    {VK_NEXT, &pc::keyPageDown},
    {VK_INSERT, &pc::keyInsert},
    {VK_DELETE, &pc::keyDelete},
}};

std::optional<pc::Keystroke> Key(std::uint8_t character, std::uint8_t scan) {
    if (character == 0 && scan == 0) {
        return std::nullopt;
    }
    return pc::Keystroke{character, scan};
}

// The ASCII character of a letter or digit key, from its virtual-key code: Alt+letter is
// the letter's key, whatever the record says was typed.
std::uint8_t LetterOrDigit(WORD virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        return static_cast<std::uint8_t>(virtualKey);
    }
    return 0;
}

// The character of a key that types a control character. Windows puts it in the record; Wine
// leaves it out for Esc.
wchar_t ControlCharacter(WORD virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE:
            return pc::control::escape;
        case VK_RETURN:
            return pc::control::carriageReturn;
        case VK_TAB:
            return pc::control::tab;
        case VK_BACK:
            return pc::control::backspace;
        default:
            return 0;
    }
}

std::optional<pc::Keystroke> KeystrokeFor(const KEY_EVENT_RECORD& key) {
    const DWORD state = key.dwControlKeyState;
    const bool shift = (state & SHIFT_PRESSED) != 0;
    const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    // AltGr is reported as right Alt with left Ctrl: it types characters, it is no Alt.
    const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !ctrl;
    const pc::KeyModifiers modifiers{shift, ctrl, alt};
    const WORD virtualKey = key.wVirtualKeyCode;

    for (const auto& [code, extended] : extendedKeys) {
        if (virtualKey == code) {
            return Key(0, pc::ExtendedScan(*extended, modifiers));
        }
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
        return Key(0, pc::ExtendedScan(pc::functionKeys[virtualKey - VK_F1], modifiers));
    }
    // Tab alone types character 9; with Shift, Ctrl or Alt it is an extended key.
    if (virtualKey == VK_TAB && (shift || ctrl || alt)) {
        return Key(0, pc::ExtendedScan(pc::keyBackTab, {true, ctrl, alt}));
    }
    if (alt) {
        if (const std::uint8_t c = LetterOrDigit(virtualKey); c != 0) {
            return Key(0, pc::AltScan(c));
        }
        if (virtualKey == VK_BACK) {
            return Key(0, pc::AltScan(pc::control::del));
        }
    }
    const wchar_t typed =
        key.uChar.UnicodeChar != 0 ? key.uChar.UnicodeChar : ControlCharacter(virtualKey);
    if (typed == 0) {
        return std::nullopt;  // a modifier alone, or a key that types nothing
    }
    if (typed < 0x80) {
        const auto c = static_cast<std::uint8_t>(typed);
        return alt ? Key(0, pc::AltScan(c)) : Key(c, pc::scanCodes[c]);
    }
    if (alt) {
        return std::nullopt;  // the BIOS has no Alt code for a character beyond ASCII
    }
    return Key(pc::CharacterForCodePoint(static_cast<char32_t>(typed)), 0);
}

ConsoleEvent KeyEvent(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown) {
        return {};
    }
    const std::optional<pc::Keystroke> keystroke = KeystrokeFor(key);
    if (!keystroke) {
        return {};
    }
    return {.kind = ConsoleEvent::Kind::keystroke,
            .keystroke = *keystroke,
            .repeat = std::max<int>(key.wRepeatCount, 1)};
}

ConsoleEvent MouseEvent(const MOUSE_EVENT_RECORD& mouse, const WindowArea& area, int columns,
                        int rows) {
    if ((mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0) {
        return {};
    }
    const bool leftDown = (mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
    // Moves matter only while the button is held, as drags; a press or release always does.
    if ((mouse.dwEventFlags & MOUSE_MOVED) != 0 && !leftDown) {
        return {};
    }
    return {.kind = ConsoleEvent::Kind::mouse,
            .column = std::clamp(mouse.dwMousePosition.X - area.left + 1, 1, std::max(columns, 1)),
            .row = std::clamp(mouse.dwMousePosition.Y - area.top + 1, 1, std::max(rows, 1)),
            .leftDown = leftDown};
}

}  // namespace

WindowArea VisibleArea(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    const SMALL_RECT& window = info.srWindow;
    return {window.Left, window.Top, std::max(window.Right - window.Left + 1, 0),
            std::max(window.Bottom - window.Top + 1, 0)};
}

ConsoleEvent Translate(const INPUT_RECORD& record, const WindowArea& area, int columns, int rows) {
    switch (record.EventType) {
        case KEY_EVENT:
            return KeyEvent(record.Event.KeyEvent);
        case MOUSE_EVENT:
            return MouseEvent(record.Event.MouseEvent, area, columns, rows);
        case WINDOW_BUFFER_SIZE_EVENT:
            return {.kind = ConsoleEvent::Kind::resize};
        default:
            return {};  // focus and menu events
    }
}

}  // namespace windows
