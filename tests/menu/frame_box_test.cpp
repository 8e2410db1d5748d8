#include "menu/frame_box.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "console/screen.h"
#include "menu/menu_table.h"
#include "named_cases.h"
#include "pc/headless_host.h"
#include "process/startup.h"
#include "screen_text.h"

namespace {

using menu_test::Shown;
using test_support::CaseName;
using test_support::PrintTo;

struct LinesCase {
    const char* name;
    std::uint16_t style;
    const char* top;
    const char* middle;
    const char* bottom;
};

class FrameBoxLinesTest : public ::testing::TestWithParam<LinesCase> {};

// A 3 x 3 box at (5, 3): one blank inner cell inside eight frame characters, all in the box's
// colours, nothing drawn around it, and the console's colours as they were.
TEST_P(FrameBoxLinesTest, DrawsTheFrameInTheBoxColours) {
    const LinesCase& c = GetParam();
    pc::headless::Start({});
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(7, 0);
        console::state.currentForeground = 12;
        console::state.currentBackground = 3;
        menu::FrameBox(c.style, 14, 1, 3, 3, 5, 3);
    });
    EXPECT_EQ(Shown(2), "");
    EXPECT_EQ(Shown(3), std::string("    ") + c.top);
    EXPECT_EQ(Shown(4), std::string("    ") + c.middle);
    EXPECT_EQ(Shown(5), std::string("    ") + c.bottom);
    EXPECT_EQ(Shown(6), "");
    for (int row = 2; row <= 6; ++row) {
        for (int column = 4; column <= 8; ++column) {
            const bool inBox = row >= 3 && row <= 5 && column >= 5 && column <= 7;
            EXPECT_EQ(pc::headless::AttributeAt(column, row), inBox ? 0x1E : 0x07)
                << "column " << column << " row " << row;
        }
    }
    EXPECT_EQ(console::state.currentForeground, 12);
    EXPECT_EQ(console::state.currentBackground, 3);
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameBoxLinesTest,
                         ::testing::Values(LinesCase{"Style0Double", 0, "╔═╗", "║ ║", "╚═╝"},
                                           LinesCase{"Style1Single", 1, "┌─┐", "│ │", "└─┘"},
                                           LinesCase{"Style2Double", 2, "╔═╗", "║ ║", "╚═╝"}),
                         CaseName<LinesCase>);

struct DisplayCase {
    std::uint8_t mode;
    std::uint16_t foreground;
    std::uint16_t background;
    std::uint8_t attribute;
};

// A monochrome display cannot show blue, so a blue frame is drawn grey and a bright blue one
// bright white; the background stays as asked.
TEST(FrameBoxColourTest, MonochromeDisplayTurnsBlueToGrey) {
    const DisplayCase cases[] = {
        {7, 1, 0, 0x07}, {7, 9, 1, 0x1F}, {7, 4, 0, 0x04}, {7, 15, 0, 0x0F}, {3, 1, 0, 0x01},
    };
    for (const DisplayCase& c : cases) {
        pc::headless::Start({.mode = c.mode});
        pc::headless::RunProgram([&] {
            process::StartProcess();
            menu::FrameBox(2, c.foreground, c.background, 3, 3, 1, 1);
        });
        SCOPED_TRACE(testing::Message()
                     << "mode " << int{c.mode} << " foreground " << c.foreground);
        EXPECT_EQ(pc::headless::AttributeAt(1, 1), c.attribute);  // a frame line
        EXPECT_EQ(pc::headless::AttributeAt(2, 2), c.attribute);  // the cleared inside
    }
}

}  // namespace
