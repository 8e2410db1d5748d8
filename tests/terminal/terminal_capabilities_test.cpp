/*
 * Checks the decisions made from a terminal's name, its environment settings and its terminfo
 * entry: whether the cursor can be addressed, and which colour mode to use. The colour decision is
 * driven by a table in which a row holds the inputs and the expected mode, and one parameterised
 * test passes them to ChooseColourMode. The inputs are handed over as values, so no real
 * environment or terminfo database is needed.
 */
#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

#include "named_cases.h"

namespace {

using namespace terminal;
using sgr::ColourMode;

// A null pointer stands for a name that is not set at all and must be accepted as input, with the
// answer no.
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

// The rows are filled in by position, so the order of the fields must match the table below. An
// entry of nullopt means that terminfo has none for the name, which is different from an entry
// with 0 colours.
struct ColourCase {
    const char* name;
    const char* term;
    const char* colorterm;
    const char* noColor;
    std::optional<TerminfoEntry> entry;
    ColourMode expected;
};

using test_support::CaseName;
using test_support::PrintTo;

class ColourDepth : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDepth, FollowsTermColortermAndNoColor) {
    const ColourCase& row = GetParam();
    // The braces fill the argument by position too: name, COLORTERM, NO_COLOR, entry.
    EXPECT_EQ(ChooseColourMode({row.term, row.colorterm, row.noColor, row.entry}), row.expected);
}

// Short names that keep a table row on one or two lines.
constexpr ColourMode mono = ColourMode::monochrome;
constexpr ColourMode ansi8 = ColourMode::ansi8;
constexpr ColourMode ansi16 = ColourMode::ansi16;
constexpr ColourMode direct = ColourMode::trueColour;

// Neighbouring rows often differ in one input, which shows what decides. For "myterm" with
// "truecolor" and 256 colours, the direct colour flag alone moves the result from ansi16 to
// trueColour. With 8 colours "xterm" gives ansi16 but "myterm" ansi8, so there the name decides.
// For "screen.xterm-256color" even the flag does not help. A new rule needs a row on either side
// of its boundary, each with its own name, as the names label the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourDepth,
    ::testing::Values(
        // 24-bit: COLORTERM says so and TERM's entry or family can show it.
        ColourCase{"XtermTruecolor", "xterm-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"Xterm24bit", "xterm-256color", "24bit", "", Colours(256), direct},
        ColourCase{"XtermColortermYes", "xterm-256color", "yes", "", Colours(256), ansi16},
        ColourCase{"XtermWithoutColorterm", "xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"TmuxTruecolor", "tmux-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"KittyWithoutEntryTruecolor", "kitty", "truecolor", "", std::nullopt, direct},
        ColourCase{"UnknownWithRgbEntryTruecolor", "myterm", "truecolor", "", Colours(256, true),
                   direct},
        ColourCase{"UnknownWith256EntryTruecolor", "myterm", "truecolor", "", Colours(256), ansi16},
        ColourCase{"UnknownWithoutEntryTruecolor", "myterm", "truecolor", "", std::nullopt, ansi16},
        // Never for the multiplexers, consoles and VT terminals, whatever COLORTERM says.
        ColourCase{"Screen256Truecolor", "screen-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"ScreenXtermWithRgbTruecolor", "screen.xterm-256color", "truecolor", "",
                   Colours(256, true), ansi16},
        ColourCase{"Screen8Truecolor", "screen", "truecolor", "", Colours(8), ansi16},
        ColourCase{"Dvtm256Truecolor", "dvtm-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"Dvtm8Truecolor", "dvtm", "truecolor", "", Colours(8), ansi8},
        ColourCase{"LinuxTruecolor", "linux", "truecolor", "", Colours(8), ansi8},
        ColourCase{"LinuxWithoutEntry", "linux", "", "", std::nullopt, ansi8},
        // Eight colours: bold for bright, unless the family takes SGR 90-97.
        ColourCase{"Xterm8", "xterm", "", "", Colours(8), ansi16},
        ColourCase{"Vte8", "vte", "", "", Colours(8), ansi16},
        ColourCase{"Mlterm8", "mlterm", "", "", Colours(8), ansi16},
        ColourCase{"Unknown8", "myterm", "", "", Colours(8), ansi8},
        // No colours: NO_COLOR set and not empty, or an entry or name without them.
        ColourCase{"NoColorSet", "xterm-256color", "truecolor", "1", Colours(256), mono},
        ColourCase{"NoColorUnset", "xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"Vt100EntryWithoutColours", "vt100", "truecolor", "", Colours(0), mono},
        ColourCase{"XtermMono", "xterm-mono", "", "", Colours(0), mono},
        ColourCase{"Vt220WithoutEntry", "vt220", "", "", std::nullopt, mono},
        ColourCase{"Vte256WithoutEntry", "vte-256color", "", "", std::nullopt, ansi16},
        ColourCase{"MonoNameWithoutEntry", "myterm-mono", "", "", std::nullopt, mono}),
    CaseName<ColourCase>);

}  // namespace
