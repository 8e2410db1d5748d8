// The guide as a user meets it: the real program in a real terminal (tmux), driven by keys,
// mouse reports and signals, and checked by what the terminal shows and keeps afterwards.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ansi_colour.h"
#include "e2e/golden_screen.h"
#include "e2e/tmux_session.h"
#include "gtest/gtest.h"
#include "named_cases.h"
#include "support/guide_pty.h"

extern char** environ;

namespace {

using e2e::AnsiColour;
using e2e::Screen;
using e2e::TmuxSession;

constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;
constexpr const char* exitRecorder = EXIT_RECORDER_PROGRAM;
constexpr const char* dashProgram = DASH_PROGRAM;  // empty when there is none

// The PC's colour numbers, as the guide chooses them.
enum PcColour : int {
    black = 0,
    blue = 1,
    magenta = 5,
    lightGrey = 7,
    brightCyan = 11,
    brightMagenta = 13,
    yellow = 14,
    brightWhite = 15,
    unchecked = -1,  // the foreground of a blank cell: no colour shows
};

constexpr std::array<std::string_view, 14> menuEntries = {
    " Introduction to LHA.",
    " General Format (Syntax)",
    " The Commands",
    " Option Switches",
    " To compress one file",
    " Adding files to archive",
    " Deleting files from an archive",
    " Extracting a file from an archive",
    " Listing or Viewing a file from an archive",
    " Move a file(s) to an archive",
    " Display or Print a text file in an archive",
    " Test the integrity of an archive",
    " Self-Extracting files SFX",
    " Quit",
};
constexpr int menuLeft = 28;  // the frame's left edge; the items start one column on
constexpr int menuRight = 72;
constexpr int firstItemRow = 4;
constexpr int menuWidth = menuRight - menuLeft - 1;

constexpr std::string_view prompt = " Press Space Bar To Go back to Menu!";
constexpr std::string_view deletingHeading =
    "    DELETING a file called PAGE.TXT from the archive:";
constexpr std::string_view extractingHeading =
    "  EXTRACTING a file called PAGE1.TXT from an archive:";
constexpr std::string_view listingHeading = "    LISTING or VIEWING the contents of an archive:";

std::string Quote(const std::string& word) {
    return "'" + word + "'";
}

// The pane runs the guide under the exit recorder, which writes into the session's directory.
std::string RecordedGuide(const TmuxSession& session) {
    return "exec " + Quote(exitRecorder) + " " + Quote(session.Directory().string()) + " " +
           Quote(guideProgram);
}

std::string FramedEntry(std::string_view entry) {
    std::string row = "║" + std::string(entry);
    row.append(static_cast<std::size_t>(menuWidth) - entry.size(), ' ');
    return row + "║";
}

bool ShowsTitleScreen(const Screen& screen) {
    if (screen.rows.size() < 25 || !screen.ShowsAt(1, 3, "     ░░▄") ||
        !screen.ShowsAt(1, 10, "     ░░▄   ░░▄") || !screen.ShowsAt(1, 17, "       ░░░░▄") ||
        !screen.ShowsAt(1, 22, "      ▀▀▀  ▀▀▀") ||
        !screen.ShowsAt(menuLeft, 2, "     LHA V2.13 COMMAND LINE GUIDE") ||
        !screen.ShowsAt(menuLeft, 3, "╔") || !screen.ShowsAt(menuRight, 3, "╗") ||
        !screen.ShowsAt(menuLeft, 18, "╚") || !screen.ShowsAt(menuRight, 18, "╝") ||
        !screen.ShowsAt(36, 24, " A free guide to LHA v2.13 - pass it on!")) {
        return false;
    }
    for (std::size_t i = 0; i < menuEntries.size(); ++i) {
        if (!screen.ShowsAt(menuLeft, firstItemRow + static_cast<int>(i),
                            FramedEntry(menuEntries[i]))) {
            return false;
        }
    }
    return true;
}

bool IsBlack(int colour) {
    return colour == 0 || colour == e2e::rgbFlag;  // as an ANSI or as a direct colour
}

// The row of the highlight bar, told by its black background among the magenta items; 0
// unless exactly one item has it.
int BarRow(const Screen& screen) {
    int found = 0;
    for (int row = firstItemRow; row < firstItemRow + static_cast<int>(menuEntries.size()); ++row) {
        if (IsBlack(screen.At(menuLeft + 2, row).background)) {
            if (found != 0) {
                return 0;
            }
            found = row;
        }
    }
    return found;
}

auto TitleWithBarOn(int row) {
    return
        [row](const Screen& screen) { return ShowsTitleScreen(screen) && BarRow(screen) == row; };
}

auto Page(std::string_view heading) {
    return [heading](const Screen& screen) {
        return screen.Row(2) == heading && screen.Row(25) == prompt;
    };
}

std::string MouseModes(const TmuxSession& session) {
    return session.Display(
        "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}");
}

constexpr std::string_view menuMouseModes = "0111";  // 1000 then 1002 (which tmux keeps), 1006
constexpr std::string_view noMouseModes = "0000";

using test_support::CaseName;
using test_support::PrintTo;

// ---- Keys ----

TEST(GuideByKeys, TitleScreenMenuAndAPage) {
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen, bar on top"));
    EXPECT_EQ(MouseModes(session), menuMouseModes);

    ASSERT_TRUE(session.Keys({"Down"}));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow + 1), "the bar one row down"));

    ASSERT_TRUE(session.Keys({"d"}));
    ASSERT_TRUE(session.WaitFor(Page(deletingHeading), "the Deleting page"));
    EXPECT_EQ(MouseModes(session), noMouseModes) << "mouse reporting stays on over a page";

    ASSERT_TRUE(session.Keys({"x"}));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen again"));
    EXPECT_EQ(MouseModes(session), menuMouseModes);
    EXPECT_FALSE(std::filesystem::exists(session.Directory() / "status"));
}

// tmux answers the status request that follows each frame as it draws the frame. A sequence
// the test then sends in pieces must start after that answer is in, or the answer lands
// between its pieces, where no real terminal puts it (it sends a report or an answer whole).
void LetTmuxAnswerTheFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(GuideByKeys, ASequenceSplitAcrossASlowLinkNeverLeaksKeys) {
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    LetTmuxAnswerTheFrame();
    // A mouse report whose tail ("M" would choose the Move page) comes 100 ms later.
    ASSERT_TRUE(session.Bytes("\x1b[<0;4"));
    usleep(100000);
    ASSERT_TRUE(session.Bytes("0;30M\x1b[<0;40;30m"));
    ASSERT_TRUE(session.Keys({"Down"}));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow + 1), "the bar one row down"));
}

// FreeBSD's console (cons25) and scoansi send F1 as ESC [ M. An entry that offers no mouse
// (vt220's here) means no reports are asked for, so the key typed after it is that key, not
// the first byte of a mouse report.
TEST(GuideByKeys, EscBracketMIsNoMouseReportWhereNoneWasAskedFor) {
    TmuxSession session;
    const std::string guide = RecordedGuide(session).substr(std::string_view("exec ").size());
    ASSERT_TRUE(session.Start("exec env TERM=vt220 " + guide));
    ASSERT_TRUE(session.WaitFor(ShowsTitleScreen, "the title screen"));
    EXPECT_EQ(MouseModes(session), noMouseModes);
    ASSERT_TRUE(session.Bytes("\x1b[Md"));
    ASSERT_TRUE(session.WaitFor(Page(deletingHeading), "the Deleting page"));
}

// ---- Opened at a topic ----

constexpr const char* goldenDirectory = LHA_GOLDEN_DIR;

struct OpeningCase {
    const char* name;
    const char* topic;  // the command line's operand
};

class GuideOpenedAtATopic : public testing::TestWithParam<OpeningCase> {};

// The golden screen in the pane: its text, each cell's background and each drawn character's
// foreground.
bool ShowsGolden(const Screen& screen, const e2e::Golden& golden) {
    if (!e2e::ShowsText(screen, golden.text)) {
        return false;
    }
    for (int row = 1; row <= static_cast<int>(golden.text.size()); ++row) {
        for (int column = 1; column <= screen.columns; ++column) {
            const int attribute = golden.cells.AttributeAt(column - 1, row - 1);
            const e2e::Cell& cell = screen.At(column, row);
            if (cell.background != AnsiColour(attribute >> 4) ||
                (cell.glyph != " " && cell.foreground != AnsiColour(attribute & 0x0F))) {
                return false;
            }
        }
    }
    return true;
}

// The page is the first screen; from there the guide is as always: any key, the title screen
// with the bar on the first entry; Esc leaves.
TEST_P(GuideOpenedAtATopic, ShowsThePageThenTheMenu) {
    const e2e::Golden page = e2e::ReadGolden(goldenDirectory, "topic_6");
    const e2e::Golden title = e2e::ReadGolden(goldenDirectory, "title_screen");
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session) + " " + Quote(GetParam().topic)));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return ShowsGolden(screen, page); },
                                "the golden page 6"));
    ASSERT_TRUE(session.Keys({"Space"}));
    ASSERT_TRUE(session.WaitFor(
        [&](const Screen& screen) {
            return ShowsGolden(screen, title) && BarRow(screen) == firstItemRow;
        },
        "the golden title screen, bar on top"));
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
}

// From the first byte: the first frame is the page's, and nothing of the title screen (its
// logo, its frame, its menu) is written before it.
TEST_P(GuideOpenedAtATopic, WritesNothingOfTheTitleFirst) {
    guide_pty::Session terminal({.command = {guideProgram, GetParam().topic}});
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil(
        [&] { return terminal.Output().find(guide_pty::frameEnd) != std::string::npos; }));
    const std::string untilFirstFrameEnd =
        terminal.Output().substr(0, terminal.Output().find(guide_pty::frameEnd));
    EXPECT_NE(untilFirstFrameEnd.find("ADDING a program"), std::string::npos);
    for (const std::string_view title : {"░", "╔", "Introduction", "pass it on"}) {
        EXPECT_EQ(untilFirstFrameEnd.find(title), std::string::npos) << title;
    }
}

INSTANTIATE_TEST_SUITE_P(Topics, GuideOpenedAtATopic,
                         testing::Values(OpeningCase{"ByNumber", "6"},
                                         OpeningCase{"ByAWordOfItsTitle", "adding"}),
                         CaseName<OpeningCase>);

// ---- Colours ----

// Where the guide puts which colours, in PC colours.
struct ColourProbe {
    const char* what;
    int column;
    int row;
    std::string_view glyph;
    int foreground;
    int background;
};

constexpr std::array<ColourProbe, 9> titleProbes = {{
    {"title screen", 1, 1, " ", unchecked, blue},
    {"logo", 6, 3, "░", brightCyan, blue},
    {"menu title", 33, 2, "L", yellow, blue},
    {"frame", menuLeft, 3, "╔", lightGrey, magenta},
    {"bar", 30, 4, "I", yellow, black},
    {"item", 31, 5, "e", brightWhite, magenta},
    {"hot key", 30, 5, "G", yellow, magenta},
    {"credit line", 37, 24, "A", brightMagenta, blue},
    {"menu shadow", menuRight + 1, 4, " ", unchecked, black},
}};

constexpr std::array<ColourProbe, 4> pageProbes = {{
    {"page text", 5, 2, "D", yellow, blue},
    {"example label", 5, 4, "E", brightMagenta, blue},
    {"notes label", 5, 12, "N", brightCyan, blue},
    {"prompt", 2, 25, "P", brightCyan, blue},
}};

// The multiplexer the guide runs in, inside the tmux pane.
enum class Inside { tmuxAlone, gnuScreen, dvtm };

struct ColourCase {
    const char* name;
    std::vector<std::string> environment;
    int (*expected)(int pcColour);
    Inside inside = Inside::tmuxAlone;
};

// GNU screen, to be followed by the command it runs. It is told not to detach when the
// pane goes, so that it ends with the test.
std::string ScreenCommand(const TmuxSession& session) {
    const std::filesystem::path configuration = session.Directory() / "screenrc";
    std::ofstream(configuration) << "autodetach off\nstartup_message off\n";
    return "exec screen -c " + Quote(configuration.string());
}

// The recorded guide, inside GNU screen or dvtm when asked.
std::string GuideInside(const TmuxSession& session, Inside inside) {
    const std::string guide = RecordedGuide(session).substr(std::string_view("exec ").size());
    switch (inside) {
        case Inside::gnuScreen:
            return ScreenCommand(session) + " " + guide;
        case Inside::dvtm:
            return "exec dvtm \"exec " + guide + "\"";  // the paths hold no double quote
        case Inside::tmuxAlone:
            break;
    }
    return "exec " + guide;
}

int VgaColour(int pcColour) {
    constexpr std::array<int, 16> rgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return e2e::rgbFlag | rgb[static_cast<std::size_t>(pcColour)];
}

class GuideColours : public testing::TestWithParam<ColourCase> {};

void ExpectColours(const Screen& screen, const ColourProbe& probe, const ColourCase& mode) {
    const e2e::Cell& cell = screen.At(probe.column, probe.row);
    EXPECT_EQ(cell.glyph, probe.glyph) << probe.what;
    if (probe.foreground != unchecked) {
        EXPECT_EQ(cell.foreground, mode.expected(probe.foreground)) << probe.what << " foreground";
    }
    EXPECT_EQ(cell.background, mode.expected(probe.background)) << probe.what << " background";
}

TEST_P(GuideColours, TitleScreenAndPage) {
    const ColourCase& mode = GetParam();
    TmuxSession session;
    ASSERT_TRUE(
        session.Start(GuideInside(session, mode.inside), {.environment = mode.environment}));
    const auto title = session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen");
    ASSERT_TRUE(title);
    for (const ColourProbe& probe : titleProbes) {
        ExpectColours(*title, probe, mode);
    }
    ASSERT_TRUE(session.Keys({"d"}));
    const auto page = session.WaitFor(Page(deletingHeading), "the Deleting page");
    ASSERT_TRUE(page);
    for (const ColourProbe& probe : pageProbes) {
        ExpectColours(*page, probe, mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GuideColours,
    testing::Values(
        ColourCase{"SixteenColours", {}, &AnsiColour},
        ColourCase{"DirectColour", {"COLORTERM=truecolor"}, &VgaColour},
        // They pass COLORTERM on but parse no 24-bit colour.
        ColourCase{
            "GnuScreenWithColorterm", {"COLORTERM=truecolor"}, &AnsiColour, Inside::gnuScreen},
        ColourCase{"DvtmWithColorterm", {"COLORTERM=truecolor"}, &AnsiColour, Inside::dvtm}),
    CaseName<ColourCase>);

// ---- Mouse ----

struct MouseCase {
    const char* name;
    int pressRow;
    int releaseRow;  // a drag with the button held leads here first when it differs
    std::string_view heading;
    const char* term = nullptr;  // the pane's TERM when not tmux's own
};

class GuideByMouse : public testing::TestWithParam<MouseCase> {};

TEST_P(GuideByMouse, ReleaseOnAnItemChoosesIt) {
    const MouseCase& click = GetParam();
    constexpr int column = 40;
    TmuxSession session;
    const std::string term = click.term != nullptr ? "TERM=" + std::string(click.term) + " " : "";
    ASSERT_TRUE(session.Start(term + RecordedGuide(session)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    ASSERT_EQ(MouseModes(session), menuMouseModes);

    ASSERT_TRUE(session.Bytes(e2e::SgrMouse(0, column, click.pressRow)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(click.pressRow), "the bar under the press"));
    if (click.releaseRow != click.pressRow) {
        ASSERT_TRUE(session.Bytes(e2e::SgrMouse(32, column, click.releaseRow)));
        ASSERT_TRUE(session.WaitFor(TitleWithBarOn(click.releaseRow), "the bar under the drag"));
    }
    ASSERT_TRUE(session.Bytes(e2e::SgrMouse(0, column, click.releaseRow, true)));
    ASSERT_TRUE(session.WaitFor(Page(click.heading), "the chosen page"));
    EXPECT_EQ(MouseModes(session), noMouseModes);
}

INSTANTIATE_TEST_SUITE_P(Clicks, GuideByMouse,
                         testing::Values(MouseCase{"Click", 11, 11, extractingHeading},
                                         MouseCase{"Drag", 5, 12, listingHeading},
                                         // As GNU screen's own TERM: tmux is still told apart.
                                         MouseCase{"ClickWithTermScreen", 11, 11, extractingHeading,
                                                   "screen-256color"}),
                         CaseName<MouseCase>);

// A drag over a slow link: a report cut after its ESC, or after ESC [, while the button is
// held. The pieces are one report, not Esc (which would leave) nor keys ("M" would choose
// the Move page).
TEST(GuideByMouse, ADragSplitByASlowLinkStaysADrag) {
    constexpr int column = 40;
    constexpr auto gap = std::chrono::milliseconds(60);  // beyond Esc's 25 ms of quiet
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    ASSERT_TRUE(session.Bytes(e2e::SgrMouse(0, column, 9)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(9), "the bar under the press"));
    LetTmuxAnswerTheFrame();

    const std::string drag = e2e::SgrMouse(32, column, 10);
    ASSERT_TRUE(session.Bytes(e2e::SgrMouse(32, column, 9) + drag.substr(0, 1)));
    std::this_thread::sleep_for(gap);
    ASSERT_TRUE(session.Bytes(drag.substr(1)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(10), "the bar under the drag cut after ESC"));
    LetTmuxAnswerTheFrame();

    const std::string further = e2e::SgrMouse(32, column, 11);
    ASSERT_TRUE(session.Bytes(further.substr(0, 2)));
    std::this_thread::sleep_for(gap);
    ASSERT_TRUE(session.Bytes(further.substr(2)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(11), "the bar under the drag cut after ESC ["));

    ASSERT_TRUE(session.Bytes(e2e::SgrMouse(0, column, 11, true)));
    ASSERT_TRUE(session.WaitFor(Page(extractingHeading), "the page released on"));
    EXPECT_FALSE(std::filesystem::exists(session.Directory() / "status"));
}

// ---- GNU screen ----

// Screen holds a lone Esc while mouse reporting is on, until the next key. Told by its
// answer to the secondary device-attributes request, the guide leaves the mouse off there,
// so Esc in the menu leaves at once.
TEST(GuideInGnuScreen, EscInTheMenuLeavesWithNoFurtherKey) {
    TmuxSession session;
    ASSERT_TRUE(session.Start(GuideInside(session, Inside::gnuScreen)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    // Screen passes the modes on to tmux: reporting was asked for with the first frame and
    // is off once the answer is in.
    EXPECT_TRUE(session.WaitFor([&](const Screen&) { return MouseModes(session) == noMouseModes; },
                                "mouse reporting off"));
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
}

// ---- Ways out ----

enum class Leaves {
    blankScreen,  // cleared to the terminal's colours, cursor top-left
    titleScreen,  // the title screen and menu as they were, cursor on row 25 column 1
};

struct ExitCase {
    const char* name;
    std::vector<std::string> keys;
    int killSignal;  // sent to the guide's pid instead of keys when not 0
    std::string status;
    Leaves leaves;
    // Added to the pane's command: /dev/tty in place of the terminal's own name.
    const char* redirection = "";
};

class GuideExit : public testing::TestWithParam<ExitCase> {};

bool Blank(const Screen& screen) {
    for (const auto& row : screen.rows) {
        for (const e2e::Cell& cell : row) {
            if (cell != e2e::Cell{}) {
                return false;
            }
        }
    }
    return true;
}

// The exit recorder writes "#" once the program has ended, as a shell writes its prompt:
// where the cursor was left, in the pen that was left. Waits for it in column 1 of the row,
// checks that it is in default colours with the cursor after it, and returns the capture
// with the cell put back to what was under it.
std::optional<Screen> ScreenUnderMarker(const TmuxSession& session, int row,
                                        const e2e::Cell& under) {
    auto left = session.WaitFor(
        [&](const Screen& screen) { return screen.At(1, row).glyph == "#"; }, "the marker");
    if (!left) {
        return left;
    }
    EXPECT_EQ(left->At(1, row), (e2e::Cell{"#"})) << "the marker in default colours";
    EXPECT_EQ(session.Display("#{cursor_x},#{cursor_y}"), "1," + std::to_string(row - 1));
    left->rows[static_cast<std::size_t>(row - 1)][0] = under;
    return left;
}

TEST_P(GuideExit, RestoresTheTerminal) {
    const ExitCase& exit = GetParam();
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session) + exit.redirection));
    const auto title = session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen");
    ASSERT_TRUE(title);

    if (exit.killSignal != 0) {
        const auto pid = session.WaitForFile("pid");
        ASSERT_TRUE(pid);
        ASSERT_EQ(kill(std::stoi(*pid), exit.killSignal), 0);
    } else {
        ASSERT_TRUE(session.Keys(exit.keys));
    }
    const auto status = session.WaitForFile("status");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, exit.status + "\n");

    EXPECT_EQ(session.WaitForFile("after"), session.WaitForFile("before")) << "terminal modes";
    EXPECT_EQ(MouseModes(session), noMouseModes);
    EXPECT_EQ(session.Display("#{cursor_flag}"), "1") << "cursor visible";

    // What the shell writes next goes to the top left of a cleared screen, or under the
    // picture, in the terminal's own colours.
    if (exit.leaves == Leaves::blankScreen) {
        const auto left = ScreenUnderMarker(session, 1, e2e::Cell{});
        ASSERT_TRUE(left);
        EXPECT_TRUE(Blank(*left)) << left->Text();
    } else {
        const auto left = ScreenUnderMarker(session, 25, title->At(1, 25));
        ASSERT_TRUE(left);
        EXPECT_TRUE(*left == *title) << left->Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GuideExit,
    testing::Values(ExitCase{"EnterOnQuit", {"End", "Enter"}, 0, "exit 0", Leaves::blankScreen},
                    ExitCase{"HotKeyQ", {"q"}, 0, "exit 0", Leaves::blankScreen},
                    ExitCase{"HotKeyUpperQ", {"Q"}, 0, "exit 0", Leaves::blankScreen},
                    ExitCase{"Escape", {"Escape"}, 0, "exit 0", Leaves::titleScreen},
                    ExitCase{"CtrlC", {"C-c"}, 0, "signal 2", Leaves::titleScreen},
                    ExitCase{"CtrlBackslash", {"C-\\"}, 0, "signal 3", Leaves::titleScreen},
                    ExitCase{"KillTerm", {}, SIGTERM, "signal 15", Leaves::titleScreen},
                    ExitCase{"KillHup", {}, SIGHUP, "signal 1", Leaves::titleScreen},
                    // A crash: restored as well as can be, then the default action.
                    ExitCase{"KillSegv", {}, SIGSEGV, "signal 11", Leaves::titleScreen},
                    ExitCase{"KillAbort", {}, SIGABRT, "signal 6", Leaves::titleScreen}),
    CaseName<ExitCase>);

// Standard input or output named as /dev/tty, the controlling terminal's other name.
INSTANTIATE_TEST_SUITE_P(
    DevTty, GuideExit,
    testing::Values(
        ExitCase{"InputFromDevTty", {"Escape"}, 0, "exit 0", Leaves::titleScreen, " </dev/tty"},
        ExitCase{"OutputToDevTty", {"Escape"}, 0, "exit 0", Leaves::titleScreen, " >/dev/tty"}),
    CaseName<ExitCase>);

// ---- Suspend and resume ----

struct JobControlCase {
    const char* name;
    Inside inside;
    std::string_view menuModes;  // the mouse modes the menu asks for there
};

class GuideJobControl : public testing::TestWithParam<JobControlCase> {};

TEST_P(GuideJobControl, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
    if (*dashProgram == '\0') {
        GTEST_SKIP() << "needs dash: a job-control shell that leaves terminal modes alone";
    }
    const JobControlCase& run = GetParam();
    constexpr std::string_view shellPrompt = "guide-shell$";  // PS1 is this and a space
    TmuxSession session;
    std::string shell = "exec " + Quote(dashProgram) + " -i";
    if (run.inside == Inside::gnuScreen) {
        shell = ScreenCommand(session) + " " + Quote(dashProgram) + " -i";
    }
    ASSERT_TRUE(session.Start(shell, {.environment = {"PS1=" + std::string(shellPrompt) + " "}}));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return screen.Row(1) == shellPrompt; },
                                "the shell prompt"));
    ASSERT_TRUE(session.Type("stty -g > before"));
    const auto before = session.WaitForFile("before");
    ASSERT_TRUE(before);

    ASSERT_TRUE(session.Type(Quote(guideProgram)));
    const auto title = session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen");
    ASSERT_TRUE(title);

    ASSERT_TRUE(session.Keys({"C-z"}));
    // The title screen cleared the first prompt: a prompt at the start of a row is a new one.
    // The first row that holds the text (only at its start, with atStart), or 0.
    auto rowWith = [](const Screen& screen, std::string_view text, bool atStart) {
        for (int row = 1; row <= static_cast<int>(screen.rows.size()); ++row) {
            const std::string line = screen.Row(row);
            if (atStart ? line.starts_with(text) : line.find(text) != std::string::npos) {
                return row;
            }
        }
        return 0;
    };
    const auto stopped = session.WaitFor(
        [&](const Screen& screen) { return rowWith(screen, shellPrompt, true) != 0; },
        "the shell prompt after Ctrl-Z");
    ASSERT_TRUE(stopped);
    // What the shell wrote went under the picture: the credit line (row 24) is above it.
    const int creditRow = rowWith(*stopped, "A free guide to LHA v2.13", false);
    EXPECT_NE(creditRow, 0) << stopped->Text();
    EXPECT_LT(creditRow, rowWith(*stopped, shellPrompt, true)) << stopped->Text();
    EXPECT_EQ(MouseModes(session), noMouseModes);
    EXPECT_EQ(session.Display("#{cursor_flag}"), "1") << "cursor visible";
    ASSERT_TRUE(session.Type("stty -g > stopped"));
    EXPECT_EQ(session.WaitForFile("stopped"), before) << "terminal modes while stopped";

    ASSERT_TRUE(session.Type("fg"));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return screen == *title; },
                                "the title screen repainted"));
    EXPECT_EQ(MouseModes(session), run.menuModes);
    ASSERT_TRUE(session.Keys({"Down"}));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow + 1), "the bar one row down"));

    ASSERT_TRUE(session.Keys({"q"}));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return screen.Row(1) == shellPrompt; },
                                "the shell prompt after Quit"));
    ASSERT_TRUE(session.Type("echo $? > status; stty -g > after"));
    EXPECT_EQ(session.WaitForFile("status"), "0\n");
    EXPECT_EQ(session.WaitForFile("after"), before) << "terminal modes after Quit";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, GuideJobControl,
    testing::Values(JobControlCase{"Tmux", Inside::tmuxAlone, menuMouseModes},
                    // Once GNU screen has named itself, fg does not ask it for the mouse.
                    JobControlCase{"GnuScreen", Inside::gnuScreen, noMouseModes}),
    CaseName<JobControlCase>);

// ---- Terminal size ----

auto SizeNotice(int columns, int rows) {
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    return [size](const Screen& screen) {
        return screen.Row(1) == "lha-guide needs a terminal of at least 80x25." &&
               screen.Row(2) == "This one is " + size + ": please enlarge it.";
    };
}

TEST(GuideTerminalSize, StartsTooSmallThenDrawsTheGuideWhenEnlarged) {
    TmuxSession session;
    ASSERT_TRUE(
        session.Start(RecordedGuide(session), {.columns = 60, .rows = 20, .environment = {}}));
    ASSERT_TRUE(session.WaitFor(SizeNotice(60, 20), "the size notice"));

    // Quit's hot key, typed at the notice, must mean nothing; a second resize that is still
    // too small shows the notice again once the key has been read.
    ASSERT_TRUE(session.Keys({"q"}));
    ASSERT_TRUE(session.Resize(70, 22));
    ASSERT_TRUE(session.WaitFor(SizeNotice(70, 22), "the notice with the new size"));

    ASSERT_TRUE(session.Resize(80, 25));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    EXPECT_FALSE(std::filesystem::exists(session.Directory() / "status"));
    ASSERT_TRUE(session.Keys({"d"}));
    ASSERT_TRUE(session.WaitFor(Page(deletingHeading), "the Deleting page"));
}

TEST(GuideTerminalSize, ShrunkOverAPageThenEnlargedShowsThePageAgain) {
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session)));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
    ASSERT_TRUE(session.Keys({"d"}));
    const auto page = session.WaitFor(Page(deletingHeading), "the Deleting page");
    ASSERT_TRUE(page);

    ASSERT_TRUE(session.Resize(60, 20));
    ASSERT_TRUE(session.WaitFor(SizeNotice(60, 20), "the size notice"));
    ASSERT_TRUE(session.Resize(80, 25));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return screen == *page; },
                                "the Deleting page repainted"));
    ASSERT_TRUE(session.Keys({"x"}));
    ASSERT_TRUE(session.WaitFor(TitleWithBarOn(firstItemRow), "the title screen"));
}

struct NoticeCase {
    const char* name;
    int columns;
    int rows;
    std::vector<std::string> lines;
};

class GuideSizeNotice : public testing::TestWithParam<NoticeCase> {};

// Narrow terminals: the notice wraps at word boundaries, no line over another; Esc leaves
// with status 0 and the screen cleared, since there is no picture to leave on it.
TEST_P(GuideSizeNotice, WrapsAndEscLeaves) {
    const NoticeCase& c = GetParam();
    TmuxSession session;
    ASSERT_TRUE(session.Start(RecordedGuide(session),
                              {.columns = c.columns, .rows = c.rows, .environment = {}}));
    ASSERT_TRUE(session.WaitFor(
        [&](const Screen& screen) {
            for (std::size_t row = 0; row < c.lines.size(); ++row) {
                if (screen.Row(static_cast<int>(row) + 1) != c.lines[row]) {
                    return false;
                }
            }
            return screen.Row(static_cast<int>(c.lines.size()) + 1).empty();
        },
        "the notice wrapped"));
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
    EXPECT_EQ(session.WaitForFile("after"), session.WaitForFile("before")) << "terminal modes";
    EXPECT_EQ(session.Display("#{cursor_flag}"), "1") << "cursor visible";
    const auto left = ScreenUnderMarker(session, 1, e2e::Cell{});
    ASSERT_TRUE(left);
    EXPECT_TRUE(Blank(*left)) << left->Text();
}

INSTANTIATE_TEST_SUITE_P(
    Narrow, GuideSizeNotice,
    testing::Values(NoticeCase{"FortyByTwentyFive",
                               40,
                               25,
                               {"lha-guide needs a terminal of at least", "80x25.",
                                "This one is 40x25: please enlarge it.", "Press Esc to leave."}},
                    NoticeCase{
                        "TwentyByTen",
                        20,
                        10,
                        {"lha-guide needs a", "terminal of at least", "80x25.",
                         "This one is 20x10:", "please enlarge it.", "Press Esc to leave."}}),
    CaseName<NoticeCase>);

// ---- Not a terminal ----

struct NoTerminalCase {
    const char* name;
    bool stdinIsTerminal;
    bool stdoutIsTerminal;
    const char* term;     // nullptr: unset
    const char* message;  // the start of the one line it says
    bool stdinOnAnotherTerminal = false;
};

class GuideWithoutTerminal : public testing::TestWithParam<NoTerminalCase> {};

// Reads what the pseudo-terminal's other end got. A marker written after the program ended
// comes after all of its output, so no wait for stragglers is needed.
std::string TerminalOutput(int master, int slave) {
    constexpr std::string_view marker = "<end of output>";
    EXPECT_EQ(write(slave, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    std::string seen;
    while (seen.find(marker) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(e2e::deadline).count())) <=
            0) {
            ADD_FAILURE() << "the marker never arrived";
            break;
        }
        char bytes[4096];
        const ssize_t count = read(master, bytes, sizeof bytes);
        if (count <= 0) {
            break;
        }
        seen.append(bytes, static_cast<std::size_t>(count));
    }
    return seen.substr(0, seen.find(marker));
}

// A pseudo-terminal that is nobody's controlling terminal: both ends, or -1 on failure.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
};

PseudoTerminal OpenPseudoTerminal() {
    PseudoTerminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.master >= 0 && grantpt(terminal.master) == 0 && unlockpt(terminal.master) == 0) {
        terminal.slave = open(ptsname(terminal.master), O_RDWR | O_NOCTTY);
    }
    return terminal;
}

TEST_P(GuideWithoutTerminal, SaysSoAndExitsWithOne) {
    const NoTerminalCase& run = GetParam();
    const auto [master, slave] = OpenPseudoTerminal();
    ASSERT_GE(slave, 0);
    std::string directoryName =
        (std::filesystem::temp_directory_path() / "guide-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(directoryName.data()), nullptr);
    const std::filesystem::path directory = directoryName;
    const std::string outPath = (directory / "out").string();
    const std::string errPath = (directory / "err").string();

    // A second terminal, for standard input apart from standard output.
    const auto [otherMaster, otherSlave] = OpenPseudoTerminal();
    ASSERT_GE(otherSlave, 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (run.stdinOnAnotherTerminal) {
        posix_spawn_file_actions_adddup2(&actions, otherSlave, STDIN_FILENO);
    } else if (run.stdinIsTerminal) {
        posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (run.stdoutIsTerminal) {
        posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "TERM=", 5) != 0 &&
            std::strncmp(*variable, "COLORTERM=", 10) != 0) {
            environment.emplace_back(*variable);
        }
    }
    if (run.term != nullptr) {
        environment.push_back(std::string("TERM=") + run.term);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = guideProgram;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, guideProgram, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // It should end at once; never wait for it beyond the deadline.
    const std::optional<int> ended = guide_pty::AwaitExit(pid, e2e::deadline);
    if (!ended) {
        ADD_FAILURE() << "still running at the deadline";
    }
    const int status = ended.value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;

    std::ifstream errFile(errPath);
    const std::string err((std::istreambuf_iterator<char>(errFile)),
                          std::istreambuf_iterator<char>());
    EXPECT_TRUE(err.starts_with(std::string("lha-guide: ") + run.message)) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    if (run.stdoutIsTerminal) {
        EXPECT_EQ(TerminalOutput(master, slave), "");
    } else {
        EXPECT_EQ(std::filesystem::file_size(outPath), 0u);
    }
    close(slave);
    close(master);
    close(otherSlave);
    close(otherMaster);
    std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GuideWithoutTerminal,
    testing::Values(
        NoTerminalCase{"StdoutToAFile", true, false, "xterm-256color",
                       "standard output is not a terminal (to write a screen there, use --print"},
        NoTerminalCase{"StdinFromDevNull", false, true, "xterm-256color",
                       "standard input is not a terminal"},
        NoTerminalCase{"TermDumb", true, true, "dumb",
                       "TERM names a terminal that cannot address the cursor"},
        NoTerminalCase{"TermUnset", true, true, nullptr, "TERM is not set"},
        NoTerminalCase{"InputAndOutputOnTwoTerminals", true, true, "xterm-256color",
                       "standard input and output are not the same terminal", true}),
    CaseName<NoTerminalCase>);

// The terminal goes away under a guide that ignores SIGHUP (as under nohup): its reads fail,
// and it must end, not spin on them.
TEST(GuideHangUp, EndsWhenTheTerminalGoesAway) {
    guide_pty::Options options;
    options.command = {guideProgram};
    options.ignoreHangUp = true;
    guide_pty::Session guide(options);
    ASSERT_TRUE(guide.Started());
    // Wait for the first whole frame, then hang up.
    ASSERT_TRUE(guide.ReadUntil([&] {
        return guide.Output().find(guide_pty::frameEnd) != std::string::npos;
    })) << "no frame arrived";
    guide.HangUp();
    ASSERT_TRUE(guide.WaitForEnd()) << "still running after its terminal went away";
    const int status = guide.Status();
    EXPECT_TRUE(WIFSIGNALED(status) || WIFEXITED(status)) << "wait status " << status;
}

}  // namespace
