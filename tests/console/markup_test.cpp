/*
 * Writes marked-up text on the headless machine and reads back the characters and attribute bytes
 * its screen then holds. The table tests cover one call each from given colours and video mode;
 * the MarkupStatement tests cover what lasts between calls and the limit on a call's length. Both
 * start the host, then the process, then clear the screen, which sets the colours the text begins
 * with. Columns and rows count from 1.
 */
#include "console/markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/screen.h"
#include "console/tag_table.h"
#include "named_cases.h"
#include "pc/display.h"
#include "pc/headless_host.h"
#include "process/startup.h"

namespace {

using namespace pc::headless;
using test_support::CaseName;
using test_support::PrintTo;

// Strictly rising neighbours put the whole table in order and rule out a name that occurs twice.
TEST(TagTable, EveryNameIsFoundAndTheTableIsSorted) {
    const console::ColourTag* entries = console::TagTableEntries();
    for (int i = 0; i < console::tagCount; ++i) {
        // Compares addresses, not names: the lookup must return the table's own entry.
        EXPECT_EQ(console::FindTag(entries[i].name), &entries[i]) << entries[i].name;
        if (i > 0) {
            EXPECT_LT(std::strcmp(entries[i - 1].name, entries[i].name), 0);
        }
    }
    // Near misses: a prefix, a longer name, a wrong case, wrong spaces, and words sorting at
    // either end. "Black" fails here although markup takes tags in any case, so FindTag needs the
    // name in lower case.
    for (const char* miss : {"", "bright", "bright cyanx", "Black", "bright  cyan", " red",
                             "brightcyan", "zzz", "a", "command"}) {
        EXPECT_EQ(console::FindTag(miss), nullptr) << '"' << miss << '"';
    }
}

// An attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top one: 14 on 1 is 0x1E, and 0x9E when blinking. Mode 3 is colour text, 7
// monochrome. An empty attributes list checks the text alone.
struct MarkupCase {
    const char* name;
    const char* text;
    std::uint8_t foreground;
    std::uint8_t background;
    std::uint8_t mode;
    std::string shown;
    std::vector<std::uint8_t> attributes;  // of the first shown cells
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

// Starts the machine afresh for each row, so colours left by one row cannot reach the next.
TEST_P(Markup, ShowsTextInItsColours) {
    const MarkupCase& c = GetParam();
    Start({.mode = c.mode});
    process::StartProcess();
    console::ClearScreen(c.foreground, c.background);
    console::WriteMarkup(c.text);
    EXPECT_EQ(RowText(1).substr(0, c.shown.size()), c.shown);
    // The cell after the expected text must be blank; otherwise a tag's leftover characters would
    // pass the prefix check above.
    EXPECT_EQ(CharacterAt(static_cast<int>(c.shown.size()) + 1, 1), ' ') << "nothing more shown";
    for (std::size_t i = 0; i < c.attributes.size(); ++i) {
        EXPECT_EQ(AttributeAt(static_cast<int>(i) + 1, 1), c.attributes[i]) << "cell " << i + 1;
    }
}

// Some values worked out: "~321" wraps to 321 - 256 = 65, an "A". On monochrome the hue is lost
// but brightness stays, so red on 1 gives 0x17 and bright red 0x1F. Reverse sets the background to
// 7 and keeps the foreground, 0x1E becoming 0x7E, except that grey 7 turns black, since grey on
// grey could not be read: 0x07 becomes 0x70. Text that forms no known tag is shown as it stands,
// brackets included.
INSTANTIATE_TEST_SUITE_P(
    Tags, Markup,
    ::testing::Values(
        MarkupCase{"BrightCyan", "<BRIGHT CYAN>x", 14, 1, 3, "x", {0x1B}},
        MarkupCase{"BrightCyanOnMonochrome", "<BRIGHT CYAN>x", 7, 0, 7, "x", {0x0F}},
        MarkupCase{"MixedCaseName", "<Bright Magenta>x", 14, 1, 3, "x", {0x1D}},
        MarkupCase{
            "TwoSpacesIsNoTag", "<BRIGHT  MAGENTA>x", 14, 1, 3, "<BRIGHT  MAGENTA>x", {0x1E}},
        MarkupCase{"NoSpaceIsNoTag", "<BRIGHTMAGENTA>x", 14, 1, 3, "<BRIGHTMAGENTA>x", {0x1E}},
        MarkupCase{
            "LeadingSpaceIsNoTag", "< bright magenta>x", 14, 1, 3, "< bright magenta>x", {0x1E}},
        MarkupCase{"UnknownNameKeepsTheColours",
                   "   <command>",
                   14,
                   1,
                   3,
                   "   <command>",
                   {0x1E, 0x1E, 0x1E, 0x1E}},
        MarkupCase{"UnknownNameAfterText", "LHA <ret>", 14, 1, 3, "LHA <ret>", {}},
        MarkupCase{"EmptyTag", "<>", 14, 1, 3, "<>", {0x1E, 0x1E}},
        MarkupCase{"UnclosedTag", "a<red", 14, 1, 3, "a<red", {0x1E, 0x1E}},
        MarkupCase{"LoneOpeningBracket", "<", 14, 1, 3, "<", {0x1E}},
        MarkupCase{"DoubleOpeningBracket", "<<RED>x", 14, 1, 3, "<<RED>x", {0x1E, 0x1E, 0x1E}},
        MarkupCase{"TagAfterAStrayBracket", "<x<RED>y", 14, 1, 3, "<xy", {0x1E, 0x1E, 0x14}},
        MarkupCase{"TildeShowsATagLiterally", "~<RED>x", 14, 1, 3, "<RED>x", {0x1E}},
        MarkupCase{"TildeCodes", "~65~66", 14, 1, 3, "AB", {0x1E}},
        MarkupCase{"TildeCodeWrapsAt256", "~321", 14, 1, 3, "A", {}},
        MarkupCase{"TildeTilde", "~~a", 14, 1, 3, "~a", {}},
        MarkupCase{"TildeBeforeAnyOtherByte", "~xa~", 14, 1, 3, "xa", {}},
        MarkupCase{"AmpersandIsPlain", "&Quit", 14, 1, 3, "&Quit", {}},
        MarkupCase{
            "BlinkStaysOnAcrossColours", "<BLINK>a<BRIGHT RED>b", 7, 1, 3, "ab", {0x97, 0x9C}},
        MarkupCase{"NormalRestoresTheColours", "<RED>a<NORMAL>b", 14, 1, 3, "ab", {0x14, 0x1E}},
        MarkupCase{"NormalEndsBlink", "<blink>a<normal>b", 14, 1, 3, "ab", {0x9E, 0x1E}},
        MarkupCase{"BoldTwiceIsBold", "<bold>a<bold>b", 1, 0, 3, "ab", {0x09, 0x09}},
        MarkupCase{"GrayWhiteAndHighlight",
                   "<gray>a<white>b<highlight>c",
                   14,
                   1,
                   3,
                   "abc",
                   {0x18, 0x17, 0x0F}},
        MarkupCase{"MonochromeColoursAndUnderline",
                   "<RED>a<BRIGHT RED>b<black>c<underline>d",
                   14,
                   1,
                   7,
                   "abcd",
                   {0x17, 0x1F, 0x10, 0x11}},
        MarkupCase{"UnderlineOnColourDoesNothing", "<underline>a", 14, 1, 3, "a", {0x1E}},
        MarkupCase{"ReverseOfGreyOnBlack", "<reverse>a", 7, 0, 3, "a", {0x70}},
        MarkupCase{"ReverseThenNormal", "<reverse>a<NORMAL>b", 14, 1, 3, "ab", {0x7E, 0x1E}},
        MarkupCase{"ReverseAfterAColour",
                   "<yellow>a<reverse>b<normal>c",
                   7,
                   0,
                   3,
                   "abc",
                   {0x0E, 0x7E, 0x07}}),
    CaseName<MarkupCase>);

// For tests that make several calls on one screen: each begins with 14 on 1, attribute 0x1E, in
// the host's default mode.
class MarkupStatement : public ::testing::Test {
  protected:
    void SetUp() override {
        Start();
        process::StartProcess();
        console::ClearScreen(14, 1);
    }
};

// "Press " fills columns 1 to 6 and "Space" 7 to 11, so the x after the reset lands in column 12.
TEST_F(MarkupStatement, ColoursCarryIntoTheNextCallUntilResetColours) {
    console::WriteMarkup("<BRIGHT CYAN>Press ");
    console::WriteMarkup("Space");
    EXPECT_EQ(AttributeAt(7, 1), 0x1B);
    console::ResetColours();
    console::WriteMarkup("x");
    EXPECT_EQ(AttributeAt(12, 1), 0x1E);
}

// NORMAL returns to the foreground recorded by the first call, here the 12 set by hand and not the
// 14 of the clear: b is 0x1C.
TEST_F(MarkupStatement, TheFirstCallAfterResetColoursRecordsTheDefaultForeground) {
    console::state.currentForeground = 12;
    console::WriteMarkup("<RED>a<NORMAL>b");
    EXPECT_EQ(AttributeAt(2, 1), 0x1C);
    console::WriteMarkup("<RED><NORMAL>c");  // already recorded: stays 12
    EXPECT_EQ(AttributeAt(3, 1), 0x1C);
}

// White is 7, which on the reversed background would be 0x77 and unreadable. The flag outlives the
// call, so the later "a" still comes out as 0x70 until ResetColours clears it.
TEST_F(MarkupStatement, ReverseTurnsALaterGreyForegroundBlack) {
    console::ClearScreen(7, 0);
    console::WriteMarkup("<reverse><white>");
    EXPECT_TRUE(console::state.reverseActive);
    console::WriteMarkup("a");
    EXPECT_EQ(AttributeAt(1, 1), 0x70);
    console::ResetColours();
    EXPECT_FALSE(console::state.reverseActive);
}

// From the start of row 2, 128 characters fill its 80 columns and 48 of row 3, which leaves the
// cursor in column 49.
TEST_F(MarkupStatement, OnlyTheFirst128CharactersAreTaken) {
    const std::string text(130, 'x');
    console::Locate(1, 2);
    console::WriteMarkup(text.c_str());
    EXPECT_EQ(console::CursorRow(), 3);
    EXPECT_EQ(console::CursorColumn(), 128 - 80 + 1);
    EXPECT_EQ(CharacterAt(48, 3), 'x');
    EXPECT_EQ(CharacterAt(49, 3), ' ');
}

// The five characters of "<RED>" leave room for 123: 80 on row 1 and 43 on row 2, with the cursor
// in column 44.
TEST_F(MarkupStatement, TagCharactersCountTowardsTheLimit) {
    const std::string text = "<RED>" + std::string(130, 'y');
    console::WriteMarkup(text.c_str());
    EXPECT_EQ(console::CursorColumn(), 123 - 80 + 1);
    EXPECT_EQ(console::CursorRow(), 2);
}

// The tag never closes, so the 128 characters taken, the bracket among them, are shown as text and
// the cursor ends in column 49.
TEST_F(MarkupStatement, AnUnclosedTagAtTheLimitStaysInsideItsBuffers) {
    const std::string text = "<" + std::string(200, 'q');
    console::WriteMarkup(text.c_str());  // the sanitizers watch the 128-byte buffers here
    EXPECT_EQ(console::CursorColumn(), 128 - 80 + 1);
}

}  // namespace
