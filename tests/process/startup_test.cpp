/*
 * Checks what StartProcess sets up and how a process ends. Records return to their initial values,
 * the text buffer pool is taken from the emulated memory, and a refused allocation ends the
 * program with code 8. The memory tests call ResetMemory between Start and StartProcess, because
 * the pool is allocated in the latter. RunProgram hands the end of the program back as an Outcome,
 * so the test carries on.
 */
#include "process/startup.h"

#include <gtest/gtest.h>

#include "console/console_state.h"
#include "console/screen.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/headless_host.h"
#include "process/initial_values.h"
#include "process/text_pool.h"

namespace {

using namespace pc::headless;

// In paragraphs of 16 bytes: 44 * 16 = 704, of which five 128-byte buffers take 640 and the table
// 64.
constexpr std::uint16_t firstPoolBlock = 44;  // 704 bytes: the table and five buffers

TEST(StartProcess, PutsEveryRecordBackToItsInitialValues) {
    Start();
    process::StartProcess();
    // These calls dirty the console record, so the second start has something to undo.
    console::ClearScreen(14, 1);
    console::state.blink = 0x80;
    console::HideCursor();
    Start();
    process::StartProcess();
    EXPECT_EQ(console::state.currentForeground, 7);
    EXPECT_EQ(console::state.defaultBackground, 0);
    EXPECT_EQ(console::state.blink, 0);
    EXPECT_FALSE(console::state.cursorHidden);
    EXPECT_EQ(console::state.screenColumns, 80);
    EXPECT_NE(console::outputDriver.putChar, nullptr);
}

TEST(InitialValues, ARegistrationPastTheCapacityFailsLoudly) {
    EXPECT_DEATH(
        {
            for (std::size_t i = 0; i < process::initialValuesCapacity; ++i) {
                // The slot stays taken after this object goes out of scope. The loop fills the
                // whole capacity by itself, so it overflows because registrations made before the
                // test already hold some slots.
                const process::InitialValues registration{[] {}};
            }
        },
        "initialValuesCapacity");
}

TEST(StartProcess, ARefusedPoolEndsWithCodeEightBeforeAnythingIsDrawn) {
    Start();
    pc::VideoSetCursorPosition(4, 2);
    // One paragraph too few for the pool.
    pc::ResetMemory(firstPoolBlock - 1);
    const Outcome outcome = RunProgram([] { process::StartProcess(); });
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 8);
    const std::string line = RowText(3);
    // The cursor was placed at column 4, row 2, counted from 0, which is column 5 of row 3 here.
    // The message must start there and leave what is before it blank.
    EXPECT_EQ(line.substr(0, 4), "    ");
    EXPECT_EQ(line.substr(4, 23), "Memory allocation error");
    EXPECT_EQ(DisplayCursorColumn(), 5 + 23);  // no line end after it
    EXPECT_EQ(AttributeAt(5, 3), 0x07);        // in the colours already on the screen
}

TEST(TextPool, GrowsByOneBufferWhenAllAreTakenAndEndsWhenRefused) {
    Start();
    pc::ResetMemory(firstPoolBlock + 8);  // the pool and one more 128-byte block
    process::StartProcess();
    EXPECT_EQ(pc::DosFreeParagraphs(), 8);
    char* taken[6];
    // Five buffers come from the pool, and the sixth uses up the 8 paragraphs left over.
    for (char*& buffer : taken) {
        buffer = process::TakeTextBuffer();
        std::fill_n(buffer, process::textBufferSize, 'x');  // each a whole buffer of its own
    }
    EXPECT_EQ(pc::DosFreeParagraphs(), 0);
    for (int i = 0; i < 6; ++i) {
        for (int k = i + 1; k < 6; ++k) {
            EXPECT_NE(taken[i], taken[k]);
        }
    }
    process::GiveTextBuffer(taken[2]);
    EXPECT_EQ(process::TakeTextBuffer(), taken[2]);  // a given-back buffer is used again
    // Six buffers are out and memory is empty, so a seventh cannot be had.
    const Outcome outcome = RunProgram([] { process::TakeTextBuffer(); });
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 8);
}

TEST(EndProcess, EndsWithTheGivenCode) {
    Start();
    const Outcome outcome = RunProgram([] {
        process::StartProcess();
        process::EndProcess(0);
    });
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
}

}  // namespace
