// The guide under signals, in a pseudo-terminal of the test's own: every signal whose default
// action ends, dumps or stops the process hands the terminal back first, and a terminal that
// has stopped reading never keeps the guide from acting on one.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "gtest/gtest.h"
#include "named_cases.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::CaseName;
using test_support::PrintTo;

constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;

// The guide on a fresh pseudo-terminal, with the modes the terminal had before it started.
struct RunningGuide {
    pid_t pid = -1;
    int master = -1;
    termios before{};
    std::string output;  // everything read from the terminal so far

    ~RunningGuide() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) {
            close(master);
        }
    }
};

void Start(RunningGuide& guide, const char* term = "xterm-256color") {
    int slave = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&guide.master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &guide.before), 0);
    guide.pid = fork();
    ASSERT_GE(guide.pid, 0);
    if (guide.pid == 0) {
        close(guide.master);
        login_tty(slave);
        // Nothing held back or ignored from the test, and no core files.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal = 1; signal < NSIG; ++signal) {
            std::signal(signal, SIG_DFL);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setenv("TERM", term, 1);
        unsetenv("COLORTERM");
        execl(guideProgram, guideProgram, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
}

// Reads what the guide wrote for up to the given time, or until until() holds, answering its
// device-attributes requests as a terminal would.
template <typename Until>
bool ReadUntil(RunningGuide& guide, Until until, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!until()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{guide.master, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::min<long>(left.count(), 10))) <= 0) {
            continue;
        }
        char bytes[4096];
        const ssize_t count = read(guide.master, bytes, sizeof bytes);
        if (count <= 0) {
            usleep(1000);  // the other end is closed: only the process is left to watch
            continue;
        }
        const std::size_t from = guide.output.size() > 2 ? guide.output.size() - 2 : 0;
        guide.output.append(bytes, static_cast<std::size_t>(count));
        for (std::size_t at = guide.output.find("\x1b[c", from); at != std::string::npos;
             at = guide.output.find("\x1b[c", at + 1)) {
            constexpr std::string_view reply = "\x1b[?62;22c";
            [[maybe_unused]] const ssize_t ignored =
                write(guide.master, reply.data(), reply.size());
        }
    }
    return true;
}

// At least one frame has been written to its end.
bool FrameWritten(const RunningGuide& guide) {
    return guide.output.find("\x1b[?2026l") != std::string::npos;
}

// The menu is up: the first frame is complete and mouse reporting is on.
bool MenuShown(const RunningGuide& guide) {
    return guide.output.find("\x1b[?1006h") != std::string::npos && FrameWritten(guide);
}

// Waits for the guide to die or stop, reading its output meanwhile.
int WaitForChange(RunningGuide& guide, std::chrono::milliseconds limit) {
    int status = 0;
    pid_t changed = 0;
    ReadUntil(
        guide,
        [&] {
            changed = waitpid(guide.pid, &status, WNOHANG | WUNTRACED);
            return changed != 0;
        },
        limit);
    if (changed == guide.pid && !WIFSTOPPED(status)) {
        guide.pid = -1;  // reaped
    }
    return changed == guide.pid || changed > 0 ? status : -1;
}

// Whether the last of the two sequences in the output is the second one.
bool LastIs(const std::string& output, std::string_view earlier, std::string_view later) {
    const std::size_t on = output.rfind(earlier);
    const std::size_t off = output.rfind(later);
    return off != std::string::npos && (on == std::string::npos || off > on);
}

void ExpectTerminalHandedBack(RunningGuide& guide) {
    termios after{};
    ASSERT_EQ(tcgetattr(guide.master, &after), 0);
    EXPECT_EQ(after.c_iflag, guide.before.c_iflag);
    EXPECT_EQ(after.c_oflag, guide.before.c_oflag);
    EXPECT_EQ(after.c_lflag, guide.before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, guide.before.c_cc, sizeof after.c_cc), 0);
    ReadUntil(
        guide, [] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(LastIs(guide.output, "\x1b[?25l", "\x1b[?25h")) << "cursor shown";
    for (const char* mode : {"1000", "1002", "1006"}) {
        EXPECT_TRUE(LastIs(guide.output, std::string("\x1b[?") + mode + "h",
                           std::string("\x1b[?") + mode + "l"))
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
    RunningGuide guide;
    Start(guide);
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return MenuShown(guide); }, e2e::deadline))
        << "no menu";
    guide.output.clear();
    ASSERT_EQ(kill(guide.pid, c.signal), 0);
    const int status = WaitForChange(guide, e2e::deadline);
    ASSERT_NE(status, -1) << "neither died nor stopped";
    if (c.expect == Expect::dies) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
        EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status;
    }
    ExpectTerminalHandedBack(guide);
    if (c.expect == Expect::stops) {
        // Continued, it takes the terminal again.
        guide.output.clear();
        ASSERT_EQ(kill(guide.pid, SIGCONT), 0);
        EXPECT_TRUE(ReadUntil(
            guide, [&] { return MenuShown(guide); }, e2e::deadline));
    }
}

INSTANTIATE_TEST_SUITE_P(Every, GuideSignal, testing::ValuesIn(SignalCases()), SignalName);

// ---- Synchronized frames on every way out ----

// Every synchronized frame in the output is begun once and ended once: never an end without
// a frame begun, nor a frame begun inside another.
bool FramesPaired(const std::string& output) {
    constexpr std::string_view begin = "\x1b[?2026h";
    constexpr std::string_view end = "\x1b[?2026l";
    bool open = false;
    for (std::size_t at = output.find("\x1b[?2026"); at != std::string::npos;
         at = output.find("\x1b[?2026", at + 1)) {
        const std::string_view mark = std::string_view(output).substr(at, begin.size());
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
    RunningGuide guide;
    Start(guide);
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return MenuShown(guide); }, e2e::deadline))
        << "no menu";
    if (way.keys.empty()) {
        ASSERT_EQ(kill(guide.pid, way.signal), 0);
    } else {
        ASSERT_EQ(write(guide.master, way.keys.data(), way.keys.size()),
                  static_cast<ssize_t>(way.keys.size()));
    }
    ASSERT_NE(WaitForChange(guide, e2e::deadline), -1) << "neither ended nor stopped";
    ReadUntil(
        guide, [] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(FramesPaired(guide.output)) << testing::PrintToString(guide.output);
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
    RunningGuide guide;
    Start(guide);
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return MenuShown(guide); }, e2e::deadline))
        << "no menu";
    ReadUntil(
        guide, [] { return false; }, std::chrono::milliseconds(100));
    guide.output.clear();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(kill(guide.pid, SIGWINCH), 0);
    }
    ReadUntil(
        guide, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(guide.output.size(), 0u) << "written for an unchanged size";

    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    ASSERT_EQ(ioctl(guide.master, TIOCSWINSZ, &size), 0);
    EXPECT_TRUE(ReadUntil(
        guide, [&] { return FrameWritten(guide); }, e2e::deadline))
        << "no repaint for a new size";
}

// A terminal whose entry cannot hide the cursor (vt100) is never asked to: not by the
// frames, nor by the notice that the window is too small.
TEST(GuideResize, ATerminalThatCannotHideTheCursorIsNeverAskedTo) {
    RunningGuide guide;
    Start(guide, "vt100");
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return FrameWritten(guide); }, e2e::deadline))
        << "no frame";
    winsize small{};
    small.ws_col = 40;
    small.ws_row = 20;
    ASSERT_EQ(ioctl(guide.master, TIOCSWINSZ, &small), 0);
    EXPECT_TRUE(ReadUntil(
        guide, [&] { return guide.output.find("This one is 40x20") != std::string::npos; },
        e2e::deadline))
        << "no notice";
    EXPECT_EQ(guide.output.find("\x1b[?25l"), std::string::npos) << "the cursor hidden";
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

// Resizes the window back and forth, the guide repainting after each, until it has written
// far more than the pseudo-terminal holds; none of it is read.
void FillTheTerminal(const RunningGuide& guide) {
    for (int i = 0; i < 300; ++i) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(i % 2 == 0 ? 100 : 80);
        size.ws_row = 25;
        ioctl(guide.master, TIOCSWINSZ, &size);
        usleep(1000);
    }
    usleep(200000);
}

// The terminal stops reading while the guide has a lot to write (it repaints after every
// resize): a signal still ends it promptly, with the terminal handed back, even after more
// resize signals than a signal pipe would hold. So it does when the terminal, which
// answered the request at start, just stops reading: the way out does not wait for an
// answer to its own (that would take 1.5 s).
TEST_P(GuideBlockedOutput, EndsPromptlyOnASignal) {
    const int signal = GetParam().signal;
    RunningGuide guide;
    Start(guide);
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return MenuShown(guide); }, e2e::deadline))
        << "no menu";
    if (GetParam().fillFirst) {
        FillTheTerminal(guide);
    }
    for (int i = 0; i < GetParam().resizesFirst; ++i) {
        kill(guide.pid, SIGWINCH);
    }
    const auto signalled = Clock::now();
    ASSERT_EQ(kill(guide.pid, signal), 0);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(guide.pid, &status, WNOHANG)) == 0 &&
           Clock::now() - signalled < GetParam().within) {
        usleep(1000);
    }
    ASSERT_EQ(ended, guide.pid) << "still running " << GetParam().within.count()
                                << " ms after the signal";
    guide.pid = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    guide.output.clear();
    ExpectTerminalHandedBack(guide);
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
    RunningGuide guide;
    Start(guide);
    ASSERT_TRUE(ReadUntil(
        guide, [&] { return MenuShown(guide); }, e2e::deadline))
        << "no menu";
    FillTheTerminal(guide);
    winsize small{};
    small.ws_col = 40;
    small.ws_row = 20;
    ASSERT_EQ(ioctl(guide.master, TIOCSWINSZ, &small), 0);
    usleep(200000);
    EXPECT_TRUE(ReadUntil(
        guide, [&] { return guide.output.find("This one is 40x20") != std::string::npos; },
        e2e::deadline))
        << "no notice for the size the window has";
}

}  // namespace
