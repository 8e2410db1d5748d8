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
#include <initializer_list>
#include <optional>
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
#include "terminal/link_timing.h"
#include "terminal/renderer.h"
#include "terminal/signals.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/time_of_day.h"
#include "terminal/tty.h"

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

// How long the way out waits for a terminal to take the restore, and the start for it to
// take the requests.
constexpr int restoreMilliseconds =
    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(writeFloor).count());
// Sizes beyond any real terminal are not believed.
constexpr int largestTerminalSide = 1024;

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Colours and mouse reports off and the cursor shown: what a crash must still put right
// (after closing a write it cut short, if it cut one), before putting the cursor under the
// picture.
constexpr char crashRestoreModes[] = "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?25h";
constexpr std::string_view primaryDeviceAttributes = "\x1b[c";
// Asked once at start, before the primary request, whose answer then comes after this one's:
// it names the terminal. TERM cannot, since tmux says "screen" too.
constexpr std::string_view secondaryDeviceAttributes = "\x1b[>c";
// Asked after each frame of a terminal that answers it: the answer says the terminal has
// taken the frame. Asked at start between the two above, so that the primary answer tells
// whether this one is answered at all.
constexpr std::string_view deviceStatusRequest = "\x1b[5n";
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
    // The requests asked and answered, and the waits that follow from them.
    LinkRecord link;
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
// False when a stop abandoned the rest.
bool Write(std::string_view bytes) {
    for (;;) {
        WriteSomeAndMark(bytes);
        if (tty.gone) {
            TerminalGone();
        }
        if (bytes.empty()) {
            if (std::exchange(host.outputStalled, false)) {
                WakeIfSignalsPending();  // what the wait below left for the loop
            }
            return true;
        }
        host.outputStalled = true;
        pollfd ready[2] = {{tty.output, POLLOUT, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
        if (poll(ready, 2, -1) > 0 && (ready[1].revents & POLLIN) != 0 && HandleUrgentSignals()) {
            tty.writing = 0;  // the stop's restore closed what was cut short
            return false;     // stopped and continued: the terminal is repainted from scratch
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

// Milliseconds from now until a time, rounded up, or 0 once it has passed.
int MillisecondsUntil(Clock::time_point due, Clock::time_point now) {
    return static_cast<int>(
        std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
}

// Milliseconds until an incomplete escape sequence counts as keys, or 0.
int EscapeMillisecondsLeft() {
    if (!Pending(host.decoder)) {
        return 0;
    }
    const auto now = Clock::now();
    const PendingInput pending{PendingMayBeKey(host.decoder), PendingMayBeAnswer(host.decoder),
                               host.decoder.mouseButtonHeld, host.lastByte - host.lastMouseReport};
    return MillisecondsUntil(host.lastByte + PendingInputWait(host.link, pending, now), now);
}

// A frame is held while the terminal has not yet taken the one before: until when.
std::optional<Clock::time_point> FrameHeldUntil() {
    const auto now = Clock::now();
    ExpireOverdue(host.link, now);
    return FrameHeldUntil(host.link, now);
}

void Present() {
    if (host.tooSmall || tty.gone) {
        return;
    }
    // The display's changes add up until the terminal has taken the last frame; then one frame
    // shows the newest state.
    if (FrameHeldUntil()) {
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
    if (host.frame.empty()) {
        return;
    }
    const bool paced = PacesFrames(host.link);
    if (paced) {
        host.frame += deviceStatusRequest;
    }
    if (Write(host.frame) && paced) {
        NoteAsked(host.link, Request::deviceStatus, Clock::now());
    }
}

// Takes in the terminal's answers; false for input that is for the machine.
bool TakeAnswer(const InputEvent& event) {
    const auto now = Clock::now();
    switch (event.kind) {
        case InputEvent::Kind::deviceAttributes:
            NoteAnswered(host.link, Request::primaryAttributes, now);
            return true;
        case InputEvent::Kind::deviceStatus:
            NoteAnswered(host.link, Request::deviceStatus, now);
            return true;
        case InputEvent::Kind::terminalType:
            NoteAnswered(host.link, Request::secondaryAttributes, now);
            if (event.terminalType == gnuScreenType) {
                host.mouseAllowed = false;  // the next Present turns reporting off
            }
            return true;
        default:
            return false;
    }
}

// Decodes input that has arrived, taking in the terminal's answers; they are no input for
// the machine.
void Decode(std::string_view bytes) {
    host.decoder.reportsExpected =
        host.mouseReporting || Clock::now() - host.mouseTurnedOff < ReportsInFlightFor(host.link);
    Feed(host.decoder, bytes, host.events);
    std::erase_if(host.events, TakeAnswer);
}

// Writes requests within a time limit and notes them asked, in their order.
bool Ask(std::string_view bytes, std::initializer_list<Request> requests) {
    if (!WriteWithin(bytes, restoreMilliseconds)) {
        return false;
    }
    const auto now = Clock::now();
    for (const Request request : requests) {
        NoteAsked(host.link, request, now);
    }
    return true;
}

// Every answer still on its way is read before the terminal is handed back, so that none
// reaches whatever reads the terminal next; so are the mouse reports and keys sent before
// them, which are dropped. Where mouse reports may be in flight, a primary request is asked
// as a fence: its answer comes after all of them. How long each answer is waited for follows
// from what the link has shown (see link_timing.h): a terminal that answers is waited for
// within a bound that grows with its round trips, one not yet heard from until it counts as
// silent, a silent one not at all. A second terminating signal ends the wait at once.
void DrainInFlightInput() {
    if (host.mouseEverReported && AsksFence(host.link, Clock::now()) &&
        !Ask(primaryDeviceAttributes, {Request::primaryAttributes})) {
        return;
    }
    for (;;) {
        const auto now = Clock::now();
        const int left = MillisecondsUntil(WayOutDeadline(host.link, now), now);
        if (left == 0) {
            break;
        }
        pollfd ready[2] = {{tty.input, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
        const int count = poll(ready, 2, left);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        if ((ready[1].revents & POLLIN) != 0 && PendingTermination() != 0) {
            break;  // whoever sent it wants the end now; any other signal waits for the loop
        }
        if ((ready[0].revents & POLLIN) == 0) {
            if ((ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                break;  // the terminal is gone: no one is left to read an answer
            }
            continue;
        }
        char bytes[256];
        const ssize_t length = ReadSome(bytes, sizeof bytes);
        if (length < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;  // flushed by a signal character since poll saw it
        }
        if (length <= 0) {
            break;
        }
        Decode(std::string_view(bytes, static_cast<std::size_t>(length)));
    }
    // What came before the answers is dropped, not kept for after a resume.
    host.events.clear();
    Discard(host.decoder);
    WakeIfSignalsPending();  // the signals the wait left for the loop
}

// Everything the host changed, put back. A terminal that has stopped reading gets its
// unread output dropped and the restore in its place, written within a time limit; one
// whose output was held up is not asked to answer anything.
void RestoreTerminal(bool leaveCursorUnderPicture) {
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
            DrainInFlightInput();
        }
    }
    host.outputStalled = false;
    RestoreModes(true);
    ForgetOutstanding(host.link);  // the flush took whatever was not waited for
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
    RestoreTerminal(true);
    DieOf(signal);
}

void Suspend() {
    RestoreTerminal(true);
    // A terminating signal that cut the wait for the answers ends the process instead.
    if (const int terminate = PendingTermination(); terminate != 0) {
        DieOf(terminate);
    }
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
    RestoreTerminal(false);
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

int EarlierTimeout(int timeoutMilliseconds, int milliseconds) {
    return timeoutMilliseconds < 0 ? milliseconds : std::min(timeoutMilliseconds, milliseconds);
}

// Sleeps in the kernel until input or a signal arrives, or the time is up (-1: no limit). A
// frame held for the terminal's answer goes out as soon as the answer comes, or its bound.
void WaitOnce(int timeoutMilliseconds) {
    if (Pending(host.decoder)) {
        timeoutMilliseconds = EarlierTimeout(timeoutMilliseconds, EscapeMillisecondsLeft());
    }
    const std::optional<Clock::time_point> held = FrameHeldUntil();
    if (held) {
        timeoutMilliseconds =
            EarlierTimeout(timeoutMilliseconds, MillisecondsUntil(*held, Clock::now()));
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
    if (held && !FrameHeldUntil()) {
        Present();
    }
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
    RestoreTerminal(false);  // the program has put the cursor where it wants it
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

bool StartTerminalHost(const pc::ShownProgram& program, std::span<const pc::Keystroke> typeAhead) {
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
    Ask(std::string(secondaryDeviceAttributes) + std::string(deviceStatusRequest) +
            std::string(primaryDeviceAttributes),
        {Request::secondaryAttributes, Request::deviceStatus, Request::primaryAttributes});

    const TerminalSize found = CurrentSize();
    pc::ResetMachineFor(program, found.columns, found.rows);
    pc::KeyboardTypeAhead(typeAhead);

    host.clock = pc::StartLocalClock(&LocalTimeOfDay);
    LearnSize();
    pc::InstallHost({&WaitForInput, &DiscardInput, &ReadClock, &EndProcess, &Interrupt});
    return true;
}

}  // namespace terminal
