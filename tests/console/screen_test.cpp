/*
 * Checks the console's text output against an emulated PC display, by comparing the cells and
 * cursor that end up there with the console's own record in console::state. A test first calls
 * Start for the display, then usually process::StartProcess, which takes the screen size, cursor
 * and video mode from it. Both console::state and pc::display are global, so whatever a test needs
 * to differ from start-up must be set in its own body. Console positions count from 1, column
 * before row.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/console_state.h"
#include "pc/display.h"
#include "pc/headless_host.h"
#include "process/startup.h"

namespace {

using namespace pc::headless;

class Screen : public ::testing::Test {
  protected:
    void SetUp() override {
        Start();
        process::StartProcess();
    }
};

TEST(DetectScreen, RowsFromTheBiosByte) {
    struct Case {
        std::uint8_t rowsMinusOne;
        int rows;
    };
    // A byte of 20 would mean 21 rows, yet 25 is expected, just as for 0; 42 and 49 give the byte
    // plus one.
    for (const Case c : {Case{24, 25}, Case{0, 25}, Case{20, 25}, Case{42, 43}, Case{49, 50}}) {
        Start({.columns = 80, .rows = c.rows});
        // Must come after Start and before StartProcess, whose detection is under test.
        pc::display.biosRowsMinusOne = c.rowsMinusOne;
        process::StartProcess();
        EXPECT_EQ(console::state.screenRows, c.rows) << "byte " << int(c.rowsMinusOne);
        EXPECT_EQ(console::state.screenColumns, 80);
    }
}

TEST(DetectScreen, SavesTheShapeAndSeedsTheCursorFromTheDisplay) {
    Start();
    pc::VideoSetCursorPosition(9, 4);
    // The saved shape packs the start line into the high byte and the end line into the low one,
    // giving 0x0B0C.
    pc::VideoSetCursorShape(0x0B, 0x0C);
    process::StartProcess();
    EXPECT_EQ(console::state.savedCursorShape, 0x0B0C);
    // The display counts from 0 and the console from 1, so position (9, 4) becomes column 10, row
    // 5.
    EXPECT_EQ(console::state.cursorColumn, 10);
    EXPECT_EQ(console::state.cursorRow, 5);
    EXPECT_EQ(console::state.videoMode, 3);
}

// Before any start-up step the console already writes through the display services.
TEST(OutputDriver, StartsOutAsTheBiosDriver) {
    Start();
    // The driver is global, so a default one is put in explicitly. StartProcess is not run here,
    // hence the screen size set by hand.
    console::outputDriver = console::OutputDriver{};
    console::state.screenColumns = 80;
    console::state.screenRows = 25;
    console::Locate(3, 2);
    console::PutChar('A');
    console::Teletype('B');
    EXPECT_EQ(RowText(2).substr(2, 2), "AB");
    EXPECT_EQ(console::CursorColumn(), 5);
}

TEST_F(Screen, ClearScreenFillsEveryCellAndSetsBothColourPairs) {
    console::PutChar('x');
    console::ClearScreen(14, 1);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // 1 * 16 + 14 = 0x1E. ASSERT stops at the first wrong cell instead of reporting up to
            // 2000.
            ASSERT_EQ(AttributeAt(column, row), 0x1E);
            ASSERT_EQ(CharacterAt(column, row), ' ');
        }
    }
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 1);
    console::state.currentForeground = 4;
    console::ResetColours();
    EXPECT_EQ(console::state.currentForeground, 14);
    EXPECT_EQ(console::state.currentBackground, 1);
}

TEST_F(Screen, AttributesAreBackgroundTimesSixteenPlusForeground) {
    struct Case {
        std::uint16_t foreground, background;
        std::uint8_t attribute;
    };
    // Only the low byte of each colour counts: 0x010F on 0x0204 becomes 0x0F on 0x04, or 0x4F. A
    // foreground of 0x1E is not cut to four bits, so it reaches the background half.
    for (const Case c :
         {Case{14, 1, 0x1E}, Case{15, 9, 0x9F}, Case{0x1E, 0, 0x1E}, Case{0x010F, 0x0204, 0x4F}}) {
        console::ClearScreen(c.foreground, c.background);
        EXPECT_EQ(AttributeAt(40, 12), c.attribute) << c.foreground << " on " << c.background;
        console::PutChar('x');
        EXPECT_EQ(AttributeAt(1, 1), c.attribute);
    }
}

TEST_F(Screen, ClearToNormalLeavesTheColourFieldsAlone) {
    console::ClearScreen(14, 1);
    // 12 differs from both the default 14 and the normal 7, so any write to the field would show.
    console::state.currentForeground = 12;
    console::Locate(5, 5);
    console::ClearToNormal();
    EXPECT_EQ(AttributeAt(1, 1), 0x07);
    EXPECT_EQ(AttributeAt(80, 25), 0x07);
    EXPECT_EQ(console::state.currentForeground, 12);
    EXPECT_EQ(console::state.defaultForeground, 14);
    EXPECT_EQ(console::state.defaultBackground, 1);
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 1);
}

TEST_F(Screen, HidingTwiceThenShowingRestoresTheFirstShape) {
    pc::VideoSetCursorShape(0x06, 0x07);
    console::HideCursor();
    EXPECT_FALSE(DisplayCursorVisible());
    EXPECT_EQ(pc::display.cursorStart, 0x20);
    EXPECT_EQ(pc::display.cursorEnd, 0x07);
    // A second hide must not save the hidden shape (start 0x20) over the real one, or ShowCursor
    // would restore an invisible cursor.
    console::HideCursor();
    console::ShowCursor();
    EXPECT_TRUE(DisplayCursorVisible());
    EXPECT_EQ(pc::display.cursorStart, 0x06);
    EXPECT_FALSE(console::state.cursorHidden);
}

TEST_F(Screen, PutCharWritesTheCurrentColoursWithBlink) {
    console::ClearScreen(7, 1);
    console::state.currentForeground = 12;
    console::state.blink = 0x80;
    console::PutChar('A');
    // 0x80 for blink + 1 * 16 + 12 = 0x9C.
    EXPECT_EQ(AttributeAt(1, 1), 0x9C);
    EXPECT_EQ(CharacterAt(1, 1), 'A');
    EXPECT_EQ(console::CursorColumn(), 2);
    // A zero byte neither draws nor advances the cursor.
    console::PutChar(0);
    EXPECT_EQ(console::CursorColumn(), 2);
    EXPECT_EQ(CharacterAt(2, 1), ' ');
}

TEST_F(Screen, PutCharWrapsAtTheLastColumnAndScrollsAtTheLastCell) {
    console::ClearScreen(15, 1);
    console::Locate(1, 1);
    console::PutChar('T');
    console::Locate(80, 3);
    console::PutChar('w');
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 4);
    console::Locate(80, 25);
    // Filling the last cell scrolls at once: 'z' moves to row 24, 'w' from row 3 to 2, and 'T' off
    // the top.
    console::PutChar('z');
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 25);
    EXPECT_EQ(CharacterAt(80, 24), 'z');  // scrolled up one row
    EXPECT_EQ(CharacterAt(80, 2), 'w');
    EXPECT_NE(CharacterAt(1, 1), 'T');
}

TEST_F(Screen, WritePlainLineBreaksMoveTheCursorAndScrollOnTheLastRow) {
    console::ClearScreen(15, 1);
    console::Locate(10, 3);
    console::PutChar('k');
    console::WritePlain("\r\n");
    EXPECT_EQ(console::CursorColumn(), 1);  // read back from the display, not the bookkeeping
    EXPECT_EQ(console::CursorRow(), 4);
    EXPECT_EQ(CharacterAt(10, 3), 'k');
    console::Locate(1, 25);
    console::WritePlain("\r\n");
    EXPECT_EQ(console::CursorRow(), 25);
    EXPECT_EQ(CharacterAt(10, 2), 'k');
}

TEST_F(Screen, WritePlainKeepsTheColoursOnTheScreen) {
    console::ClearScreen(14, 1);
    console::state.currentForeground = 12;
    console::WritePlain("ab");
    // Still 14 on 1 from ClearScreen; the current foreground 12 would have given 0x1C.
    EXPECT_EQ(AttributeAt(1, 1), 0x1E);
    EXPECT_EQ(RowText(1).substr(0, 2), "ab");
}

TEST_F(Screen, ControlBytesAndTab) {
    console::ClearScreen(15, 1);
    console::Locate(5, 2);
    console::PutChar('\b');
    EXPECT_EQ(console::CursorColumn(), 4);
    console::Locate(1, 2);
    console::PutChar('\b');
    EXPECT_EQ(console::CursorColumn(), 1);
    console::PutChar('\a');
    EXPECT_TRUE(pc::display.bellRang);
    // From column 1 the tab goes to column 9, so the next symbol lands there.
    console::PutChar('\t');
    EXPECT_EQ(console::state.cursorColumn, 9);  // read back after the operating system moved it
    console::PutChar(1);                        // other control bytes show as symbols
    EXPECT_EQ(CharacterAt(9, 2), 1);
}

TEST_F(Screen, LocateBringsAPositionOffTheScreenOntoIt) {
    struct Case {
        std::uint16_t column, row;
        int wantColumn, wantRow;
    };
    // The low byte is taken before clamping: 0x0105 gives column 5, where clamping the full 261
    // would give 80.
    for (const Case c : {Case{81, 26, 80, 25}, Case{0, 0, 1, 1}, Case{200, 3, 80, 3},
                         Case{0x0105, 0x0203, 5, 3}}) {
        console::Locate(c.column, c.row);
        EXPECT_EQ(console::CursorColumn(), c.wantColumn) << c.column << "," << c.row;
        EXPECT_EQ(console::CursorRow(), c.wantRow) << c.column << "," << c.row;
    }
}

}  // namespace
