#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace terminal;

TEST(TerminalCapabilities, CursorAddressingNeedsARealTerminalName) {
    EXPECT_FALSE(CanAddressCursor(nullptr));
    EXPECT_FALSE(CanAddressCursor(""));
    EXPECT_FALSE(CanAddressCursor("dumb"));
    EXPECT_TRUE(CanAddressCursor("xterm-256color"));
    EXPECT_TRUE(CanAddressCursor("linux"));
}

// ---- The colour depth ----

TerminfoEntry Colours(int colours, bool directColour = false) {
    TerminfoEntry entry;
    entry.colours = colours;
    entry.directColour = directColour;
    return entry;
}

struct ColourCase {
    const char* term;
    const char* colorterm;
    const char* noColor;
    std::optional<TerminfoEntry> entry;
    ColourMode expected;
};

void PrintTo(const ColourCase& row, std::ostream* out) {
    *out << "TERM=" << row.term << " COLORTERM=" << row.colorterm << " NO_COLOR=" << row.noColor
         << (row.entry ? " entry colours " + std::to_string(row.entry->colours) : " no entry")
         << (row.entry && row.entry->directColour ? " RGB" : "");
}

class ColourDepth : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDepth, FollowsTermColortermAndNoColor) {
    const ColourCase& row = GetParam();
    EXPECT_EQ(ChooseColourMode({row.term, row.colorterm, row.noColor, row.entry}), row.expected);
}

constexpr ColourMode mono = ColourMode::monochrome;
constexpr ColourMode ansi8 = ColourMode::ansi8;
constexpr ColourMode ansi16 = ColourMode::ansi16;
constexpr ColourMode direct = ColourMode::trueColour;

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourDepth,
    ::testing::Values(
        // 24-bit: COLORTERM says so and TERM's entry or family can show it.
        ColourCase{"xterm-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"xterm-256color", "24bit", "", Colours(256), direct},
        ColourCase{"xterm-256color", "yes", "", Colours(256), ansi16},
        ColourCase{"xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"tmux-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"kitty", "truecolor", "", std::nullopt, direct},
        ColourCase{"myterm", "truecolor", "", Colours(256, true), direct},
        ColourCase{"myterm", "truecolor", "", Colours(256), ansi16},
        ColourCase{"myterm", "truecolor", "", std::nullopt, ansi16},
        // Never for the multiplexers, consoles and VT terminals, whatever COLORTERM says.
        ColourCase{"screen-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"screen.xterm-256color", "truecolor", "", Colours(256, true), ansi16},
        ColourCase{"screen", "truecolor", "", Colours(8), ansi16},
        ColourCase{"dvtm-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"dvtm", "truecolor", "", Colours(8), ansi8},
        ColourCase{"linux", "truecolor", "", Colours(8), ansi8},
        ColourCase{"linux", "", "", std::nullopt, ansi8},
        // Eight colours: bold for bright, unless the family takes SGR 90-97.
        ColourCase{"xterm", "", "", Colours(8), ansi16},
        ColourCase{"vte", "", "", Colours(8), ansi16},
        ColourCase{"myterm", "", "", Colours(8), ansi8},
        // No colours: NO_COLOR set and not empty, or an entry or name without them.
        ColourCase{"xterm-256color", "truecolor", "1", Colours(256), mono},
        ColourCase{"xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"vt100", "truecolor", "", Colours(0), mono},
        ColourCase{"xterm-mono", "", "", Colours(0), mono},
        ColourCase{"vt220", "", "", std::nullopt, mono},
        ColourCase{"vte-256color", "", "", std::nullopt, ansi16},
        ColourCase{"myterm-mono", "", "", std::nullopt, mono}));

}  // namespace
