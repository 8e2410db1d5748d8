/*
 * Checks the menu module's shared state, the current style and the table of item records, by
 * running short programs on the headless host and then reading the globals. That state outlives a
 * single RunProgram call, so several tests set it up in one run and look at it or change it in the
 * next. StartProcess comes first in a test's programs, and MenuReset must come before the first
 * MenuAddItem.
 */
#include "menu/menu_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/dos.h"
#include "pc/headless_host.h"
#include "pc/key_codes.h"
#include "process/keyboard.h"
#include "process/startup.h"

namespace {

using pc::headless::RunProgram;

constexpr process::KeyCode f1 = process::ExtendedKeyCode(pc::functionKeys[0].plain);

class MenuTableTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::headless::Start({}); }
};

struct WidthCase {
    const char* text;
    std::uint16_t hotKeyMode;
    std::int16_t width;
};

// In mode 0 an & marks the next character and takes no cell, so the 8 characters of " &Quit  "
// give 7. A doubled && shows as one cell, and a trailing & with nothing to mark is counted. In
// mode 1 every character counts.
TEST_F(MenuTableTest, ItemWidthCountsTheCellsShown) {
    const WidthCase cases[] = {
        {" &Quit  ", 0, 7}, {" &Quit  ", 1, 8}, {"a&&b", 0, 3}, {"a&&b", 1, 4},
        {"ab&", 0, 3},      {"&a&b", 0, 2},     {"", 0, 0},
    };
    // Start runs before the loop because it puts the style back to its start values, which would
    // undo the mode set for a case.
    RunProgram([] { process::StartProcess(); });
    for (const WidthCase& c : cases) {
        menu::MenuSetStyle(7, 0, 7, 0, 0, 7, 7, 0, 0, c.hotKeyMode, 1, 0);
        EXPECT_EQ(menu::ItemWidth(c.text), c.width) << '"' << c.text << "\" mode " << c.hotKeyMode;
    }
}

TEST_F(MenuTableTest, SetStyleKeepsLowBytesAndStartPutsTheStartValuesBack) {
    RunProgram([] { process::StartProcess(); });
    // The high byte of each argument is its position, 1 to 0xC, and must be dropped: 0x10F is
    // stored as 0x0F and 0xA00 as 0.
    menu::MenuSetStyle(0x10F, 0x205, 0x30E, 0x405, 0x50E, 0x600, 0x707, 0x805, 0x901, 0xA00, 0xB02,
                       0xC01);
    EXPECT_EQ(menu::menuStyle.itemForeground, 0x0F);
    EXPECT_EQ(menu::menuStyle.itemBackground, 0x05);
    EXPECT_EQ(menu::menuStyle.hotKeyForeground, 0x0E);
    EXPECT_EQ(menu::menuStyle.hotKeyBackground, 0x05);
    EXPECT_EQ(menu::menuStyle.barForeground, 0x0E);
    EXPECT_EQ(menu::menuStyle.barBackground, 0x00);
    EXPECT_EQ(menu::menuStyle.frameForeground, 0x07);
    EXPECT_EQ(menu::menuStyle.frameBackground, 0x05);
    EXPECT_EQ(menu::menuStyle.hotKeyChooses, 1);
    EXPECT_EQ(menu::menuStyle.hotKeyMode, 0);
    EXPECT_EQ(menu::menuStyle.frameStyle, 2);
    EXPECT_EQ(menu::menuStyle.shadow, 1);

    RunProgram([] { process::StartProcess(); });
    EXPECT_EQ(menu::menuStyle.itemForeground, 7);
    EXPECT_EQ(menu::menuStyle.barForeground, 0);
    EXPECT_EQ(menu::menuStyle.barBackground, 7);
    EXPECT_EQ(menu::menuStyle.hotKeyChooses, 0);
    EXPECT_EQ(menu::menuStyle.hotKeyMode, 1);
    EXPECT_EQ(menu::menuStyle.frameStyle, 1);
    EXPECT_EQ(menu::menuStyle.shadow, 0);
}

TEST_F(MenuTableTest, AddItemFillsTheNextRecord) {
    RunProgram([] {
        process::StartProcess();
        menu::MenuReset();
        menu::MenuAddItem(0, 0, 3, 2, 1, "Title");
        menu::MenuAddItem(f1, 4, 5, 6, 7, "Item");
    });
    ASSERT_EQ(menu::menuTable.count, 2);
    // The second record is read, so the test also shows that the first call moved the count on.
    const menu::MenuItem& item = menu::menuTable.items[1];
    EXPECT_STREQ(item.text, "Item");
    EXPECT_EQ(item.hotKey, f1);
    EXPECT_EQ(item.group, 4);
    EXPECT_EQ(item.width, 5);
    EXPECT_EQ(item.row, 6);
    EXPECT_EQ(item.column, 7);
    EXPECT_EQ(item.number, 0);
    EXPECT_EQ(item.parent, -1);
    EXPECT_EQ(item.dropDown[0], 0);
    EXPECT_EQ(item.dropDown[1], 0);
    EXPECT_EQ(item.lastChild, 0);
}

// A reset sets the count back to 0 but keeps the block it already has, so repeated menus take no
// more DOS memory.
TEST_F(MenuTableTest, SecondResetReusesTheStorageAndOverwritesFromTheStart) {
    RunProgram([] {
        process::StartProcess();
        menu::MenuReset();
        menu::MenuAddItem(0, 0, 3, 2, 1, "old title");
        menu::MenuAddItem(0, 0, 3, 2, 1, "old item");
    });
    menu::MenuItem* const storage = menu::menuTable.items;
    const std::uint16_t freeAfterFirst = pc::DosFreeParagraphs();
    // A value other than 0 lets the check below show that MenuAddItem writes number afresh.
    menu::menuTable.items[0].number = 5;  // as a run leaves it

    RunProgram([] {
        menu::MenuReset();
        menu::MenuAddItem(0, 0, 3, 2, 1, "new title");
    });
    EXPECT_EQ(menu::menuTable.items, storage);
    EXPECT_EQ(pc::DosFreeParagraphs(), freeAfterFirst);
    EXPECT_EQ(menu::menuTable.count, 1);
    EXPECT_STREQ(menu::menuTable.items[0].text, "new title");
    EXPECT_EQ(menu::menuTable.items[0].number, 0);
    EXPECT_STREQ(menu::menuTable.items[1].text, "old item");  // a reset clears no record
}

TEST_F(MenuTableTest, FullTableIgnoresFurtherRecords) {
    RunProgram([] {
        process::StartProcess();
        menu::MenuReset();
    });
    // The block the system hands out next lies right after the table.
    auto* after = static_cast<unsigned char*>(pc::DosAllocate(4));
    // The 4 paragraphs asked for are 16 bytes each, which gives the 64 bytes filled and checked
    // here.
    ASSERT_NE(after, nullptr);
    std::memset(after, 0xA5, 64);

    RunProgram([] {
        for (int i = 0; i < menu::menuCapacity; ++i) {
            menu::MenuAddItem(0, 0, 3, 2, 1, "kept");
        }
        // Its arguments differ from those of the kept records, so a write over the last one would
        // show in its text.
        menu::MenuAddItem(1, 1, 1, 1, 1, "ignored");
    });
    EXPECT_EQ(menu::menuTable.count, menu::menuCapacity);
    EXPECT_STREQ(menu::menuTable.items[menu::menuCapacity - 1].text, "kept");
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(after[i], 0xA5) << "byte " << i << " after the table";
    }
}

// Taking all free paragraphs first makes the table's own allocation fail. MenuReset then ends the
// program with a message instead of returning.
TEST_F(MenuTableTest, RefusedStorageEndsWithTheOutOfMemoryExit) {
    const pc::headless::Outcome outcome = RunProgram([] {
        process::StartProcess();
        pc::DosAllocate(pc::DosFreeParagraphs());  // nothing left for the table
        menu::MenuReset();
    });
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, process::exitOutOfMemory);
    // Searching back from position 0 can match only at the start of the row, so text after the
    // message is allowed.
    EXPECT_EQ(pc::headless::RowText(1).rfind("Memory allocation error", 0), 0u);
}

}  // namespace
