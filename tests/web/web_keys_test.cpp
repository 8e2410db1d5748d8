/*
 * Checks that a key pressed in the browser gives the same character and scan code as the same key
 * in an xterm. Each case pairs a browser key with the bytes an xterm sends; the terminal decoder
 * turns the bytes into the expected keystroke, so the two hosts are held to each other and no key
 * codes are written down here. Keys without a code must give no keystroke.
 */
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/input_decoder.h"

namespace {

using web::BrowserKey;
using web::NamedKey;

// What an xterm sends for a key; the terminal host's decoder makes its keystroke of that.
std::vector<pc::Keystroke> TerminalKeys(const std::string& bytes) {
    terminal::InputDecoder decoder;
    std::vector<terminal::InputEvent> events;
    terminal::Feed(decoder, bytes, events);
    // A lone escape byte could still begin a sequence; the timeout settles it as the Escape key.
    terminal::Timeout(decoder, events);
    std::vector<pc::Keystroke> keys;
    for (const auto& event : events) {
        keys.push_back(event.keystroke);
    }
    return keys;
}

struct KeyCase {
    const char* name;
    BrowserKey key;
    std::string xtermBytes;
};

BrowserKey Named(NamedKey named, bool shift = false) {
    return {0, named, shift};
}

BrowserKey Typed(char32_t typed) {
    return {typed, NamedKey::none, false};
}

// Counts on f1 to f12 being consecutive in NamedKey: Function(5) is f1 + 4.
NamedKey Function(int n) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
}

// The numbers in the function keys' sequences have gaps, F10 being 21 and F11 23, and the 2 after
// the semicolon stands for Shift. The two UTF-8 bytes of U+00E9 must decode to one keystroke.
const KeyCase keyCases[] = {
    {"Up", Named(NamedKey::up), "\x1b[A"},
    {"Down", Named(NamedKey::down), "\x1b[B"},
    {"Right", Named(NamedKey::right), "\x1b[C"},
    {"Left", Named(NamedKey::left), "\x1b[D"},
    {"Home", Named(NamedKey::home), "\x1b[H"},
    {"End", Named(NamedKey::end), "\x1b[F"},
    {"PageUp", Named(NamedKey::pageUp), "\x1b[5~"},
    {"PageDown", Named(NamedKey::pageDown), "\x1b[6~"},
    {"Insert", Named(NamedKey::insert), "\x1b[2~"},
    {"Delete", Named(NamedKey::del), "\x1b[3~"},
    {"Tab", Named(NamedKey::tab), "\t"},
    {"ShiftTab", Named(NamedKey::tab, true), "\x1b[Z"},
    {"Enter", Named(NamedKey::enter), "\r"},
    {"Escape", Named(NamedKey::escape), "\x1b"},
    {"Backspace", Named(NamedKey::backspace), "\x7f"},
    {"F1", Named(Function(1)), "\x1bOP"},
    {"F5", Named(Function(5)), "\x1b[15~"},
    {"ShiftF5", Named(Function(5), true), "\x1b[15;2~"},
    {"F10", Named(Function(10)), "\x1b[21~"},
    {"F11", Named(Function(11)), "\x1b[23~"},
    {"F12", Named(Function(12)), "\x1b[24~"},
    {"LowerCase", Typed('d'), "d"},
    {"UpperCase", Typed('D'), "D"},
    {"Digit", Typed('7'), "7"},
    {"Space", Typed(' '), " "},
    {"BeyondAscii", Typed(U'\u00E9'), "\xc3\xa9"},
};

class BrowserKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeys, GiveTheTerminalHostsKeyCode) {
    const KeyCase& c = GetParam();
    const std::vector<pc::Keystroke> expected = TerminalKeys(c.xtermBytes);
    // Guards the indexing below, and catches bytes that decode to several events or none.
    ASSERT_EQ(expected.size(), 1u);
    const auto keystroke = web::KeystrokeFor(c.key);
    ASSERT_TRUE(keystroke.has_value());
    EXPECT_EQ(keystroke->character, expected[0].character);
    EXPECT_EQ(keystroke->scan, expected[0].scan);
}

std::string CaseName(const ::testing::TestParamInfo<KeyCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeys, ::testing::ValuesIn(keyCases), CaseName);

TEST(BrowserKeysWithoutCode, GiveNoKeystroke) {
    EXPECT_FALSE(web::KeystrokeFor(Typed(U'\u20AC')).has_value());  // no euro sign in CP437
    EXPECT_FALSE(web::KeystrokeFor(BrowserKey{}).has_value());
}

}  // namespace
