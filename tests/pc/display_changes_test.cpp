/*
 * Checks the record of what has changed on the display since it was last taken. Display calls add
 * to it, and TakeDisplayChanges hands it over and empties it, so a second take with no call
 * between reports no change.
 */
#include "pc/display_changes.h"

#include <gtest/gtest.h>

#include "pc/display.h"
#include "pc/headless_host.h"

namespace {

TEST(DisplayChanges, EverythingAfterResetThenOnlyWhatWasWritten) {
    pc::headless::Start();
    const pc::DisplayChanges first = pc::TakeDisplayChanges();
    EXPECT_TRUE(first.cursor);
    EXPECT_TRUE(first.rows[0] && first.rows[24]);
    EXPECT_FALSE(pc::AnyChange(pc::TakeDisplayChanges()));

    pc::VideoSetCursorPosition(3, 7);
    pc::VideoWriteCharAttr('x', 0x1F, 1);
    const pc::DisplayChanges written = pc::TakeDisplayChanges();
    EXPECT_TRUE(written.cursor);
    EXPECT_TRUE(written.rows[7]);
    EXPECT_FALSE(written.rows[6] || written.rows[8]);
    EXPECT_FALSE(written.bell);
}

TEST(DisplayChanges, CursorShapeAndBellCountAndAreTakenOnce) {
    pc::headless::Start();
    // Drops the changes that Start itself leaves, so the flags below come from the two calls that
    // follow.
    pc::TakeDisplayChanges();
    pc::VideoSetCursorShape(pc::cursorHiddenBit | 6, 7);
    pc::VideoTeletype('\a');
    const pc::DisplayChanges changes = pc::TakeDisplayChanges();
    EXPECT_TRUE(changes.cursor);
    EXPECT_TRUE(changes.bell);
    EXPECT_FALSE(pc::AnyChange(pc::TakeDisplayChanges()));
}

}  // namespace
