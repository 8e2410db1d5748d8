/*
 * Runs the guide on a headless machine and checks the screen, cursor and exit state it leaves. A
 * test starts the machine, queues input with AddStep and then calls RunGuide, which returns when
 * the program ends or waits with no input left. The machine is global state: checks read it after
 * the run, and a test that needs other settings or a second run calls Start again. Whole screens
 * are compared with golden files, single cells by their attributes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_state.h"
#include "guide/guide_main.h"
#include "guide/topic_pages.h"
#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/headless_host.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "screen_snapshot.h"

namespace {

using namespace pc::headless;

// The hot key of each topic, in menu order.
constexpr char topicKeys[] = "IGCOFADELMPTS";

// Text-mode attributes hold the background in the high hex digit and the text colour in the low
// one, so 0x1D is bright magenta (D) on blue (1).
constexpr std::uint8_t pageColours = 0x1E;
constexpr std::uint8_t promptColours = 0x1B;
constexpr std::uint8_t magentaOnBlue = 0x1D;
constexpr std::uint8_t barColours = 0x0E;

Outcome RunGuide() {
    return RunProgram([] { guide::GuideMain(); });
}

// The guide started on a fresh machine; it runs until it ends or waits with no input left.
class Guide : public ::testing::Test {
  protected:
    void SetUp() override { Start({.mouseInstalled = false}); }
};

TEST_F(Guide, TitleScreen) {
    const Outcome outcome = RunGuide();
    ASSERT_FALSE(outcome.ended);
    EXPECT_EQ(CompareWithGolden("title_screen"), "");
    EXPECT_EQ(AttributeAt(29, 4), barColours);  // the bar on the first topic
    EXPECT_FALSE(DisplayCursorVisible());
}

class TopicPage : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        Start({.mouseInstalled = false});
        // Topics count from 1 and the keys from 0: topic 8 is opened with topicKeys[7], the E.
        AddStep({Key(static_cast<std::uint8_t>(topicKeys[GetParam() - 1]))});
        // A failed assertion in SetUp makes GoogleTest skip the test body, so the page checks do
        // not run on a wrong screen.
        ASSERT_FALSE(RunGuide().ended);  // waiting at the prompt
    }
};

TEST_P(TopicPage, MatchesItsGoldenScreen) {
    EXPECT_EQ(CompareWithGolden("topic_" + std::to_string(GetParam())), "");
}

TEST_P(TopicPage, StandsOnItsOwnRowsWithThePromptOnRow25) {
    const guide::PageLines lines = guide::TopicPageLines(GetParam());
    // Nothing scrolled: each text line starts on its own row, in the page colours.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const bool blank = RowText(row) == std::string(80, ' ');
        // A null entry in lines stands for an empty row, so a row has to be blank exactly where
        // the entry is null.
        EXPECT_EQ(blank, lines[i] == nullptr) << "row " << row;
        // Looks at the last column to see that the page colours reach the right edge.
        EXPECT_EQ(AttributeAt(80, row), pageColours) << "row " << row;
    }
    EXPECT_EQ(RowText(25).substr(0, 37), " Press Space Bar To Go back to Menu! ");
    // The prompt takes 37 cells with a space at either end. Its 35 visible characters fill columns
    // 2 to 36, and column 37 is back in the page colours.
    for (int column = 2; column <= 36; ++column) {
        EXPECT_EQ(AttributeAt(column, 25), promptColours) << "column " << column;
    }
    EXPECT_EQ(AttributeAt(37, 25), pageColours);
    EXPECT_FALSE(DisplayCursorVisible());
    EXPECT_EQ(DisplayCursorColumn(), 1);
    EXPECT_EQ(DisplayCursorRow(), 2);
}

std::string TopicName(const ::testing::TestParamInfo<int>& topic) {
    return "Topic" + std::to_string(topic.param);
}

// Range leaves out its end, hence the + 1. topicKeys needs a key for each topic up to topicCount.
INSTANTIATE_TEST_SUITE_P(AllTopics, TopicPage, ::testing::Range(1, guide::topicCount + 1),
                         TopicName);

using ExamplePage = TopicPage;

// The alias shares the fixture but forms a suite of its own, so this test runs only for the topics
// given to that suite below.
TEST_P(ExamplePage, ShowsItsExampleLabelInBrightMagenta) {
    bool found = false;
    for (int row = 1; row <= 24; ++row) {
        const std::size_t at = RowText(row).find("EXAMPLE");
        if (at != std::string::npos) {
            found = true;
            // Covers the seven letters and the cell after them. The index at counts from 0 and
            // columns from 1, so a label at index 0 is checked in columns 1 to 8.
            for (std::size_t k = 0; k < 8; ++k) {
                EXPECT_EQ(AttributeAt(static_cast<int>(at + k) + 1, row), magentaOnBlue)
                    << "row " << row;
            }
        }
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Topics5To13, ExamplePage, ::testing::Range(5, guide::topicCount + 1),
                         TopicName);

TEST_F(Guide, EscEndsAtOnceLeavingTheTitleScreenAndMenu) {
    ASSERT_FALSE(RunGuide().ended);
    // The waiting title screen is the reference for the second run. A snapshot holds no cursor,
    // which is why that is checked separately.
    const std::string before = Snapshot();
    Start({.mouseInstalled = false});
    AddStep({Key(pc::control::escape)});
    const Outcome outcome = RunGuide();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(DisplayCursorColumn(), 1);
    EXPECT_EQ(DisplayCursorRow(), 25);
    EXPECT_TRUE(DisplayCursorVisible());
}

TEST_F(Guide, QuitClearsToNormalWithTheCursorTopLeft) {
    // Three ways to quit: the hot key in either case, or End to move the bar and Enter to choose.
    for (const Step& quit :
         {Step{Key('q')}, Step{Key('Q')},
          Step{ExtendedKey(pc::keyEnd.plain), Key(pc::control::carriageReturn)}}) {
        Start({.mouseInstalled = false});
        // Gives the cursor a known shape before the run, so the last check has something to
        // compare with.
        pc::VideoSetCursorShape(0x0B, 0x0C);
        AddStep(quit);
        const Outcome outcome = RunGuide();
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(RowText(row), std::string(80, ' '));
            for (int column = 1; column <= 80; ++column) {
                // An assertion and not an expectation, so a wrong screen stops at its first bad
                // cell and does not report up to 2000.
                ASSERT_EQ(AttributeAt(column, row), 0x07);
            }
        }
        EXPECT_EQ(DisplayCursorColumn(), 1);
        EXPECT_EQ(DisplayCursorRow(), 1);
        EXPECT_TRUE(DisplayCursorVisible());
        EXPECT_EQ(pc::display.cursorStart, 0x0B);  // the shape found at start
    }
}

TEST_F(Guide, AnExtendedKeyAtThePromptReturnsAndLeavesNoKeyWaiting) {
    AddStep({Key('c')});
    AddStep({ExtendedKey(pc::functionKeys[0].plain)});  // F1 at the prompt
    const Outcome outcome = RunGuide();
    ASSERT_FALSE(outcome.ended);
    EXPECT_EQ(pc::KeyboardCount(), 0);
    // An extended key is read in two parts under DOS, so an empty queue is not enough: the second
    // part must not be left for the menu either.
    EXPECT_FALSE(pc::keyboard.scanPending);
    EXPECT_EQ(RowText(2).substr(27, 33), "     LHA V2.13 COMMAND LINE GUIDE");
    EXPECT_EQ(AttributeAt(29, 4), barColours);
}

TEST_F(Guide, KeysTypedBeforeThePromptAreDiscarded) {
    // "d" opens a page; "q" arrives with it, while the page is drawn, and must not end the
    // prompt; Esc at the prompt then returns to the menu, and the menu's Esc ends.
    AddStep({Key('d'), Key('q')});
    AddStep({Key(pc::control::escape)});
    AddStep({Key(pc::control::escape)});
    const Outcome outcome = RunGuide();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(AttributeAt(29, 4), barColours);  // ended in the menu, not by Quit
}

TEST_F(Guide, EveryPassStartsWithTheBarOnTheFirstTopic) {
    AddStep({ExtendedKey(pc::keyDown.plain), ExtendedKey(pc::keyDown.plain),
             Key(pc::control::carriageReturn)});  // Down, Down, Enter: topic 3
    AddStep({Key(' ')});
    const Outcome outcome = RunGuide();
    ASSERT_FALSE(outcome.ended);
    EXPECT_EQ(AttributeAt(29, 4), barColours);
    // The topics start on row 4, so the third one, chosen above, is on row 6. The bar must have
    // left it.
    EXPECT_NE(AttributeAt(29, 6), barColours);
    EXPECT_EQ(CompareWithGolden("title_screen"), "");
}

TEST_F(Guide, TheCursorStaysHiddenFromTheFirstPageUntilTheMenuReturns) {
    std::vector<bool> visibleAtWaits;
    // Records the cursor at each wait, because the state after the run shows only that it came
    // back. The callback keeps a reference, so the vector has to live through the run.
    OnWait([&](pc::WaitReason) { visibleAtWaits.push_back(DisplayCursorVisible()); });
    AddStep({Key('a')});
    AddStep({Key(' ')});
    AddStep({Key('q')});
    const Outcome outcome = RunGuide();
    EXPECT_TRUE(outcome.ended);
    for (const bool visible : visibleAtWaits) {
        EXPECT_FALSE(visible);
    }
    EXPECT_TRUE(DisplayCursorVisible());
    EXPECT_TRUE(console::state.cursorHidden == false);
}

TEST_F(Guide, AClickAtThePromptDoesNotEndIt) {
    // SetUp started the machine without a mouse, so it is started again with one before any input
    // is queued.
    Start({.mouseInstalled = true});
    AddStep({Key('c')});
    AddStep({MouseAt(10, 10, true), MouseAt(10, 10, false)});
    ASSERT_FALSE(RunGuide().ended);
    EXPECT_EQ(RowText(25).substr(0, 6), " Press");  // still waiting at the prompt
}

TEST_F(Guide, CtrlCEndsTheProcessAsAnInterruptFromTheMenuAndThePrompt) {
    for (const Step& keys :
         {Step{Key(pc::control::ctrlC)}, Step{Key('c'), Key(pc::control::ctrlC)}}) {
        Start({.mouseInstalled = false});
        AddStep(keys);
        // A Ctrl-C that arrives together with 'c' may be thrown away while the page is drawn, so
        // this step brings another one at the prompt.
        AddStep({Key(pc::control::ctrlC)});
        const Outcome outcome = RunGuide();
        EXPECT_TRUE(outcome.interrupted);
        EXPECT_FALSE(DisplayCursorVisible());  // nothing is restored
    }
}

TEST_F(Guide, AClickChoosesATopic) {
    Start({.mouseInstalled = true});
    // Row 11 holds the eighth topic, as the first is on row 4.
    AddStep({MouseAt(40, 11, true), MouseAt(40, 11, false)});  // Extracting a file
    ASSERT_FALSE(RunGuide().ended);
    EXPECT_EQ(CompareWithGolden("topic_8"), "");
}

TEST_F(Guide, RefusedMenuStorageEndsWithCodeEightAfterTheTitleScreen) {
    // Comes after SetUp has started the machine, so the run finds the reduced memory.
    pc::ResetMemory(44);  // room for the text buffer pool only
    const Outcome outcome = RunGuide();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 8);
    // The title screen's text is still there, which shows that it was drawn before the program
    // gave up.
    EXPECT_NE(RowText(24).find("A free guide"), std::string::npos);
    EXPECT_EQ(RowText(25).substr(0, 23), "Memory allocation error");
}

}  // namespace
