/*
 * Tests the process layer's keys, mouse and tick delays on top of the emulated machine. Key
 * scripts run inside RunProgram, and a scripted step is handed over at a wait, so the order and
 * grouping of the AddStep calls decide what has arrived at a given moment. The clock moves with
 * its readings and not with real time, so the delay tests measure a delay by counting readings.
 */
#include <gtest/gtest.h>

#include "pc/display.h"
#include "pc/headless_host.h"
#include "pc/key_codes.h"
#include "pc/mouse_driver.h"
#include "process/delay.h"
#include "process/keyboard.h"
#include "process/mouse.h"
#include "process/startup.h"

namespace {

using namespace pc::headless;

class Input : public ::testing::Test {
  protected:
    // The machine is set up first, so StartProcess already finds it with or without a mouse
    // driver.
    void StartWith(bool mouse) {
        Start({.mouseInstalled = mouse});
        process::StartProcess();
    }
};

TEST_F(Input, KeyCodesOfOrdinaryAndExtendedKeys) {
    StartWith(false);
    AddStep({ExtendedKey(pc::keyUp.plain), Key('H'), Key('h'), ExtendedKey(pc::keyBackTab.plain),
             Key(0xDB)});
    std::vector<process::KeyCode> keys;
    RunProgram([&] {
        for (int i = 0; i < 5; ++i) {
            keys.push_back(process::ReadKey());
        }
    });
    // An ordinary key becomes its character with a zero high byte. 0xDB checks that bytes from
    // 0x80 up are not sign-extended to 0xFFDB.
    EXPECT_EQ(keys, (std::vector<process::KeyCode>{process::keyUp, 0x0048, 0x0068,
                                                   process::keyShiftTab, 0x00DB}));
}

TEST_F(Input, KeyAvailableConsumesNothing) {
    StartWith(false);
    AddStep({Key('a')});
    RunProgram([] {
        ASSERT_TRUE(process::KeyAvailable());  // the poll waits, and the key comes in meanwhile
        // A second poll still sees the key, so the first one did not take it.
        ASSERT_TRUE(process::KeyAvailable());
        ASSERT_EQ(process::ReadKey(), 'a');
    });
}

TEST_F(Input, FlushAndWaitKeyDropsWaitingKeysAndConsumesAWholeExtendedKey) {
    StartWith(false);
    AddStep({Key('x'), Key('y')});
    // Separate steps make the Down arrow arrive in a later wait than x and y, and z later still.
    // If the flush took just the arrow's leading zero, the next read would give its scan code and
    // not 'z'.
    AddStep({ExtendedKey(pc::keyDown.plain)});
    AddStep({Key('z')});
    process::KeyCode after = 0;
    RunProgram([&] {
        ASSERT_TRUE(process::KeyAvailable());  // x and y arrive
        process::FlushAndWaitKey();            // drops them, waits, takes the Down arrow whole
        after = process::ReadKey();
    });
    EXPECT_EQ(after, 'z');
}

TEST_F(Input, ReadKeyTakesALeftPressAsEnterWithoutConsumingAKey) {
    StartWith(true);
    process::MouseDetect();
    process::MouseShow();
    AddStep({MouseAt(3, 4, true)});
    AddStep({Key('k')});
    process::KeyCode first = 0, second = 0;
    RunProgram([&] {
        first = process::ReadKey();
        // The click was answered without using up a key, so 'k' from the second step is the next
        // result.
        second = process::ReadKey();
    });
    EXPECT_EQ(first, process::keyEnter);
    EXPECT_EQ(second, 'k');
    EXPECT_EQ(process::mouseInput.clickColumn, 3);
    EXPECT_EQ(process::mouseInput.clickRow, 4);
}

TEST_F(Input, PointerPixelsToCells) {
    StartWith(true);
    process::MouseDetect();
    struct Case {
        std::uint16_t x, y;
        int column, row;
    };
    // 632, 192 is the first pixel of the bottom right cell (632 / 8 + 1 = 80, 192 / 8 + 1 = 25)
    // and 639, 199 its last.
    for (const Case c : {Case{0, 0, 1, 1}, Case{7, 7, 1, 1}, Case{8, 0, 2, 1},
                         Case{639, 199, 80, 25}, Case{632, 192, 80, 25}}) {
        // The button stays down through the loop. Each report is read before the next is pushed,
        // because an unread one would be replaced by a later move.
        pc::MousePushEvent({c.x, c.y, pc::leftButton});
        EXPECT_TRUE(process::MouseLeftButton());
        EXPECT_EQ(process::mouseInput.clickColumn, c.column) << c.x;
        EXPECT_EQ(process::mouseInput.clickRow, c.row) << c.y;
    }
    // This release lies over cell 13, 13, so storing its position would show in the checks below.
    pc::MousePushEvent({100, 100, 0});
    EXPECT_FALSE(process::MouseLeftButton());
    EXPECT_EQ(process::mouseInput.clickColumn, 80);  // kept from the last press
    EXPECT_EQ(process::mouseInput.clickRow, 25);
}

TEST_F(Input, SoftResetThenShowMakesThePointerVisibleAfterAnyHides) {
    StartWith(true);
    EXPECT_TRUE(process::MouseDetect());
    EXPECT_TRUE(process::mouseInput.mouseProbed);
    process::MouseReset();
    process::MouseHide();
    process::MouseHide();
    // The reset leaves the level at -1 and two hides take it to -3, where a single show would not
    // be enough. The soft reset brings it back to -1.
    process::MouseSoftReset();
    process::MouseShow();
    EXPECT_TRUE(pc::MousePointerVisible());
    EXPECT_EQ(pc::mouseDriver.x, 320);  // the reset put it at the centre; soft reset kept it
}

TEST_F(Input, NoDriverMeansNoMouse) {
    StartWith(false);
    EXPECT_FALSE(process::MouseDetect());
    // The probe is recorded even when it finds nothing, which keeps "looked and found none" apart
    // from "not looked yet".
    EXPECT_TRUE(process::mouseInput.mouseProbed);
    EXPECT_FALSE(process::mouseInput.mousePresent);
}

TEST_F(Input, DelayTicksWaitsTheFullCountAcrossMidnight) {
    struct Case {
        std::uint64_t start;
        std::uint16_t ticks;
        int readings;  // the scripted clock moves one tick per reading
    };
    const std::uint64_t midnight = pc::ticksPerDay;
    // A delay of n ticks normally takes the starting reading and n more, so 36 ticks take 37, and
    // a delay of 0 still takes two. When the reading right after the start is the one that reports
    // midnight, a third is needed to compare: from midnight - 1, both 0 and 1 ticks take three.
    for (const Case c : {Case{midnight - 10, 36, 37}, Case{1000, 36, 37}, Case{midnight - 1, 0, 3},
                         Case{midnight - 1, 1, 3}, Case{midnight - 2, 0, 2},
                         Case{midnight * 3 + 5, 65535, 65536}}) {
        StartWith(false);
        SetClock(c.start);
        process::DelayTicks(c.ticks);
        EXPECT_EQ(ClockReadCount(), c.readings) << c.start << " + " << c.ticks;
    }
}

TEST_F(Input, DelayTicksEndsWhenTheTargetFallsOnMidnight) {
    StartWith(false);
    // Readings jump: the day ends just as the count reaches the target.
    SetClock(pc::ticksPerDay - 4, 4);
    // With steps of 4 the readings are ticksPerDay - 4, then 0 with midnight reported, then 4. The
    // last is already past the target and still has to end the wait.
    process::DelayTicks(4);
    EXPECT_EQ(ClockReadCount(), 3);  // start, the midnight reading, then a comparison
}

TEST_F(Input, KeysPressedDuringDelayTicksStayWaiting) {
    StartWith(false);
    OnWait([](pc::WaitReason reason) {
        // The third reading falls in the middle of the delay, which takes six in all.
        if (reason == pc::WaitReason::clockRead && ClockReadCount() == 3) {
            pc::KeyboardPush({'w', 0});
        }
    });
    process::DelayTicks(5);
    EXPECT_TRUE(process::KeyAvailable());
    EXPECT_EQ(process::ReadKey(), 'w');
}

}  // namespace
