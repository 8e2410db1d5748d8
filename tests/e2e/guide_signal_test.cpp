// The guide under signals, in a pseudo-terminal of the test's own: every signal whose default
// action ends, dumps or stops the process hands the terminal back first, and a terminal that
// has stopped reading never keeps the guide from acting on one.

#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "named_cases.h"
#include "support/guide_pty.h"
#include "support/process_figures.h"

namespace {

using guide_pty::Session;
using test_support::CaseName;
using test_support::PrintTo;

constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;

// The guide on a fresh pseudo-terminal, with nothing held back or ignored from the test.
guide_pty::Options Guide(const char* term = "xterm-256color") {
    guide_pty::Options options;
    options.command = {guideProgram};
    options.environment = {std::string("TERM=") + term};
    options.defaultSignals = true;
    return options;
}

bool Shows(const Session& guide, std::string_view text, std::size_t from = 0) {
    return guide.Output().find(text, from) != std::string::npos;
}

// At least one frame has been written to its end.
bool FrameWritten(const Session& guide, std::size_t from = 0) {
    return Shows(guide, guide_pty::frameEnd, from);
}

// The menu is up: the first frame is complete and mouse reporting is on.
bool MenuShown(const Session& guide, std::size_t from = 0) {
    return Shows(guide, guide_pty::mouseReportsOn, from) && FrameWritten(guide, from);
}

// Where every case here begins: the guide started and its menu drawn.
testing::AssertionResult StartedAtMenu(Session& guide) {
    if (!guide.Started()) {
        return testing::AssertionFailure() << "not started";
    }
    if (!guide.ReadUntil([&] { return MenuShown(guide); })) {
        return testing::AssertionFailure() << "no menu";
    }
    return testing::AssertionSuccess();
}

// Whether the last of the two sequences in the output is the second one.
bool LastIs(std::string_view output, std::string_view earlier, std::string_view later) {
    const std::size_t on = output.rfind(earlier);
    const std::size_t off = output.rfind(later);
    return off != std::string::npos && (on == std::string::npos || off > on);
}

// The modes are the ones found before the guide started, and what it wrote from offset
// `from` on leaves the cursor shown and mouse reporting off.
void ExpectTerminalHandedBack(Session& guide, std::size_t from) {
    const std::optional<termios> after = guide.Modes();
    ASSERT_TRUE(after);
    const termios& before = guide.ModesBefore();
    EXPECT_EQ(after->c_iflag, before.c_iflag);
    EXPECT_EQ(after->c_oflag, before.c_oflag);
    EXPECT_EQ(after->c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after->c_cc, before.c_cc, sizeof after->c_cc), 0);
    guide.ReadWritten();  // it has ended or stopped: nothing more is on its way
    const std::string_view output = std::string_view(guide.Output()).substr(from);
    EXPECT_TRUE(LastIs(output, guide_pty::cursorHidden, guide_pty::cursorShown)) << "cursor shown";
    for (const char* mode : {"1000", "1002", "1006"}) {
        EXPECT_TRUE(
            LastIs(output, std::string("\x1b[?") + mode + "h", std::string("\x1b[?") + mode + "l"))
            << "mouse mode " << mode << " off";
    }
}

// ---- Every signal ----

enum class Expect { dies, stops };

struct SignalCase {
    int signal;
    Expect expect;
};

// The default actions of signal(7): these leave the process running or cannot be caught; of
// the rest, these stop it, and all others end it.
std::vector<SignalCase> SignalCases() {
    std::vector<SignalCase> cases;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if ((signal >= 32 && signal < SIGRTMIN) || signal == SIGKILL || signal == SIGSTOP ||
            signal == SIGCHLD || signal == SIGURG || signal == SIGWINCH || signal == SIGCONT) {
            continue;
        }
        const bool stops = signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
        cases.push_back({signal, stops ? Expect::stops : Expect::dies});
    }
    return cases;
}

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << "signal " << c.signal;
}

std::string SignalName(const testing::TestParamInfo<SignalCase>& test) {
    const int signal = test.param.signal;
    if (signal >= SIGRTMIN) {
        return "RTMIN_" + std::to_string(signal - SIGRTMIN);
    }
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? abbreviation : "SIG" + std::to_string(signal);
}

class GuideSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(GuideSignal, HandsTheTerminalBackFirst) {
    const SignalCase& c = GetParam();
    Session guide(Guide());
    ASSERT_TRUE(StartedAtMenu(guide));
    const std::size_t signalled = guide.Output().size();
    ASSERT_TRUE(guide.Signal(c.signal));
    const std::optional<int> changed = guide.WaitForEndOrStop();
    ASSERT_TRUE(changed) << "neither died nor stopped";
    const int status = *changed;
    if (c.expect == Expect::dies) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
        EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status;
    }
    ExpectTerminalHandedBack(guide, signalled);
    if (c.expect == Expect::stops) {
        // Continued, it takes the terminal again.
        const std::size_t continued = guide.Output().size();
        ASSERT_TRUE(guide.Signal(SIGCONT));
        EXPECT_TRUE(guide.ReadUntil([&] { return MenuShown(guide, continued); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Every, GuideSignal, testing::ValuesIn(SignalCases()), SignalName);

// ---- Synchronized frames on every way out ----

// Every synchronized frame in the output is begun once and ended once: never an end without
// a frame begun, nor a frame begun inside another.
bool FramesPaired(std::string_view output) {
    const std::string_view begin = guide_pty::frameBegin;
    const std::string_view end = guide_pty::frameEnd;
    const std::string_view either = begin.substr(0, begin.size() - 1);
    bool open = false;
    for (std::size_t at = output.find(either); at != std::string::npos;
         at = output.find(either, at + 1)) {
        const std::string_view mark = output.substr(at, begin.size());
        if (mark == begin || mark == end) {
            if ((mark == begin) == open) {
                return false;
            }
            open = !open;
        }
    }
    return !open;
}

struct WayOutCase {
    const char* name;
    std::string_view keys;  // typed; or, when empty, the signal sent
    int signal = 0;
};

class GuideWayOut : public testing::TestWithParam<WayOutCase> {};

TEST_P(GuideWayOut, BeginsAndEndsEverySynchronizedFrameOnce) {
    const WayOutCase& way = GetParam();
    Session guide(Guide());
    ASSERT_TRUE(StartedAtMenu(guide));
    if (way.keys.empty()) {
        ASSERT_TRUE(guide.Signal(way.signal));
    } else {
        ASSERT_TRUE(guide.Send(way.keys));
    }
    ASSERT_TRUE(guide.WaitForEndOrStop()) << "neither ended nor stopped";
    guide.ReadWritten();  // it has ended or stopped: nothing more is on its way
    EXPECT_TRUE(FramesPaired(guide.Output())) << testing::PrintToString(guide.Output());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GuideWayOut,
    testing::Values(WayOutCase{"Esc", "\x1b"}, WayOutCase{"HotKeyQ", "q"},
                    WayOutCase{"EnterOnQuit", "\x1b[F\r"}, WayOutCase{"CtrlC", "\x03"},
                    WayOutCase{"CtrlZ", "\x1a"}, WayOutCase{"CtrlBackslash", "\x1c"},
                    WayOutCase{"Term", "", SIGTERM}, WayOutCase{"Hup", "", SIGHUP},
                    WayOutCase{"Segv", "", SIGSEGV}, WayOutCase{"Abort", "", SIGABRT}),
    CaseName<WayOutCase>);

// ---- Resizes ----

// A window manager may signal a resize many times for one size: nothing is written for a
// size that did not change; a size that did change is painted for.
TEST(GuideResize, OnlyAChangedSizeIsRepainted) {
    Session guide(Guide());
    ASSERT_TRUE(StartedAtMenu(guide));
    guide.ReadFor(std::chrono::milliseconds(100));
    const std::size_t settled = guide.Output().size();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(guide.Signal(SIGWINCH));
    }
    guide.ReadFor(std::chrono::milliseconds(300));  // nothing may come in this span
    EXPECT_EQ(guide.Output().size() - settled, 0u) << "written for an unchanged size";

    ASSERT_TRUE(guide.Resize(100, 30));
    EXPECT_TRUE(guide.ReadUntil([&] { return FrameWritten(guide, settled); }))
        << "no repaint for a new size";
}

// A terminal whose entry cannot hide the cursor (vt100) is never asked to: not by the
// frames, nor by the notice that the window is too small.
TEST(GuideResize, ATerminalThatCannotHideTheCursorIsNeverAskedTo) {
    Session guide(Guide("vt100"));
    ASSERT_TRUE(guide.Started());
    ASSERT_TRUE(guide.ReadUntil([&] { return FrameWritten(guide); })) << "no frame";
    ASSERT_TRUE(guide.Resize(40, 20));
    EXPECT_TRUE(guide.ReadUntil([&] { return Shows(guide, "This one is 40x20"); })) << "no notice";
    EXPECT_FALSE(Shows(guide, guide_pty::cursorHidden)) << "the cursor hidden";
}

// ---- A terminal that stops reading ----

struct BlockedCase {
    const char* name;
    int signal;
    int resizesFirst;  // SIGWINCH sent just before it, at the size the window has
    // Whether the guide is made to write more than the pseudo-terminal holds first; if not,
    // its last frame was taken and its output is not held up, but nothing more is read.
    bool fillFirst = true;
    std::chrono::milliseconds within = std::chrono::seconds(3);
};

class GuideBlockedOutput : public testing::TestWithParam<BlockedCase> {};

// The guide has taken every SIGWINCH sent to it: its handler has run, whatever the guide
// was doing (a write that waits included).
bool ResizesTaken(const Session& guide) {
    return !guide_pty::SignalPending(guide_pty::ReadProcess(guide.Pid()), SIGWINCH);
}

// A terminal that answers no status request: the guide sends it every frame as it comes,
// not one at a time as it takes them, so that its writes come to wait when it stops reading.
guide_pty::Options Unpaced(guide_pty::Options options) {
    options.statusAnswerDelay.reset();
    return options;
}

// The terminal stops reading; the window is resized back and forth, each resize taken before
// the next and the guide repainting after each, until it has written more than the
// pseudo-terminal holds and its write waits.
void FillTheTerminal(Session& guide) {
    guide.HoldOutput(true);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(guide.Resize(i % 2 == 0 ? 100 : 80, 25));
        ASSERT_TRUE(guide.ReadUntil([&] { return ResizesTaken(guide); })) << "resize " << i;
    }
    ASSERT_TRUE(guide.ReadUntil([&] { return !guide.TakesOutput(); }))
        << "the guide's writes never came to wait";
}

// The terminal stops reading while the guide has a lot to write (it repaints after every
// resize): a signal still ends it promptly, with the terminal handed back, even after more
// resize signals than a signal pipe would hold. So it does when the terminal, which
// answered the request at start, just stops reading: the way out does not wait for an
// answer to its own (that would take 1.5 s).
TEST_P(GuideBlockedOutput, EndsPromptlyOnASignal) {
    const int signal = GetParam().signal;
    Session guide(GetParam().fillFirst ? Unpaced(Guide()) : Guide());
    ASSERT_TRUE(StartedAtMenu(guide));
    guide.HoldOutput(true);
    if (GetParam().fillFirst) {
        ASSERT_NO_FATAL_FAILURE(FillTheTerminal(guide));
    }
    for (int i = 0; i < GetParam().resizesFirst; ++i) {
        guide.Signal(SIGWINCH);
    }
    const auto signalled = guide_pty::Clock::now();
    ASSERT_TRUE(guide.Signal(signal));
    ASSERT_TRUE(guide.WaitForEnd() && guide.EndedAt() - signalled < GetParam().within)
        << "still running " << GetParam().within.count() << " ms after the signal";
    const int status = guide.Status();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    const std::size_t unread = guide.Output().size();
    guide.HoldOutput(false);
    ExpectTerminalHandedBack(guide, unread);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, GuideBlockedOutput,
    testing::Values(
        BlockedCase{"TERM", SIGTERM, 0}, BlockedCase{"INT", SIGINT, 0},
        BlockedCase{"HUP", SIGHUP, 0}, BlockedCase{"SEGV", SIGSEGV, 0},
        BlockedCase{"TermAfterAResizeFlood", SIGTERM, 100000},
        // The target is 100 ms; the margin is for loaded machines and the sanitizers.
        BlockedCase{"TermWhileNothingIsRead", SIGTERM, 0, false, std::chrono::milliseconds(1000)},
        BlockedCase{"IntWhileNothingIsRead", SIGINT, 0, false, std::chrono::milliseconds(1000)},
        BlockedCase{"HupWhileNothingIsRead", SIGHUP, 0, false, std::chrono::milliseconds(1000)}),
    CaseName<BlockedCase>);

// A resize that comes while a write waits for a terminal that stopped reading is not lost:
// once the terminal reads again, the guide paints for the size the window has now, with no
// key to wake it.
TEST(GuideResize, OneThatComesWhileAWriteWaitsIsPaintedForOnceTheTerminalReads) {
    Session guide(Unpaced(Guide()));
    ASSERT_TRUE(StartedAtMenu(guide));
    ASSERT_NO_FATAL_FAILURE(FillTheTerminal(guide));
    ASSERT_TRUE(guide.Resize(40, 20));
    ASSERT_TRUE(guide.ReadUntil([&] { return ResizesTaken(guide); })) << "the resize never taken";
    guide.HoldOutput(false);
    EXPECT_TRUE(guide.ReadUntil([&] { return Shows(guide, "This one is 40x20"); }))
        << "no notice for the size the window has";
}

}  // namespace
