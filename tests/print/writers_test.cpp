/*
 * Renders one small fixture screen through the text, ANSI, HTML and SVG writers and checks what
 * they append to a string. Text and ANSI output is compared whole, while HTML and SVG are searched
 * for fragments, which leaves the rest of the document free to change.
 */
#include <gtest/gtest.h>

#include <string>

#include "print/ansi_writer.h"
#include "print/html_writer.h"
#include "print/screen.h"
#include "print/svg_writer.h"
#include "print/text_writer.h"

namespace {

// Four columns, three rows: "<&" and a blinking "x" on the first row, byte 0 and blanks
// after it, and a blank last row.
print::Screen Fixture() {
    print::Screen screen;
    screen.columns = 4;
    screen.rows = 3;
    // Cells are stored row by row, so index 4 starts the second row. Index 7 keeps the yellow on
    // blue blank, which gives that row a colour change at its end.
    screen.cells.assign(12, pc::Cell{' ', 0x1E});
    screen.cells[0] = {'<', 0x1E};
    screen.cells[1] = {'&', 0x1E};
    screen.cells[2] = {'x', 0x9E};  // yellow on blue, blinking
    screen.cells[4] = {'a', 0x07};
    screen.cells[5] = {0, 0x07};
    screen.cells[6] = {'b', 0x07};
    return screen;
}

TEST(TextWriter, DropsTrailingBlanksAndBlankRowsAndShowsByteZeroAsABlank) {
    std::string out;
    print::AppendText(Fixture(), out);
    EXPECT_EQ(out, "<&x\na b\n");
}

TEST(AnsiWriter, EachRowSetsItsColoursFromAResetAndEndsReset) {
    std::string out;
    print::AppendAnsi(Fixture(), out);
    // Blink is switched on and off around "x" without repeating the colours. In the second row
    // attribute 0x07 needs nothing beyond the reset, and the last blank is still written because
    // its background is blue.
    EXPECT_EQ(out,
              "\x1b[0;93;44m<&\x1b[5mx\x1b[25m \x1b[0m\n"
              "\x1b[0ma b\x1b[93;44m \x1b[0m\n"
              "\x1b[0;93;44m    \x1b[0m\n");
}

TEST(HtmlWriter, EscapesMarkupAndBlinksOnlyTheBlinkingCell) {
    std::string out;
    print::AppendHtml({Fixture()}, "a <title>", out);
    EXPECT_NE(out.find("<title>a &lt;title&gt;</title>"), std::string::npos);
    EXPECT_NE(out.find("<pre class=\"screen\"><span style=\"color:#ffff55;background:#0000aa\">"
                       "&lt;&amp;</span><span class=\"blink\" style=\"color:#ffff55;background:"
                       "#0000aa\">x</span>"),
              std::string::npos)
        << out;
    // The search begins after the blinking cell, so a blink that leaked into a later span would be
    // found.
    EXPECT_EQ(out.find("class=\"blink\"", out.find("x</span>")), std::string::npos);
}

TEST(SvgWriter, StacksScreensAndPlacesEachCharacterOnItsCell) {
    std::string out;
    print::AppendSvg({Fixture(), Fixture()}, "t", out);
    // A cell is 8 by 16: four columns make 32, and two screens of three rows make 2 * 48 = 96.
    // Text sits 12 below the top of its row, hence 12, 28 and, on the second screen, 48 + 12 = 60.
    EXPECT_NE(out.find("width=\"32\" height=\"96\" viewBox=\"0 0 32 96\""), std::string::npos);
    EXPECT_NE(out.find("<text y=\"12\" fill=\"#ffff55\"><tspan x=\"0\">&lt;</tspan><tspan "
                       "x=\"8\">&amp;</tspan><tspan x=\"16\">x</tspan></text>"),
              std::string::npos)
        << out;
    // The second screen's first row, 48 pixels down.
    EXPECT_NE(out.find("<text y=\"60\" fill=\"#ffff55\">"), std::string::npos);
    EXPECT_NE(out.find("<text y=\"28\" fill=\"#aaaaaa\"><tspan x=\"0\">a</tspan> <tspan "
                       "x=\"16\">b</tspan></text>"),
              std::string::npos);
}

}  // namespace
