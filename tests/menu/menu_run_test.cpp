/*
 * Runs menus on the headless machine and checks drawing, keys, mouse handling and the state left
 * behind. A test queues its input steps, runs the menu inside RunProgram, directly or through
 * RunMenu, and afterwards reads the screen, the result and the steps left over. The result is the
 * 1-based number of the chosen item, 0 when nothing was chosen, or notReturned when the input ran
 * out first. Tests that need two menus in a row run both inside one program, so that mouse state
 * carries over from the first to the second.
 */
#include "menu/menu_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_state.h"
#include "menu_fixture.h"
#include "named_cases.h"
#include "pc/display.h"
#include "pc/mouse_driver.h"
#include "process/mouse.h"

namespace {

using namespace menu_test;
using test_support::CaseName;
using test_support::PrintTo;

// Rows 4 to 11 carry a line of text before the menu is drawn, so that the shadow shows what
// it keeps of it.
const std::string filler = "abcdefghijklmnopqrstuvwxyz0123";

TEST(MenuRunTest, LaysOutTitleFrameItemsAndShadow) {
    pc::headless::Start({});
    // Escape ends the run without choosing; the menu stays on the screen, so it can be read after
    // the program has ended.
    pc::headless::AddStep({escape});
    pc::headless::RunProgram([] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        for (int row = 4; row <= 11; ++row) {
            console::Locate(1, static_cast<std::uint16_t>(row));
            for (const char c : filler) {
                console::PutChar(static_cast<std::uint8_t>(c));
            }
        }
        AddAndRun(Menu{});
    });
    // The frame covers columns 10 to 20, so the text kept on its left is columns 1 to 9, and on
    // its right it starts at column 21, index 20.
    const std::string leftOf = filler.substr(0, 9);
    const std::string rightOf = filler.substr(20);
    EXPECT_EQ(Shown(4), "abcdefghiMenunopqrstuvwxyz0123");
    EXPECT_EQ(Shown(5), leftOf + "╔═════════╗" + rightOf);
    EXPECT_EQ(Shown(6), leftOf + "║Alpha    ║" + rightOf);
    EXPECT_EQ(Shown(7), leftOf + "║Bravo Two║" + rightOf);
    EXPECT_EQ(Shown(8), leftOf + "║Charlie  ║" + rightOf);
    EXPECT_EQ(Shown(9), leftOf + "╚═════════╝" + rightOf);
    EXPECT_EQ(Shown(10), filler);
    EXPECT_EQ(Shown(11), filler);

    // One letter stands for the colours of one cell. The shadow (S) is the frame's area moved two
    // columns right and one row down: columns 12 to 22 of rows 6 to 10, seen where the frame does
    // not cover it. It changes colours only, as the filler text in row 10 is still complete. Cells
    // after a short item's text have the frame's colours (F).
    EXPECT_EQ(Colours(4, 1, 30), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN");
    EXPECT_EQ(Colours(5, 1, 30), "NNNNNNNNNFFFFFFFFFFFNNNNNNNNNN");
    EXPECT_EQ(Colours(6, 1, 30), "NNNNNNNNNFBBBBBBBBBFSSNNNNNNNN");
    EXPECT_EQ(Colours(7, 1, 30), "NNNNNNNNNFHIIIIIIIIFSSNNNNNNNN");
    EXPECT_EQ(Colours(8, 1, 30), "NNNNNNNNNFHIIIIIIFFFSSNNNNNNNN");
    EXPECT_EQ(Colours(9, 1, 30), "NNNNNNNNNFFFFFFFFFFFSSNNNNNNNN");
    EXPECT_EQ(Colours(10, 1, 30), "NNNNNNNNNNNSSSSSSSSSSSNNNNNNNN");
    EXPECT_EQ(Colours(11, 1, 30), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN");
}

// The empty second item takes no row, so one Down goes from A to C. The result is still 3, C's
// place in the list as it was added.
TEST(MenuRunTest, EmptyItemsAreDroppedButKeepTheirNumbers) {
    const std::uint16_t result = RunMenu({.items = {"&A", "", "&C"}}, Typed({down, enter}));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(Shown(5), "         ╔═╗");
    EXPECT_EQ(Shown(6), "         ║A║");
    EXPECT_EQ(Shown(7), "         ║C║");
    EXPECT_EQ(Shown(8), "         ╚═╝");
}

// With nothing to choose from, the menu returns 0 at once, before it draws a frame, reads a key or
// probes for a mouse. The cursor ends at column 10 + 5 = 15, just after the title.
TEST(MenuRunTest, AllItemsEmptyWritesOnlyTheTitle) {
    const std::uint16_t result = RunMenu({.items = {"", ""}, .title = "Title"}, Typed({enter}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pc::headless::StepsLeft(), 1u);  // no key was waited for
    EXPECT_EQ(Shown(4), "         Title");
    for (int row = 5; row <= 10; ++row) {
        EXPECT_EQ(Shown(row), "") << "row " << row;
    }
    EXPECT_EQ(pc::headless::DisplayCursorColumn(), 15);  // after the title row
    EXPECT_EQ(pc::headless::DisplayCursorRow(), 4);
    EXPECT_FALSE(process::mouseInput.mouseProbed);
}

// The frame is three cells wide inside, from "One" and "Two"; the longer title runs on past its
// right edge.
TEST(MenuRunTest, TitleIsNotMeasured) {
    RunMenu({.items = {"&One", "&Two"}, .title = "A title wider than the frame"}, Typed({enter}));
    EXPECT_EQ(Shown(4), "         A title wider than the frame");
    EXPECT_EQ(Shown(5), "         ╔═══╗");
    EXPECT_EQ(Shown(6), "         ║One║");
}

// The tags take no cells, so "Me" fills columns 10 and 11 and "nu" begins at 12. Attribute 0x1E is
// yellow (14) on blue (1), and 0x1F is the bright white (15) on blue that the screen was cleared
// with.
TEST(MenuRunTest, TitleTagsTakeEffect) {
    RunMenu({.title = "<YELLOW>Me<NORMAL>nu"}, Typed({enter}));
    EXPECT_EQ(Shown(4), "         Menu");
    EXPECT_EQ(pc::headless::AttributeAt(10, 4), 0x1E);
    EXPECT_EQ(pc::headless::AttributeAt(12, 4), 0x1F);
}

// The item's text as added, then what its nine cells show and one colour letter for each of them.
struct DrawCase {
    std::uint16_t hotKeyMode;
    const char* text;
    const char* shown;
    const char* colours;
};

// The second item is drawn in the normal colours under a nine-cell first item, so it shows
// its hot-key marking and its padding.
TEST(MenuRunTest, DrawsItemsWithTheirHotKeysAndPadding) {
    // In mode 0 an ampersand marks the next character and is not shown, a doubled one shows a
    // single marked ampersand, and one at the end shows as itself. In mode 1 the first character
    // is marked and ampersands are plain text. Colour tags in an item are shown as written, unlike
    // those in a title: "<RED>x" fills six cells and leaves three of padding.
    const DrawCase cases[] = {
        {0, "&Quit", "Quit     ", "HIIIFFFFF"},    {0, "a&&b", "a&b      ", "IHIFFFFFF"},
        {0, "&a&b", "ab       ", "HHFFFFFFF"},     {0, "ab&", "ab&      ", "IIIFFFFFF"},
        {1, "a&b", "a&b      ", "HIIFFFFFF"},      {1, "<RED>x", "<RED>x   ", "HIIIIIFFF"},
        {0, "~65<RED>", "~65<RED> ", "IIIIIIIIF"},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" mode " << c.hotKeyMode);
        RunMenu({.items = {"Wide item", c.text}, .hotKeyMode = c.hotKeyMode}, Typed({escape}));
        EXPECT_EQ(Characters(6, 11, 19), "Wide item");
        EXPECT_EQ(Colours(6, 11, 19), "BBBBBBBBB");
        EXPECT_EQ(Characters(7, 11, 19), c.shown);
        EXPECT_EQ(Colours(7, 11, 19), c.colours);
    }
}

// The bar covers the padding too, nine cells for the seven of "Charlie". The first row shows that
// an item the bar has left gets its marked letter and frame-coloured padding back.
TEST(MenuRunTest, BarSpansTheWholeWidthOnAShortItem) {
    RunMenu({}, Typed({down, down, escape}));
    EXPECT_EQ(Characters(8, 11, 19), "Charlie  ");
    EXPECT_EQ(Colours(8, 11, 19), "BBBBBBBBB");
    EXPECT_EQ(Colours(6, 11, 19), "HIIIIFFFF");  // the old bar drawn back as an item
}

// The menu used for keys: numbers 1 to 4, two items sharing the letter s.
const std::vector<TestItem> fourItems{" &Open ", " &Save ", " &Show ", " &Quit  "};

// The keys are fed one per step, and the expected value is the item's number, or 0 for Escape.
struct KeyCase {
    const char* name;
    Menu menu;
    std::vector<Input> keys;
    std::uint16_t expected;
};

class MenuKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeyTest, ChoosesTheExpectedItem) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(RunMenu(c.menu, Typed(c.keys)), c.expected);
    // No step may be left over: a menu that returned too early could otherwise give the right
    // number without having read the later keys.
    EXPECT_EQ(pc::headless::StepsLeft(), 0u);
}

// With 1 a hot key chooses its item at once; with 0 it only moves the bar, and Enter must follow.
Menu Four(std::uint16_t hotKeyChooses = 1) {
    return {.items = fourItems, .hotKeyChooses = hotKeyChooses};
}

std::vector<KeyCase> KeyCases() {
    const Menu byFirstLetter{.items = {"Alpha", "beta", "Gamma &x"}, .hotKeyMode = 1};
    // The last two items have no ampersand; their hot keys come from the code given beside the
    // text, one an extended key and one a plain letter.
    const Menu withHotKeys{.items = {"&Alpha",
                                     {"Help", process::ExtendedKeyCode(pc::functionKeys[0].plain)},
                                     {"Exit", 'x'}}};
    // The search for a shared letter starts after the bar and wraps round. With the bar on item 3,
    // S looks at 4, 1 and then 2, and finds 2. When hot keys only move the bar, S pressed three
    // times from item 1 goes to 2, 3 and 2 again. Page Up has the scan code 49h, which is also the
    // letter I, so it must not count as a hot key for "Info".
    return {
        {"EnterChoosesTheFirst", Four(), {enter}, 1},
        {"EnterSkipsDroppedItems", {.items = {"", "&Bee"}}, {enter}, 2},
        {"DownMovesOne", Four(), {down, enter}, 2},
        {"UpMovesOne", Four(), {end, up, enter}, 3},
        {"UpOnTheFirstWrapsToTheLast", Four(), {up, enter}, 4},
        {"DownOnTheLastWrapsToTheFirst", Four(), {end, down, enter}, 1},
        {"LeftAndRightStay", Four(), {down, left, right, enter}, 2},
        {"TabMovesOne", Four(), {tab, tab, enter}, 3},
        {"TabOnTheLastWrapsToTheFirst", Four(), {end, tab, enter}, 1},
        {"ShiftTabMovesBack", Four(), {end, shiftTab, enter}, 3},
        {"ShiftTabOnTheFirstWrapsToTheLast", Four(), {shiftTab, enter}, 4},
        {"EndGoesToTheLast", Four(), {end, enter}, 4},
        {"HomeGoesToTheFirst", Four(), {down, down, home, enter}, 1},
        {"UnusedKeysAreIgnored", Four(), {down, pageUp, f1, Key('z'), enter}, 2},
        {"PageUpIsNotTheLetterI", {.items = {" &Open ", " &Info "}}, {pageUp, enter}, 1},
        {"EscReturnsZero", Four(), {down, escape}, 0},
        {"LowerCaseHotKeyChooses", Four(), {Key('q')}, 4},
        {"UpperCaseHotKeyChooses", Four(), {Key('Q')}, 4},
        {"HotKeyChoosesTheHighlightedItem", Four(), {end, Key('q')}, 4},
        {"SharedLetterChoosesTheNextAfterTheBar", Four(), {down, down, Key('s')}, 2},
        {"MovingHotKeyDoesNotChoose", Four(0), {Key('q'), up, enter}, 3},
        {"SharedLetterMovesToTheNext", Four(0), {Key('s'), enter}, 2},
        {"SharedLetterAgainMovesToTheOther", Four(0), {Key('S'), Key('s'), enter}, 3},
        {"SharedLetterWrapsAround", Four(0), {Key('s'), Key('s'), Key('s'), enter}, 2},
        {"OwnLetterLeavesTheBar", Four(0), {Key('q'), Key('q'), up, enter}, 3},
        {"FirstCharacterIsTheHotKey", byFirstLetter, {Key('B')}, 2},
        {"AmpersandIsPlainByFirstCharacter", byFirstLetter, {Key('x'), enter}, 1},
        {"ExtendedHotKey", withHotKeys, {f1}, 2},
        {"LetterHotKeyInTheOtherCase", withHotKeys, {Key('X')}, 3},
    };
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest, ::testing::ValuesIn(KeyCases()), CaseName<KeyCase>);

// Steps are given in full here, because one step may hold several mouse events. The last field is
// the screen row, 6 to 8, where the bar stands after the run.
struct MouseCase {
    const char* name;
    std::vector<Step> steps;
    std::uint16_t expected;
    int barRow;
};

class MenuMouseTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MenuMouseTest, ChoosesByRelease) {
    const MouseCase& c = GetParam();
    EXPECT_EQ(RunMenu({}, c.steps), c.expected);
    EXPECT_EQ(BarRow(), c.barRow);
}

// A press and a release in one step: a click on one cell.
Step Click(int column, int row) {
    return {MouseAt(column, row, true), MouseAt(column, row, false)};
}

std::vector<MouseCase> MouseCases() {
    // The items fill columns 11 to 19 of rows 6 to 8. A click on the right edge, column 20, still
    // chooses the item in that row, while one on the left edge, column 10, does not. Where a
    // release chooses nothing, the menu keeps running, so those cases end with Escape; without it
    // the input would run out and the result would be notReturned.
    return {
        {"PressDragRelease",
         {{MouseAt(12, 6, true)}, {MouseAt(12, 8, true)}, {MouseAt(12, 8, false)}},
         3,
         8},
        {"ClickOnAnItem", {Click(15, 7)}, 2, 7},
        {"ClickOnTheLastCellOfAnItem", {Click(19, 8)}, 3, 8},
        {"ClickOnTheRightEdge", {Click(20, 7)}, 2, 7},
        {"ReleaseOutsideLeavesTheBarOnTheLastItemCrossed",
         {{MouseAt(12, 6, true)},
          {MouseAt(12, 7, true)},
          {MouseAt(40, 20, true)},
          {MouseAt(40, 20, false)},
          {escape}},
         0,
         7},
        {"ClickOnTheLeftEdge", {Click(10, 7), {escape}}, 0, 6},
        {"ClickOnTheTopEdge", {Click(15, 5), {escape}}, 0, 6},
        {"ClickOnTheBottomEdge", {Click(15, 9), {escape}}, 0, 6},
        {"ClickOnTheTitle", {Click(11, 4), {escape}}, 0, 6},
        {"ClickOnTheShadow", {Click(21, 7), {escape}}, 0, 6},
    };
}

INSTANTIATE_TEST_SUITE_P(Mouse, MenuMouseTest, ::testing::ValuesIn(MouseCases()),
                         CaseName<MouseCase>);

// A run ended by a key while the button is down leaves it held; the next run follows the
// button from there once it sees it still down, and its release chooses the item under the
// cell that run last saw pressed.
TEST(MenuRunTest, HeldButtonCarriesIntoTheNextRun) {
    pc::headless::Start({});
    pc::headless::AddStep({MouseAt(12, 7, true)});
    pc::headless::AddStep({escape});
    // Repeats the press so that the second run sees the button down over row 7.
    pc::headless::AddStep({MouseAt(12, 7, true)});
    // The release is far outside the menu, yet item 2 is chosen, because what counts is the last
    // cell seen pressed.
    pc::headless::AddStep({MouseAt(40, 20, false)});
    std::uint16_t first = notReturned;
    std::uint16_t second = notReturned;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        // Both menus run in one program, since a new start between them would lose the held
        // button.
        first = AddAndRun({});
        second = AddAndRun({});
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

// A press in one run and its release in the next (a hot key ended the first run in between):
// the release chooses nothing, whatever the first run's press was on.
TEST(MenuRunTest, AReleaseWhosePressAnEarlierRunSawChoosesNothing) {
    pc::headless::Start({});
    pc::headless::AddStep({MouseAt(12, 8, true)});
    // The key and the release share a step: the hot key chooses Alpha and ends the first run,
    // which leaves the release for the second run to find.
    pc::headless::AddStep({Key('a'), MouseAt(12, 8, false)});
    pc::headless::AddStep({});  // a poll that finds no key: the second run looks at the mouse
    pc::headless::AddStep({escape});
    std::uint16_t first = notReturned;
    std::uint16_t second = notReturned;
    int barInSecond = 0;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        first = AddAndRun({});
        // Set only after the first run, so the row recorded is one seen while the second menu
        // waits for input.
        pc::headless::OnWait([&](pc::WaitReason) { barInSecond = BarRow(); });
        second = AddAndRun({});
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(barInSecond, 6) << "the bar stays on the first item";
}

// The parameter tells whether the cursor was already hidden before the menu ran.
class MenuRestoreTest : public ::testing::TestWithParam<bool> {};

// After the run: the colours the selector started with, the cursor visible in the shape it
// had and where it stood, the pointer hidden and the shadow setting cleared.
TEST_P(MenuRestoreTest, PutsTheConsoleBack) {
    const bool hiddenBefore = GetParam();
    pc::headless::Start({});
    pc::headless::AddStep({down});
    pc::headless::AddStep({enter});
    // Both start values are the opposite of what is expected during the run, so the test also
    // fails if the callback is never called.
    bool cursorShownInRun = true;
    int pointerLevelInRun = -1;
    pc::headless::OnWait([&](pc::WaitReason) {
        cursorShownInRun = pc::headless::DisplayCursorVisible();
        pointerLevelInRun = pc::mouseDriver.level;
    });
    std::uint16_t result = notReturned;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        // Colours and cursor position differ from those the menu itself uses, so a value that was
        // not put back shows up below.
        console::state.currentForeground = 12;
        console::state.currentBackground = 3;
        console::Locate(3, 20);
        if (hiddenBefore) {
            console::HideCursor();
        }
        result = AddAndRun({});
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(cursorShownInRun);
    EXPECT_EQ(pointerLevelInRun, 0);

    EXPECT_EQ(console::state.currentForeground, 12);
    EXPECT_EQ(console::state.currentBackground, 3);
    // Expected in both cases: a cursor hidden before the run is visible afterwards, so a caller
    // that wants it hidden must hide it again.
    EXPECT_TRUE(pc::headless::DisplayCursorVisible());
    EXPECT_FALSE(console::state.cursorHidden);
    EXPECT_EQ(pc::display.cursorStart, 6);
    EXPECT_EQ(pc::display.cursorEnd, 7);
    EXPECT_EQ(pc::headless::DisplayCursorColumn(), 3);
    EXPECT_EQ(pc::headless::DisplayCursorRow(), 20);
    // The pointer shows at level 0, as seen during the run, and is hidden below that.
    EXPECT_LT(pc::mouseDriver.level, 0);
    // The shadow setting lasts for one run, so it has to be set again before the next menu, as
    // AddAndRun does.
    EXPECT_EQ(menu::menuStyle.shadow, 0);
}

INSTANTIATE_TEST_SUITE_P(CursorBefore, MenuRestoreTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Hidden" : "Shown"; });

// Without a driver the probe is made once: a driver that turns up later is never touched.
TEST(MenuRunTest, WithoutAMouseTheProbeIsMadeOnce) {
    pc::headless::Start({.mouseInstalled = false});
    // The first run takes this Enter and chooses item 1; the second takes the Down and Enter after
    // it and chooses item 2, so the keys still work without a mouse.
    pc::headless::AddStep({enter});
    pc::headless::AddStep({down});
    pc::headless::AddStep({enter});
    std::uint16_t first = notReturned;
    std::uint16_t second = notReturned;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        first = AddAndRun({});
        // The driver appears between the two runs. The second run goes by the stored answer of the
        // first probe, so the driver's level and position must keep their starting values.
        pc::mouseDriver.installed = true;
        second = AddAndRun({});
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(process::mouseInput.mouseProbed);
    EXPECT_FALSE(process::mouseInput.mousePresent);
    EXPECT_EQ(pc::mouseDriver.level, -1);  // never shown, reset or hidden
    EXPECT_EQ(pc::mouseDriver.x, 0);       // never reset to the centre
    EXPECT_EQ(pc::mouseDriver.y, 0);
}

}  // namespace
