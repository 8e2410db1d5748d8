/*
 * Drives the emulated machine's services directly, with no program above them: the type-ahead
 * queue as read through DOS calls, the mouse driver, the tick clock, memory, the display and
 * process exit. Their state is global and outlives a test, so tests that depend on it begin with
 * Start. Input then comes either straight from a push or from steps scripted for the headless
 * host, which arrive when a service waits. The NoHost tests swap that host for a default one and
 * run whatever ends the process in a child.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "pc/clock.h"
#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/headless_host.h"
#include "pc/host.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace {

using pc::headless::Start;

TEST(Keyboard, HoldsFifteenKeysAndDropsTheSixteenth) {
    Start();
    for (int i = 0; i < pc::typeAheadCapacity; ++i) {
        EXPECT_TRUE(pc::KeyboardPush({static_cast<std::uint8_t>('a' + i), 0}));
    }
    // The queue now holds 'a' to 'o'. Reading those fifteen back below shows that the refused key
    // overwrote nothing.
    EXPECT_FALSE(pc::KeyboardPush({'z', 0}));
    EXPECT_EQ(pc::KeyboardCount(), 15);
    for (int i = 0; i < pc::typeAheadCapacity; ++i) {
        EXPECT_EQ(pc::DosReadNoEcho(), 'a' + i);
    }
}

TEST(Keyboard, ExtendedKeyIsReadAsZeroThenScanCode) {
    Start();
    pc::KeyboardPush({0, pc::keyUp.plain});
    // A non-zero character makes this an ordinary key, so its scan code 0x23 is not handed out:
    // the last read gives 'H' alone.
    pc::KeyboardPush({'H', 0x23});
    EXPECT_EQ(pc::DosReadNoEcho(), 0);
    EXPECT_TRUE(pc::DosInputStatus());  // the scan code still waits
    EXPECT_EQ(pc::DosReadNoEcho(), pc::keyUp.plain);
    EXPECT_EQ(pc::DosReadNoEcho(), 'H');
}

TEST(Keyboard, FlushDropsTypeAheadAndAHalfReadExtendedKey) {
    Start();
    pc::KeyboardPush({0, pc::keyDown.plain});
    pc::KeyboardPush({'x', 0});
    EXPECT_EQ(pc::DosReadNoEcho(), 0);
    // At this point the Down arrow's scan code is still owed and 'x' is queued behind it. The new
    // key is scripted as a step, so it arrives in the wait after the flush; a flush that missed
    // either leftover would return that instead of 'y'.
    pc::headless::AddStep({pc::headless::Key('y')});
    EXPECT_EQ(pc::DosFlushAndRead(), 'y');
}

TEST(Keyboard, AnEmptyPollWaitsOnceAndAnswersNo) {
    Start();
    // An empty step lets one wait pass without input, so the poll has to give up after it and not
    // wait again.
    pc::headless::AddStep({});
    EXPECT_FALSE(pc::DosInputStatus());
    EXPECT_EQ(pc::headless::WaitCount(), 1);
}

TEST(MouseDriver, VisibilityLevelRules) {
    Start({.mouseInstalled = true});
    EXPECT_EQ(pc::MouseFnReset(), pc::driverInstalled);
    EXPECT_FALSE(pc::MousePointerVisible());
    pc::MouseFnShow();
    EXPECT_TRUE(pc::MousePointerVisible());
    pc::MouseFnShow();  // never above 0
    // Had the second show raised the level to 1, this hide would bring it to 0 and the pointer
    // would still be visible.
    pc::MouseFnHide();
    EXPECT_FALSE(pc::MousePointerVisible());
    pc::MouseFnHide();
    // The two hides took the level from 0 to -2, so one show gives -1, which is still hidden.
    pc::MouseFnShow();
    EXPECT_EQ(pc::mouseDriver.level, -1);
    pc::MouseFnSoftReset();
    pc::MouseFnShow();
    EXPECT_TRUE(pc::MousePointerVisible());
}

TEST(MouseDriver, ResetCentresThePointerAndSoftResetKeepsIt) {
    Start({.mouseInstalled = true});
    // A place away from the centre, so that keeping the position can be told from centring it at
    // 320, 100, the middle of 80 by 25 cells of 8 pixels.
    pc::MouseFnSetPosition(8, 16);
    pc::MouseFnSoftReset();
    std::uint16_t buttons = 0, x = 0, y = 0;
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 16);
    pc::MouseFnReset();
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
}

TEST(MouseDriver, EachStatusReadTakesOneReportInOrder) {
    Start({.mouseInstalled = true});
    pc::MousePushEvent({80, 40, pc::leftButton});
    pc::MousePushEvent({88, 40, pc::leftButton});  // a move while held replaces the report
    pc::MousePushEvent({88, 40, 0});
    std::uint16_t buttons = 0, x = 0, y = 0;
    // Three pushes leave two reports. The release is not merged into the held move, because its
    // buttons differ, so a quick click is still seen as a press and then a release.
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(buttons, pc::leftButton);
    EXPECT_EQ(x, 88);
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_FALSE(pc::MouseEventsPending());
}

TEST(MouseDriver, ResetsKeepAButtonThatIsHeldDown) {
    Start({.mouseInstalled = true});
    pc::MousePushEvent({80, 40, pc::leftButton});
    pc::MouseFnSoftReset();
    std::uint16_t buttons = 0, x = 0, y = 0;
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(buttons, pc::leftButton);
    // The press has been read by now, so the next status can get the button only from what the
    // driver remembers across the reset.
    pc::MouseFnReset();
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(buttons, pc::leftButton);
    pc::MousePushEvent({80, 40, 0});
    pc::MouseFnGetState(buttons, x, y);
    EXPECT_EQ(buttons, 0);
}

// Every pixel of a cell lies in that cell, and a report over a cell points into it.
TEST(MouseDriver, CellsAndPointerPositionsConvertBothWays) {
    struct Case {
        std::uint16_t position;
        std::uint16_t cell;
    };
    // Cells count from 1 and are 8 pixels wide: 7 / 8 + 1 is 1, 8 / 8 + 1 is 2, and 639 / 8 + 1 is
    // 80.
    for (const Case c : {Case{0, 1}, Case{7, 1}, Case{8, 2}, Case{79 * 8 + 7, 80}}) {
        EXPECT_EQ(pc::CellOfPointer(c.position), c.cell) << "position " << c.position;
    }
    const pc::MouseEvent event = pc::MouseEventAtCell(80, 25, true);
    EXPECT_EQ(pc::CellOfPointer(event.x), 80);
    EXPECT_EQ(pc::CellOfPointer(event.y), 25);
    EXPECT_EQ(event.buttons, pc::leftButton);
    EXPECT_EQ(pc::MouseEventAtCell(1, 1, false).buttons, 0);
}

TEST(MouseDriver, ThePointerInvertsTheColoursWithoutBlinkOrBrightForeground) {
    struct Case {
        std::uint8_t under;
        std::uint8_t drawn;
    };
    // The expected values equal (under ^ 0x77) & 0x77. For 0x1F the exclusive-or gives 0x68, and
    // dropping the bright bit 0x08 leaves 0x60. For 0x8F it gives 0xF8, which loses blink as well
    // and leaves 0x70.
    for (const Case c : {Case{0x07, 0x70}, Case{0x1F, 0x60}, Case{0x5E, 0x21}, Case{0x8F, 0x70},
                         Case{0x70, 0x07}}) {
        // The cast makes the message show a number, since a std::uint8_t prints as a character.
        EXPECT_EQ(pc::PointerAttribute(c.under), c.drawn) << "under " << int{c.under};
    }
}

TEST(MouseDriver, WithoutADriverNothingAnswers) {
    Start({.mouseInstalled = false});
    EXPECT_EQ(pc::MouseFnReset(), 0);
    pc::MouseFnShow();
    EXPECT_FALSE(pc::MousePointerVisible());
}

TEST(Clock, MidnightIsReportedToTheFirstReadingOnly) {
    Start();
    pc::headless::SetClock(pc::ticksPerDay - 1);
    // Set to true beforehand, so the first reading has to clear the flag and cannot just leave it
    // alone.
    bool midnight = true;
    EXPECT_EQ(pc::BiosReadTicks(midnight), pc::ticksPerDay - 1);
    EXPECT_FALSE(midnight);
    // The scripted clock moves one tick per reading, so this one crosses the end of the day and
    // wraps to 0.
    EXPECT_EQ(pc::BiosReadTicks(midnight), 0u);
    EXPECT_TRUE(midnight);
    EXPECT_EQ(pc::BiosReadTicks(midnight), 1u);
    EXPECT_FALSE(midnight);
}

TEST(DosMemory, RefusesWhatIsNotThere) {
    Start();
    pc::ResetMemory(10);
    void* first = pc::DosAllocate(6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % pc::paragraphBytes, 0u);
    // Six of the ten paragraphs are taken, so five do not fit. The four that remain must still be
    // available afterwards: a refusal uses up nothing.
    EXPECT_EQ(pc::DosAllocate(5), nullptr);
    EXPECT_NE(pc::DosAllocate(4), nullptr);
    EXPECT_EQ(pc::DosFreeParagraphs(), 0);
}

TEST(DosOutput, TabAdvancesToTheNextEightColumnStop) {
    Start();
    pc::DosWriteChar('a');
    pc::DosWriteChar('\t');
    EXPECT_EQ(pc::display.cursorColumn, 8);
    // Column 8 is itself a stop, and a tab from there has to move a full eight columns on instead
    // of staying put.
    pc::DosWriteChar('\t');
    EXPECT_EQ(pc::display.cursorColumn, 16);
}

TEST(Display, ScrollingAWindowMovesOnlyItsCells) {
    Start({.columns = 4, .rows = 3});
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            pc::CellAt(column, row) = {static_cast<std::uint8_t>('a' + row * 4 + column), 0x07};
        }
    }
    // The rows start as abcd, efgh and ijkl. The window covers columns 1 to 2 and rows 0 to 2,
    // counted from 0, so bc is lost, fg and jk move up one row, and the freed cells turn blank
    // with attribute 0x1E. RowText and AttributeAt count from 1.
    pc::VideoScrollUp(1, 0x1E, 1, 0, 2, 2);
    EXPECT_EQ(pc::headless::RowText(1), "afgd");
    EXPECT_EQ(pc::headless::RowText(2), "ejkh");
    EXPECT_EQ(pc::headless::RowText(3), "i  l");
    EXPECT_EQ(pc::headless::AttributeAt(2, 3), 0x1E);
}

// A machine with no host, as before a host starts or in a test that installs none: every
// operation works without one except a key read, which could only wait for ever.
class NoHost : public ::testing::Test {
  protected:
    void SetUp() override {
        Start();
        pc::InstallHost(pc::Host{});
    }
    // Starts the machine again, so that a test running later does not inherit the default host.
    void TearDown() override { Start(); }
};

TEST_F(NoHost, PollsAnswerAtOnceAndTheClockStaysAtMidnight) {
    EXPECT_FALSE(pc::DosInputStatus());
    bool midnight = true;
    EXPECT_EQ(pc::BiosReadTicks(midnight), 0u);
    EXPECT_FALSE(midnight);
    // A key that is already queued can be read without a host, as the read has nothing to wait
    // for.
    pc::KeyboardPush({'k', 0});
    EXPECT_EQ(pc::DosReadNoEcho(), 'k');
}

TEST_F(NoHost, EndingTheProcessExitsWithItsCode) {
    // The call runs in a child process, so the test itself survives it.
    EXPECT_EXIT(pc::DosTerminate(5), ::testing::ExitedWithCode(5), "");
}

TEST_F(NoHost, CtrlCEndsTheProcessAsAnInterrupt) {
    pc::KeyboardPush({pc::control::ctrlC, 0});
    // Polling the status is enough to act on Ctrl-C; the key does not have to be read first.
    EXPECT_EXIT(pc::DosInputStatus(), ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(NoHost, AKeyReadWithNoKeyFailsLoudlyNamingTheMissingStep) {
    // The text is matched against what the dying child prints to standard error. Each call gets a
    // child of its own, so the first death does not hide the second.
    EXPECT_DEATH(pc::DosReadNoEcho(), "pc::InstallHost");
    EXPECT_DEATH(pc::DosFlushAndRead(), "pc::InstallHost");
}

TEST_F(NoHost, InstallingAHostWithANullOperationFailsLoudly) {
    pc::Host host;
    // One null operation among the defaults has to be enough for the host to be refused.
    host.readClock = nullptr;
    EXPECT_DEATH(pc::InstallHost(host), "null");
}

}  // namespace
