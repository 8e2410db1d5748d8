// Runs on Windows, or under Wine: the console's input records as the machine's keys, mouse
// reports and resizes, and the display's cells and cursor as the console's.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "named_cases.h"
#include "windows/console_input.h"
#include "windows/console_output.h"

namespace {

using test_support::CaseName;
using test_support::PrintTo;
using windows::ConsoleEvent;
using windows::WindowArea;

// Left, top, width and height, not two corners as in the console's SMALL_RECT. With the window at
// the buffer's origin and just as large as the 80 by 25 display, nothing in it shifts or cuts a
// position.
constexpr WindowArea wholeWindow{0, 0, 80, 25};

// Zeroing the record first leaves the fields not set here, such as the hardware scan code, at 0.
// The scan codes the cases expect therefore have to come from the virtual key, not from the
// record.
INPUT_RECORD KeyRecord(WORD virtualKey, wchar_t character, DWORD state = 0, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

// One key record and the keystroke it must give. An empty expected value means more than a zero
// keystroke: the translation must report no event at all.
struct KeyCase {
    const char* name;
    INPUT_RECORD record;
    std::optional<pc::Keystroke> expected;  // nothing: the record means no key
};

class ConsoleKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveTheBiosCodes) {
    const KeyCase& c = GetParam();
    const ConsoleEvent event = windows::Translate(c.record, wholeWindow, 80, 25);
    // Releases, lone modifiers and characters that have no code end here. The other fields of the
    // event are not checked, since they mean nothing when the kind is none.
    if (!c.expected) {
        EXPECT_EQ(event.kind, ConsoleEvent::Kind::none);
        return;
    }
    ASSERT_EQ(event.kind, ConsoleEvent::Kind::keystroke);
    EXPECT_EQ(event.keystroke.character, c.expected->character);
    EXPECT_EQ(event.keystroke.scan, c.expected->scan);
    // KeyRecord sets a repeat count of 1, and it must come through unchanged. Higher counts have
    // their own test below.
    EXPECT_EQ(event.repeat, 1);
}

constexpr DWORD shift = SHIFT_PRESSED;
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. Both bits are set here so that the
// AltGr case shows the pair being told apart from a plain Alt, which would drop the character.
constexpr DWORD altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// The console sets this flag for the separate arrow and editing keys and leaves it clear for the
// same keys on the keypad. Down is tried both ways and must give 0x50 each time.
constexpr DWORD enhanced = ENHANCED_KEY;

// A key without a character: the character byte is 0 and the scan code alone tells which key it
// was. Up, for example, is {0, 0x48}.
pc::Keystroke Extended(std::uint8_t scan) {
    return {0, scan};
}

// Modifiers change the result in different ways. Ctrl turns Left's 0x4B into a code of its own,
// 0x73, while Shift and Tab keep scan 0x0F and lose only the character. Alt with X drops the x and
// leaves {0, 0x2D}. A character beyond ASCII is given in code page 437 with scan 0, so é becomes
// {0x82, 0}; the euro sign has no place in that page and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeys,
    testing::Values(
        KeyCase{"Up", KeyRecord(VK_UP, 0, enhanced), Extended(0x48)},
        KeyCase{"Down", KeyRecord(VK_DOWN, 0, enhanced), Extended(0x50)},
        KeyCase{"Left", KeyRecord(VK_LEFT, 0, enhanced), Extended(0x4B)},
        KeyCase{"Right", KeyRecord(VK_RIGHT, 0, enhanced), Extended(0x4D)},
        KeyCase{"KeypadDownWithNumLockOff", KeyRecord(VK_DOWN, 0), Extended(0x50)},
        KeyCase{"CtrlLeft", KeyRecord(VK_LEFT, 0, ctrl | enhanced), Extended(0x73)},
        KeyCase{"AltUp", KeyRecord(VK_UP, 0, alt | enhanced), Extended(0x98)},
        KeyCase{"Home", KeyRecord(VK_HOME, 0, enhanced), Extended(0x47)},
        KeyCase{"End", KeyRecord(VK_END, 0, enhanced), Extended(0x4F)},
        KeyCase{"PageUp", KeyRecord(VK_PRIOR, 0, enhanced), Extended(0x49)},
        KeyCase{"PageDown", KeyRecord(VK_NEXT, 0, enhanced), Extended(0x51)},
        KeyCase{"Insert", KeyRecord(VK_INSERT, 0, enhanced), Extended(0x52)},
        KeyCase{"Delete", KeyRecord(VK_DELETE, 0, enhanced), Extended(0x53)},
        KeyCase{"Tab", KeyRecord(VK_TAB, L'\t'), pc::Keystroke{0x09, 0x0F}},
        KeyCase{"ShiftTab", KeyRecord(VK_TAB, L'\t', shift), Extended(0x0F)},
        KeyCase{"CtrlTab", KeyRecord(VK_TAB, 0, ctrl), Extended(0x94)},
        KeyCase{"Enter", KeyRecord(VK_RETURN, L'\r'), pc::Keystroke{0x0D, 0x1C}},
        KeyCase{"CtrlEnter", KeyRecord(VK_RETURN, L'\n', ctrl), pc::Keystroke{0x0A, 0x1C}},
        KeyCase{"AltEnter", KeyRecord(VK_RETURN, L'\r', alt), Extended(0x1C)},
        KeyCase{"Escape", KeyRecord(VK_ESCAPE, 0x1B), pc::Keystroke{0x1B, 0x01}},
        // Wine's terminal console leaves the character out.
        KeyCase{"EscapeWithoutItsCharacter", KeyRecord(VK_ESCAPE, 0), pc::Keystroke{0x1B, 0x01}},
        KeyCase{"Backspace", KeyRecord(VK_BACK, 0x08), pc::Keystroke{0x08, 0x0E}},
        KeyCase{"AltBackspace", KeyRecord(VK_BACK, 0x08, alt), Extended(0x0E)},
        KeyCase{"LowerCase", KeyRecord('D', L'd'), pc::Keystroke{'d', 0x20}},
        KeyCase{"UpperCase", KeyRecord('D', L'D', shift), pc::Keystroke{'D', 0x20}},
        KeyCase{"Digit", KeyRecord('7', L'7'), pc::Keystroke{'7', 0x08}},
        KeyCase{"KeypadDigit", KeyRecord(VK_NUMPAD5, L'5'), pc::Keystroke{'5', 0x06}},
        KeyCase{"Space", KeyRecord(VK_SPACE, L' '), pc::Keystroke{' ', 0x39}},
        KeyCase{"CtrlLetter", KeyRecord('A', 0x01, ctrl), pc::Keystroke{0x01, 0x1E}},
        KeyCase{"AltLetter", KeyRecord('X', L'x', alt), Extended(0x2D)},
        // The record may carry no character, or the shifted one: the key decides.
        KeyCase{"AltLetterWithoutCharacter", KeyRecord('X', 0, alt), Extended(0x2D)},
        KeyCase{"AltShiftLetter", KeyRecord('X', L'X', alt | shift), Extended(0x2D)},
        KeyCase{"AltDigit", KeyRecord('3', L'3', alt), Extended(0x7A)},
        KeyCase{"AltMinus", KeyRecord(VK_OEM_MINUS, L'-', alt), Extended(0x82)},
        KeyCase{"F1", KeyRecord(VK_F1, 0), Extended(0x3B)},
        KeyCase{"F10", KeyRecord(VK_F10, 0), Extended(0x44)},
        KeyCase{"F11", KeyRecord(VK_F11, 0), Extended(0x85)},
        KeyCase{"F12", KeyRecord(VK_F12, 0), Extended(0x86)},
        KeyCase{"ShiftF5", KeyRecord(VK_F5, 0, shift), Extended(0x58)},
        KeyCase{"AltF12", KeyRecord(VK_F12, 0, alt), Extended(0x8C)},
        KeyCase{"BeyondAscii", KeyRecord(0, L'\u00E9'), pc::Keystroke{0x82, 0}},
        // AltGr types characters (here a German keyboard's @): no Alt key.
        KeyCase{"AltGrCharacter", KeyRecord('Q', L'@', altGr), pc::Keystroke{'@', 0x03}},
        KeyCase{"Release", KeyRecord(VK_DOWN, 0, enhanced, false), std::nullopt},
        KeyCase{"ShiftAlone", KeyRecord(VK_SHIFT, 0, shift), std::nullopt},
        KeyCase{"AltBeyondAscii", KeyRecord(0, L'\u00E9', alt), std::nullopt},
        KeyCase{"NotInTheCharacterSet", KeyRecord(0, L'\u20AC'), std::nullopt}),
    CaseName<KeyCase>);

// A held key may arrive as one record with a count. The translation gives one event carrying that
// count, so whoever takes the event has to apply the keystroke that many times.
TEST(ConsoleKeys, AHeldKeyComesAsOftenAsItRepeats) {
    INPUT_RECORD record = KeyRecord(VK_DOWN, 0, enhanced);
    record.Event.KeyEvent.wRepeatCount = 3;
    const ConsoleEvent event = windows::Translate(record, wholeWindow, 80, 25);
    ASSERT_EQ(event.kind, ConsoleEvent::Kind::keystroke);
    EXPECT_EQ(event.repeat, 3);
}

// The position is in cells of the whole screen buffer, counted from 0, not in cells of the window.
// A release is a record with no button bits and no flags.
INPUT_RECORD MouseRecord(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = {x, y};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    return record;
}

// The position and button have defaults so that cases which are no report can stop after false;
// the test returns before it compares them.
struct MouseCase {
    const char* name;
    INPUT_RECORD record;
    bool isReport;  // false: the record means nothing to the machine
    int column = 0;
    int row = 0;
    bool leftDown = false;
};

class ConsoleMouse : public testing::TestWithParam<MouseCase> {};

// The display is shown from row 101 of the buffer on (the window scrolled down it), and its
// column 1 is the buffer's.
TEST_P(ConsoleMouse, ReportsCellsOfTheDisplay) {
    const MouseCase& c = GetParam();
    // The window starts at buffer row 100 and, at 100 by 30, is larger than the 80 by 25 display,
    // so both the shift and the limits are tested. Buffer cell (39, 103) becomes column 39 - 0 + 1
    // = 40 and row 103 - 100 + 1 = 4.
    const ConsoleEvent event = windows::Translate(c.record, {0, 100, 100, 30}, 80, 25);
    if (!c.isReport) {
        EXPECT_EQ(event.kind, ConsoleEvent::Kind::none);
        return;
    }
    ASSERT_EQ(event.kind, ConsoleEvent::Kind::mouse);
    EXPECT_EQ(event.column, c.column);
    EXPECT_EQ(event.row, c.row);
    EXPECT_EQ(event.leftDown, c.leftDown);
}

constexpr DWORD left = FROM_LEFT_1ST_BUTTON_PRESSED;

// Positions outside are pulled to the nearest cell, each axis on its own: (95, 128) would be
// column 96, row 29 and becomes 80, 25, while (10, 3) keeps column 11 and has its row raised to 1.
// Release and MoveWithNoButton both have no button down; only the MOUSE_MOVED flag separates the
// report from the record to ignore.
INSTANTIATE_TEST_SUITE_P(
    Mouse, ConsoleMouse,
    testing::Values(
        MouseCase{"Press", MouseRecord(39, 103, left, 0), true, 40, 4, true},
        MouseCase{"DoubleClick", MouseRecord(39, 103, left, DOUBLE_CLICK), true, 40, 4, true},
        MouseCase{"Drag", MouseRecord(39, 110, left, MOUSE_MOVED), true, 40, 11, true},
        MouseCase{"Release", MouseRecord(39, 110, 0, 0), true, 40, 11, false},
        MouseCase{"TopLeft", MouseRecord(0, 100, left, 0), true, 1, 1, true},
        // Beyond the display (the window is larger): its last cells.
        MouseCase{"BeyondTheDisplay", MouseRecord(95, 128, left, 0), true, 80, 25, true},
        MouseCase{"AboveTheWindow", MouseRecord(10, 3, left, 0), true, 11, 1, true},
        MouseCase{"MoveWithNoButton", MouseRecord(39, 103, 0, MOUSE_MOVED), false},
        MouseCase{"Wheel", MouseRecord(39, 103, 0x00780000, MOUSE_WHEELED), false},
        MouseCase{"SidewaysWheel", MouseRecord(39, 103, 0x00780000, MOUSE_HWHEELED), false}),
    CaseName<MouseCase>);

// The size in the record is the buffer's, which can differ from what the window shows. The test
// therefore asks only for the kind of event, not for any size in it.
TEST(ConsoleEvents, AWindowSizeRecordAsksForTheSizeAgain) {
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = {100, 30};
    EXPECT_EQ(windows::Translate(record, wholeWindow, 80, 25).kind, ConsoleEvent::Kind::resize);
    // Only the type changes and the size data stays in the union, so this also shows that the type
    // alone decides how a record is read.
    record.EventType = FOCUS_EVENT;
    EXPECT_EQ(windows::Translate(record, wholeWindow, 80, 25).kind, ConsoleEvent::Kind::none);
}

struct AreaCase {
    const char* name;
    SMALL_RECT window;
    WindowArea expected;
};

class ConsoleArea : public testing::TestWithParam<AreaCase> {};

TEST_P(ConsoleArea, IsWhatTheWindowShows) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The buffer is far taller than any of the windows, so an area taken from the buffer's size
    // instead of the window's rectangle would fail every case.
    info.dwSize = {120, 9001};
    info.srWindow = GetParam().window;
    EXPECT_EQ(windows::VisibleArea(info), GetParam().expected);
}

// The console's rectangle includes its right and bottom cells, so each length is the difference
// plus one: rows 8970 to 9000 are 31, and columns 10 to 49 are 40.
INSTANTIATE_TEST_SUITE_P(
    Windows, ConsoleArea,
    testing::Values(AreaCase{"WholeBuffer", {0, 0, 79, 24}, {0, 0, 80, 25}},
                    AreaCase{"ScrolledDown", {0, 8970, 119, 9000}, {0, 8970, 120, 31}},
                    AreaCase{"ScrolledRight", {10, 0, 49, 19}, {10, 0, 40, 20}}),
    CaseName<AreaCase>);

// Start and end are the first and last lines of the cursor within a cell of eight lines, numbered
// 0 to 7.
struct CursorCase {
    const char* name;
    std::uint8_t start;
    std::uint8_t end;
    bool visible;
    DWORD size;  // percent of the cell, when visible
};

class ConsoleCursorShape : public testing::TestWithParam<CursorCase> {};

TEST_P(ConsoleCursorShape, FillsThePartOfTheCellTheBiosShapeDoes) {
    const CursorCase& c = GetParam();
    const CONSOLE_CURSOR_INFO cursor = windows::ConsoleCursor(c.start, c.end);
    // The console's BOOL is an integer in which any nonzero value means true, hence the comparison
    // with FALSE before it meets a bool.
    EXPECT_EQ(cursor.bVisible != FALSE, c.visible);
    // The console refuses a size outside 1 to 100, even for a hidden cursor.
    EXPECT_GE(cursor.dwSize, 1u);
    EXPECT_LE(cursor.dwSize, 100u);
    // A hidden cursor may have any size within the limits above, so the 0 in the hidden cases is
    // never compared.
    if (c.visible) {
        EXPECT_EQ(cursor.dwSize, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConsoleCursorShape,
                         testing::Values(CursorCase{"Underline", 6, 7, true, 25},
                                         CursorCase{"Block", 0, 7, true, 100},
                                         CursorCase{"HalfBlock", 4, 7, true, 50},
                                         CursorCase{"EndBeyondTheCell", 0, 15, true, 100},
                                         CursorCase{"HiddenByBit5", 0x26, 7, false, 0},
                                         CursorCase{"StartAfterEnd", 7, 6, false, 0}),
                         CaseName<CursorCase>);

// Characters are looked up as code page 437 glyphs, where 0xB0 is the light shade, U+2591. Codes
// below 0x20 are pictures there too, not control characters: 1 must come out as the smiling face,
// and 0 as a blank.
TEST(ConsoleCells, KeepTheAttributeByteAndShowTheCharacterInUnicode) {
    const CHAR_INFO shade = windows::ConsoleCell({0xB0, 0x1F});
    EXPECT_EQ(shade.Char.UnicodeChar, L'\u2591');
    EXPECT_EQ(shade.Attributes, 0x1F);
    // Bit 7 is blink to the PC and a bright background to the console: kept as it is.
    const CHAR_INFO blinking = windows::ConsoleCell({'A', 0x9E});
    EXPECT_EQ(blinking.Char.UnicodeChar, L'A');
    EXPECT_EQ(blinking.Attributes, 0x9E);
    EXPECT_EQ(windows::ConsoleCell({0x00, 0x07}).Char.UnicodeChar, L' ');
    EXPECT_EQ(windows::ConsoleCell({0x01, 0x07}).Char.UnicodeChar, L'\u263A');
}

}  // namespace
