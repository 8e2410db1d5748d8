#include "terminal/terminal_host.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/clock_pacing.h"
#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/display_changes.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/shown_program.h"
#include "pc/size_notice.h"
#include "terminal/input_decoder.h"
#include "terminal/renderer.h"
#include "terminal/signals.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/time_of_day.h"
#include "terminal/tty.h"

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

// Esc alone is a key when nothing follows it this soon; the rest of a sequence that has
// clearly begun may take longer to arrive (a slow link) and is waited for.
constexpr auto escapeTimeout = std::chrono::milliseconds(25);
constexpr auto sequenceTimeout = std::chrono::milliseconds(500);
// While a button is held, and for this long after any mouse report, reports are streaming:
// a lone ESC is most likely the start of the next one cut by a slow link, and gets the
// longer wait too. For as long after reporting is turned off, reports still in flight are
// read as reports; after that, the bytes that would be one are keys.
constexpr auto reportStreamGrace = std::chrono::milliseconds(250);
// Long enough for the terminal's answer over a slow link; the wait ends with the answer.
constexpr auto fenceTimeout = std::chrono::milliseconds(1500);
// A terminal that has not answered the request sent at start within this never answers
// (dvtm, for one): the way out does not wait for it.
constexpr auto silentAfter = std::chrono::milliseconds(1000);
// The answer to that request may still arrive this late over a slow link, cut after its ESC
// or ESC [: until then a pending ESC or ESC [ waits as a begun sequence does, and a
// terminal that never answers has Esc taken at the short timeout after it.
constexpr auto lateAnswerWindow = 2 * fenceTimeout;
// How long the way out waits for a terminal to take the restore.
constexpr int restoreMilliseconds = 50;
// A way out by a signal waits for the answer this many times as long as the request at start
// took to be answered, and at least the floor: a terminal that has stopped reading (a frozen
// link) never answers, and a signal must still end the guide promptly.
constexpr int signalAnswerRoundTrips = 4;
constexpr auto signalAnswerFloor = std::chrono::milliseconds(restoreMilliseconds);
// Sizes beyond any real terminal are not believed.
constexpr int largestTerminalSide = 1024;

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Colours and mouse reports off and the cursor shown: what a crash must still put right
// (after closing a write it cut short, if it cut one), before putting the cursor under the
// picture.
constexpr char crashRestoreModes[] = "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?25h";
constexpr std::string_view primaryDeviceAttributes = "\x1b[c";
// Asked once at start, just before the primary request, whose answer then comes after this
// one's: it names the terminal. TERM cannot, since tmux says "screen" too.
constexpr std::string_view secondaryDeviceAttributes = "\x1b[>c";
// GNU screen's type in that answer. While any mouse tracking mode is on, screen holds a lone
// Esc until the next byte arrives, so Esc would do nothing until another key: there the
// mouse is turned off as soon as the answer says so, and never asked for again.
constexpr int gnuScreenType = 83;

struct TerminalHost {
    pc::ShownProgram program;  // what is shown, as the caller described it
    // The cursor at column 1 of the picture's last row, where what the shell writes next
    // goes under the picture.
    std::string cursorUnderPicture;
    // What a crash writes: plain bytes, which no destructor takes from the crash handler
    // while the process exits.
    std::array<char, 64> crashRestore{};
    bool holding = false;  // the terminal is ours: what we changed is still to be put back
    RenderOptions options;
    bool mouseAllowed = true;  // the terminal's entry offers it, and it is not GNU screen
    TerminalModel model;
    InputDecoder decoder;
    TerminalSize size;
    bool tooSmall = false;
    bool mouseReporting = false;
    bool mouseEverReported = false;
    bool outputStalled = false;  // a write is waiting for the terminal to take its bytes
    // Device-attributes requests sent and answers read; the first request goes out at start.
    int attributesAsked = 0;
    int attributesAnswered = 0;
    Clock::time_point firstAsked;
    Clock::duration firstAnswerTook{};  // from the first request to the first answer
    Clock::time_point lastByte;
    Clock::time_point lastMouseReport;
    std::uint32_t mouseReportsSeen = 0;
    Clock::time_point mouseTurnedOff;
    pc::LocalClock clock;
    std::string frame;
    std::vector<InputEvent> events;
};

TerminalHost host;

[[noreturn]] void TerminalGone();
bool HandleUrgentSignals();

// Writes what the terminal takes now and marks whether output is left cut short: some of
// it gone out, not all. The output never blocks, so the signals that can come from outside
// wait the moment it takes: a crash restore taken in between would close a frame the
// terminal already has whole, or one it never began.
void WriteSomeAndMark(std::string_view& bytes) {
    sigset_t outside;
    sigset_t before;
    sigfillset(&outside);
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        sigdelset(&outside, fault);
    }
    sigprocmask(SIG_BLOCK, &outside, &before);
    const std::size_t offered = bytes.size();
    bytes.remove_prefix(WriteSome(bytes));
    if (bytes.empty()) {
        tty.writing = 0;
    } else if (bytes.size() < offered) {
        tty.writing = 1;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Writes everything, waiting for the terminal to take it and for signals together: a
// terminal that stops reading holds the frame, never the handling of a kill or Ctrl-Z.
void Write(std::string_view bytes) {
    for (;;) {
        WriteSomeAndMark(bytes);
        if (tty.gone) {
            TerminalGone();
        }
        if (bytes.empty()) {
            if (std::exchange(host.outputStalled, false)) {
                WakeIfSignalsPending();  // what the wait below left for the loop
            }
            return;
        }
        host.outputStalled = true;
        pollfd ready[2] = {{tty.output, POLLOUT, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
        if (poll(ready, 2, -1) > 0 && (ready[1].revents & POLLIN) != 0 && HandleUrgentSignals()) {
            tty.writing = 0;  // the stop's restore closed what was cut short
            return;           // stopped and continued: the terminal is repainted from scratch
        }
    }
}

void ShowSizeNotice() {
    std::string notice = "\x1b[?2026h\x1b[0m";
    if (host.options.cursorVisibility) {
        notice += "\x1b[?25l";  // only where the terminal's entry can hide it, as in frames
    }
    notice += "\x1b[H\x1b[2J";
    if (host.mouseReporting) {
        notice += mouseOff;
        host.mouseReporting = false;
        host.mouseTurnedOff = Clock::now();
    }
    const std::vector<std::string> lines =
        pc::SizeNoticeLines(host.size.columns, host.size.rows, host.program, "terminal");
    for (std::size_t row = 0; row < lines.size(); ++row) {
        notice += "\x1b[" + std::to_string(row + 1) + "H" + lines[row];
    }
    notice += "\x1b[?2026l";
    Write(notice);
    Invalidate(host.model);
}

// The size the terminal has now, as far as it is believed.
TerminalSize CurrentSize() {
    TerminalSize size = QuerySize();
    if (size.columns == 0 || size.rows == 0) {
        size = {host.program.columns, host.program.rows};  // a terminal that cannot tell its size
    }
    size.columns = std::min(size.columns, largestTerminalSide);
    size.rows = std::min(size.rows, largestTerminalSide);
    return size;
}

void LearnSize() {
    host.size = CurrentSize();
    ResizeModel(host.model, host.size.columns, host.size.rows);
    host.tooSmall = !pc::Fits(host.program, host.size.columns, host.size.rows);
    if (host.tooSmall) {
        ShowSizeNotice();
    }
}

// An answer asked for is still to come, and may yet.
bool AnswerAwaited() {
    return host.attributesAnswered < host.attributesAsked &&
           Clock::now() - host.firstAsked < lateAnswerWindow;
}

// Milliseconds until an incomplete escape sequence counts as keys, or 0.
int EscapeMillisecondsLeft() {
    if (!Pending(host.decoder)) {
        return 0;
    }
    const bool reportsStreaming =
        host.decoder.mouseButtonHeld || host.lastByte - host.lastMouseReport < reportStreamGrace;
    const bool answerBegun = PendingMayBeAnswer(host.decoder) && AnswerAwaited();
    const auto wait = PendingMayBeKey(host.decoder) && !reportsStreaming && !answerBegun
                          ? escapeTimeout
                          : sequenceTimeout;
    const auto due = host.lastByte + wait - Clock::now();
    return static_cast<int>(
        std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(due).count()));
}

void Present() {
    if (host.tooSmall || tty.gone) {
        return;
    }
    // With nothing changed since the last look, and the terminal's picture still known, an
    // idle poll has nothing to show and skips the renderer.
    const pc::DisplayChanges changes = pc::TakeDisplayChanges();
    const bool wantMouse = host.mouseAllowed && pc::MousePointerVisible();
    if (wantMouse == host.mouseReporting && host.model.cellsKnown && !pc::AnyChange(changes)) {
        return;
    }
    host.frame.clear();
    if (wantMouse != host.mouseReporting) {
        host.frame += wantMouse ? mouseOn : mouseOff;
        host.mouseReporting = wantMouse;
        host.mouseTurnedOff = wantMouse ? host.mouseTurnedOff : Clock::now();
        host.mouseEverReported = host.mouseEverReported || wantMouse;
    }
    RenderFrame(pc::display, changes, host.model, host.options, host.frame);
    if (!host.frame.empty()) {
        Write(host.frame);
    }
}

// Takes in a device-attributes answer; false for input that is for the machine.
bool TakeAnswer(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::deviceAttributes) {
        if (host.attributesAnswered++ == 0) {
            host.firstAnswerTook = Clock::now() - host.firstAsked;
        }
        return true;
    }
    if (event.kind == InputEvent::Kind::terminalType) {
        if (event.terminalType == gnuScreenType) {
            host.mouseAllowed = false;  // the next Present turns reporting off
        }
        return true;
    }
    return false;
}

// Decodes input that has arrived, taking in the terminal's answers; they are no input for
// the machine.
void Decode(std::string_view bytes) {
    host.decoder.reportsExpected =
        host.mouseReporting || Clock::now() - host.mouseTurnedOff < reportStreamGrace;
    Feed(host.decoder, bytes, host.events);
    std::erase_if(host.events, TakeAnswer);
}

bool AskDeviceAttributes(int milliseconds) {
    if (!WriteWithin(primaryDeviceAttributes, milliseconds)) {
        return false;
    }
    if (host.attributesAsked++ == 0) {
        host.firstAsked = Clock::now();
    }
    return true;
}

enum class WayOut { program, signal };

// How long a way out waits for the answer of a terminal that answers. A signal may come
// while the terminal reads nothing: its wait follows the round trip seen at start, which a
// slow link makes longer, so that only a terminal that has stopped reading is left unanswered.
Clock::duration AnswerWait(WayOut way) {
    if (way == WayOut::program) {
        return fenceTimeout;
    }
    return std::clamp<Clock::duration>(signalAnswerRoundTrips * host.firstAnswerTook,
                                       signalAnswerFloor, fenceTimeout);
}

// Mouse reports and replies may still be on their way from the terminal when reporting is
// switched off. The terminal answers a device-attributes request after everything it sent
// before, so everything up to that answer is read and dropped. Whether to wait for one is
// told by the request sent at start: a terminal that answered it answers this one, however
// slow the link; one that left it unanswered for silentAfter never answers, and the way out
// does not wait. Until then (a way out soon after start) the answer is waited for until
// silentAfter has passed since the first request, or for a signal, the floor at most.
void DrainInFlightInput(WayOut way) {
    const auto now = Clock::now();
    const bool answers = host.attributesAnswered > 0;
    if (!answers && now - host.firstAsked >= silentAfter) {
        return;
    }
    if (host.mouseEverReported && !AskDeviceAttributes(restoreMilliseconds)) {
        return;
    }
    auto deadline = answers ? now + AnswerWait(way) : host.firstAsked + silentAfter;
    if (!answers && way == WayOut::signal) {
        deadline = std::min(deadline, now + signalAnswerFloor);
    }
    while (host.attributesAnswered < host.attributesAsked) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd ready{tty.input, POLLIN, 0};
        const int count = poll(&ready, 1, static_cast<int>(left.count()));
        if (count < 0 && errno == EINTR) {
            continue;  // a signal is acted on once the terminal is handed back
        }
        if (count <= 0 || (ready.revents & POLLIN) == 0) {
            break;
        }
        char bytes[256];
        const ssize_t length = ReadSome(bytes, sizeof bytes);
        if (length < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;  // flushed by a signal character since poll saw it
        }
        if (length <= 0) {
            break;
        }
        const bool answeredBefore = host.attributesAnswered > 0;
        Decode(std::string_view(bytes, static_cast<std::size_t>(length)));
        if (!answeredBefore && host.attributesAnswered > 0) {
            deadline = Clock::now() + AnswerWait(way);  // it answers: the rest will come too
        }
    }
    // What came before the answer is dropped, not kept for after a resume.
    host.events.clear();
    Discard(host.decoder);
}

// Everything the host changed, put back. A terminal that has stopped reading gets its
// unread output dropped and the restore in its place, written within a time limit; one
// whose output was held up is not asked to answer anything.
void RestoreTerminal(bool leaveCursorUnderPicture, WayOut way) {
    if (!host.holding) {
        return;
    }
    host.holding = false;
    if (!tty.gone) {
        std::string restore;
        const bool heldUp = host.outputStalled || !OutputWritable();
        if (heldUp) {
            DiscardOutput();
            restore += closeCutShortOutput;
        }
        if (host.mouseReporting) {
            restore += mouseOff;
            host.mouseReporting = false;
            host.mouseTurnedOff = Clock::now();
        }
        restore += "\x1b[0m\x1b[?25h";
        if (leaveCursorUnderPicture && !host.tooSmall) {
            restore += host.cursorUnderPicture;
        }
        const bool taken = WriteWithin(restore, restoreMilliseconds) && !heldUp;
        if (taken && !tty.gone) {
            DrainInFlightInput(way);
        }
    }
    host.outputStalled = false;
    RestoreModes(true);
    Invalidate(host.model);
}

void TerminalGone() {
    tty.gone = true;
    RestoreModes(false);
    DieOf(SIGHUP);
}

void Resume() {
    // Continued in the background (bg): the terminal is someone else's until fg.
    while (!InForeground()) {
        StopSelf();
        if (const PendingSignals meanwhile = TakePendingSignals(true); meanwhile.terminate != 0) {
            DieOf(meanwhile.terminate);
        }
    }
    // After our own restore the shell's modes are the ones to hand back next time; after a
    // stop we did not see coming, the modes found at the start still are.
    if (!host.holding) {
        SaveModes();
    }
    host.holding = true;
    EnterRawMode();
    host.mouseReporting = false;
    LearnSize();  // which also forgets what the terminal was known to show
}

[[noreturn]] void EndBySignal(int signal) {
    // Even after SIGHUP the terminal may still be there (a kill): restore it anyway; on a
    // real hang-up the writes simply fail.
    RestoreTerminal(true, WayOut::signal);
    DieOf(signal);
}

void Suspend() {
    RestoreTerminal(true, WayOut::signal);
    StopSelf();
    // The continue signal of this very stop is pending now; a terminating signal that came
    // while stopped still ends the process.
    const PendingSignals meanwhile = TakePendingSignals();
    if (meanwhile.terminate != 0) {
        DieOf(meanwhile.terminate);
    }
    Resume();
}

// A terminating signal ends the process, a stop suspends it (true: it was suspended and has
// resumed); anything else is left to the caller.
bool ActOnUrgentSignals(const PendingSignals& pending) {
    if (pending.terminate != 0) {
        EndBySignal(pending.terminate);
    }
    if (pending.suspend) {
        Suspend();
        return true;
    }
    return false;
}

void HandleSignals() {
    const PendingSignals pending = TakePendingSignals();
    if (ActOnUrgentSignals(pending)) {
        return;
    }
    if (pending.resumed) {
        Resume();
    } else if (pending.resize) {
        // Only a size that changed is repainted for; a window manager may signal many times.
        const TerminalSize now = CurrentSize();
        if (now.columns != host.size.columns || now.rows != host.size.rows) {
            LearnSize();
        }
    }
}

// While a write waits, only the signals that cannot wait (true: suspended and resumed, the
// write is to be abandoned); anything else waits for the loop.
bool HandleUrgentSignals() {
    return ActOnUrgentSignals(TakePendingSignals(true));
}

// Esc at the size notice: no picture to leave on the screen, so it is cleared to the
// terminal's own colours, and the program ends as if it had ended itself.
[[noreturn]] void LeaveFromSizeNotice() {
    Write("\x1b[0m\x1b[H\x1b[2J");
    RestoreTerminal(false, WayOut::program);
    std::exit(0);
}

void Deliver() {
    for (const InputEvent& event : host.events) {
        if (host.tooSmall) {
            // Keys typed at the size notice mean nothing to the program; Esc leaves.
            if (event.kind == InputEvent::Kind::keystroke &&
                event.keystroke.character == pc::control::escape) {
                LeaveFromSizeNotice();
            }
            continue;
        }
        if (event.kind == InputEvent::Kind::keystroke) {
            pc::KeyboardPush(event.keystroke);
        } else if (event.kind == InputEvent::Kind::mouse && pc::MousePointerVisible()) {
            pc::MousePushEvent(MouseEventFor(event.mouse, pc::display.columns, pc::display.rows));
        }
    }
    host.events.clear();
}

// Reads what the terminal has sent; false when nothing was there.
bool ReadInput() {
    char bytes[4096];
    const ssize_t count = ReadSome(bytes, sizeof bytes);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
        TerminalGone();
    }
    if (count <= 0) {
        return false;
    }
    host.lastByte = Clock::now();
    Decode(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (host.decoder.mouseReports != host.mouseReportsSeen) {
        host.mouseReportsSeen = host.decoder.mouseReports;
        host.lastMouseReport = host.lastByte;
    }
    return true;
}

// Sleeps in the kernel until input or a signal arrives, or the time is up (-1: no limit).
void WaitOnce(int timeoutMilliseconds) {
    if (Pending(host.decoder)) {
        const int left = EscapeMillisecondsLeft();
        timeoutMilliseconds = timeoutMilliseconds < 0 ? left : std::min(timeoutMilliseconds, left);
    }
    pollfd ready[2] = {{tty.input, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    const int count = poll(ready, 2, timeoutMilliseconds);
    if (count < 0) {
        return;  // interrupted: the signal is in the pipe
    }
    if ((ready[1].revents & POLLIN) != 0) {
        // Handling a signal may have read or flushed the input poll saw: look again next time.
        HandleSignals();
        return;
    }
    if ((ready[0].revents & POLLIN) != 0) {
        ReadInput();
    } else if ((ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        TerminalGone();
    }
    if (Pending(host.decoder) && EscapeMillisecondsLeft() == 0) {
        Timeout(host.decoder, host.events);
    }
    Deliver();
}

void WaitForInput(pc::WaitReason reason, int timeoutMilliseconds) {
    timeoutMilliseconds = pc::WaitBound(host.clock.readings, reason, timeoutMilliseconds);
    HandleSignals();
    Present();
    WaitOnce(timeoutMilliseconds);
    while (host.tooSmall) {
        WaitOnce(-1);
        Present();
    }
}

void DiscardInput() {
    // Decode and drop what has already arrived, and the rest of a sequence cut short by
    // the flush, so that no part of it can turn up later as keys.
    for (;;) {
        pollfd ready{tty.input, POLLIN, 0};
        if (poll(&ready, 1, EscapeMillisecondsLeft()) <= 0 || (ready.revents & POLLIN) == 0 ||
            !ReadInput()) {
            break;
        }
    }
    Discard(host.decoder);
    host.events.clear();
}

std::uint64_t ReadClock() {
    return pc::ReadLocalClock(host.clock, &WaitForInput);
}

// Ctrl-C that reached the machine as a character (the terminal's interrupt character is
// something else): the same end as the terminal's own SIGINT.
void Interrupt() {
    EndBySignal(SIGINT);
}

void EndProcess(std::uint8_t exitCode) {
    Present();
    RestoreTerminal(false, WayOut::program);  // the program has put the cursor where it wants it
    std::exit(exitCode);
}

// Standard input and output are the same terminal: the one whose modes are set is the
// one drawn on, and its resizes are the ones signalled. /dev/tty is a device of its own
// that stands for the controlling terminal (`lha-guide </dev/tty`), so the device numbers
// tell only when neither is it: two descriptors that are both the controlling terminal of
// this session are the same terminal too.
bool OneTerminal() {
    struct stat input {};
    struct stat output {};
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || fstat(STDIN_FILENO, &input) != 0 ||
        fstat(STDOUT_FILENO, &output) != 0) {
        return false;
    }
    if (input.st_rdev == output.st_rdev) {
        return true;
    }
    const pid_t session = getsid(0);
    return session >= 0 && tcgetsid(STDIN_FILENO) == session && tcgetsid(STDOUT_FILENO) == session;
}

// Why the program cannot be shown here, naming the first cause that applies; empty when it
// can. Where the output is no terminal at all, the program's hint says what still works.
std::string CannotStartReason(const char* term) {
    if (!isatty(STDOUT_FILENO)) {
        return pc::CannotShowReason(host.program, "standard output is not a terminal");
    }
    if (!isatty(STDIN_FILENO)) {
        return "standard input is not a terminal";
    }
    if (!OneTerminal()) {
        return "standard input and output are not the same terminal";
    }
    if (term == nullptr || *term == '\0') {
        return "TERM is not set, so the terminal's kind is unknown";
    }
    if (!CanAddressCursor(term)) {
        return "TERM names a terminal that cannot address the cursor";
    }
    return {};
}

// A line on standard error that names the program.
void SayWhyNot(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", host.program.name, reason.c_str());
}

}  // namespace

bool StartTerminalHost(const pc::ShownProgram& program) {
    host.program = program;
    host.cursorUnderPicture = "\x1b[" + std::to_string(program.rows) + ";1H";
    std::snprintf(host.crashRestore.data(), host.crashRestore.size(), "%s%s", crashRestoreModes,
                  host.cursorUnderPicture.c_str());
    const char* term = std::getenv("TERM");
    if (const std::string reason = CannotStartReason(term); !reason.empty()) {
        SayWhyNot(reason);
        return false;
    }
    tty.input = STDIN_FILENO;
    OpenOutput();
    if (!SaveModes() || !InstallSignalHandlers(host.crashRestore.data())) {
        SayWhyNot("cannot take over this terminal");
        return false;
    }
    const TerminalFeatures features = FeaturesFromEnvironment();
    host.options = features.render;
    host.mouseAllowed = features.mouseReporting;
    // Started in the background: wait for fg before taking the terminal.
    while (!InForeground()) {
        StopSelf();
    }
    host.holding = true;
    EnterRawMode();
    WriteWithin(secondaryDeviceAttributes, restoreMilliseconds);
    AskDeviceAttributes(restoreMilliseconds);

    const TerminalSize found = CurrentSize();
    pc::ResetMachineFor(program, found.columns, found.rows);

    host.clock = pc::StartLocalClock(&LocalTimeOfDay);
    LearnSize();
    pc::InstallHost({&WaitForInput, &DiscardInput, &ReadClock, &EndProcess, &Interrupt});
    return true;
}

}  // namespace terminal
