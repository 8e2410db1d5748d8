#pragma once

// Drives a real program on a pseudo-terminal of its own and plays the terminal at the other
// end: reads everything it writes (noting when each byte came), answers its device-attributes
// and device-status requests as xterm does, in the order it reads them, types, resizes, signals and
// reaps it. Every wait has a bound: a program that never does what is waited for fails the wait, it
// does not hang the caller.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace guide_pty {

using Clock = std::chrono::steady_clock;

// What the guide writes and what a terminal sends it, written once.
// The start and end of a synchronized frame: the guide wraps every frame in one.
inline constexpr std::string_view frameBegin = "\x1b[?2026h";
inline constexpr std::string_view frameEnd = "\x1b[?2026l";
inline constexpr std::string_view mouseReportsOn = "\x1b[?1006h";  // the last mode the menu sets
inline constexpr std::string_view cursorHidden = "\x1b[?25l";
inline constexpr std::string_view cursorShown = "\x1b[?25h";
// What the guide writes on its way out: the end of any synchronized frame, then the
// default pen and a visible cursor.
inline constexpr std::string_view restoreMark = "\x1b[?2026l\x1b[0m\x1b[?25h";
// The primary device-attributes request, asked at start and on the way out, and the answer
// of a VT220 with ANSI colour. The secondary request (the terminal's type) is asked at start
// too, and answered as xterm 379 answers it only when asked to be: many terminals leave it
// unanswered. The device status request is answered "all well" once the terminal has read
// everything before it.
inline constexpr std::string_view deviceAttributesRequest = "\x1b[c";
inline constexpr std::string_view deviceAttributesAnswer = "\x1b[?62;22c";
inline constexpr std::string_view secondaryAttributesRequest = "\x1b[>c";
inline constexpr std::string_view secondaryAttributesAnswer = "\x1b[>41;379;0c";
inline constexpr std::string_view deviceStatusRequest = "\x1b[5n";
inline constexpr std::string_view deviceStatusAnswer = "\x1b[0n";
inline constexpr std::string_view downArrow = "\x1b[B";
inline constexpr std::string_view escapeKey = "\x1b";
inline constexpr std::string_view suspendKey = "\x1a";  // Ctrl-Z, the terminal's own

// The requests the terminal answers, each its own way.
enum class Request { deviceAttributes, secondaryAttributes, deviceStatus };

// How the program is started and how its terminal behaves.
struct Options {
    std::vector<std::string> command;  // a path or a name found in PATH, then its arguments
    unsigned short columns = 80;
    unsigned short rows = 25;
    // NAME=value set, or NAME alone unset, over the caller's environment; COLORTERM is unset
    // unless set here.
    std::vector<std::string> environment = {"TERM=xterm-256color"};
    // Each request is answered this long after it is read; never when empty. Answers go out
    // in the order their requests were read, so one is never sent before an earlier one.
    std::optional<Clock::duration> answerDelay = Clock::duration::zero();        // ESC [ c
    std::optional<Clock::duration> secondaryAnswerDelay = std::nullopt;          // ESC [ > c
    std::optional<Clock::duration> statusAnswerDelay = Clock::duration::zero();  // ESC [ 5 n
    // Every signal at its default action and none blocked, whatever the caller has, and no
    // core files.
    bool defaultSignals = false;
    bool ignoreHangUp = false;  // as under nohup
    // The bound on any single wait; generous, since sanitizer builds are slow.
    Clock::duration patience = std::chrono::seconds(10);
};

struct Arrival {
    std::size_t end = 0;  // offset just past the bytes looked for
    Clock::time_point at;
};

class Session {
  public:
    explicit Session(Options options);
    ~Session();  // a program still running is killed and reaped
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    Clock::time_point StartedAt() const { return started_; }
    // The terminal's modes before the program started, and now.
    const termios& ModesBefore() const { return modesBefore_; }
    std::optional<termios> Modes() const;

    // Everything read so far, and when the byte at offset came in.
    const std::string& Output() const { return output_; }
    Clock::time_point ArrivalOf(std::size_t offset) const;
    // When each request of a kind was read: the primary device-attributes one unless named.
    const std::vector<Clock::time_point>& Requests(Request kind = Request::deviceAttributes) const {
        return requests_[static_cast<std::size_t>(kind)];
    }

    // Types bytes now, or after a delay (as over a slow link); they go out while the terminal
    // is played.
    // False when bytes sent now did not all go out.
    bool Send(std::string_view bytes, Clock::duration delay = Clock::duration::zero());
    bool Resize(unsigned short columns, unsigned short rows) const;
    bool Signal(int signal) const;
    // A terminal that has stopped reading: nothing is read or answered until it reads again.
    void HoldOutput(bool held) { held_ = held; }
    // Whether a write of the program's would go through now: false once it has written more
    // than the terminal holds unread.
    bool TakesOutput() const;
    // Whether the program has read everything sent to it.
    bool InputTaken() const;
    // The terminal goes away: its end of the pseudo-terminal is closed.
    void HangUp();

    // Plays the terminal until condition holds; false at the bound, or as soon as nothing
    // can change any more (the program ended and its output is all read).
    [[nodiscard]] bool ReadUntil(const std::function<bool()>& condition);
    // The first occurrence of needle at or after from, and when its last byte arrived.
    std::optional<Arrival> WaitFor(std::string_view needle, std::size_t from);
    // Plays the terminal until the program has written nothing for quiet since the last read
    // or the last Send.
    void WaitQuiet(Clock::duration quiet);
    // Plays the terminal for the whole span, whatever happens.
    void ReadFor(Clock::duration span);
    // Reads what the program has written so far, without waiting for more.
    void ReadWritten();
    // Every descriptor of the program's end is closed and all it wrote is read.
    bool Closed() const { return !masterOpen_; }
    // Bytes that Send or an answer holds back for later are still to go out.
    bool Sending() const { return !pending_.empty(); }

    bool Ended() const { return ended_; }
    Clock::time_point EndedAt() const { return endedAt_; }
    int Status() const { return status_; }  // as waitpid gives it
    const rusage& Usage() const { return usage_; }
    // Plays the terminal until the program ends; false at the bound.
    [[nodiscard]] bool WaitForEnd();
    // Plays the terminal until the program ends or stops: its wait status, none at the bound.
    std::optional<int> WaitForEndOrStop();

  private:
    short ProgramEndPoll(short events) const;
    void Pump(Clock::time_point deadline);
    void SendDue();
    bool Write(std::string_view bytes);
    void Drain();
    void AnswerRequests();
    // Collects the end, rusage and all; with WUNTRACED, a stop is returned instead.
    std::optional<int> Reap(int flags);

    Options options_;
    pid_t pid_ = -1;
    int master_ = -1;
    int exitDescriptor_ = -1;
    std::string slaveName_;
    termios modesBefore_{};
    bool masterOpen_ = false;
    bool held_ = false;
    bool ended_ = false;
    int status_ = 0;
    rusage usage_{};
    Clock::time_point started_;
    Clock::time_point endedAt_;
    Clock::time_point lastSend_;
    std::string output_;
    std::vector<Arrival> reads_;
    std::size_t scanned_ = 0;
    std::array<std::vector<Clock::time_point>, 3> requests_;
    Clock::time_point lastAnswerDue_;  // answers keep the order of their requests
    struct Delayed {
        Clock::time_point due;
        std::string bytes;
    };
    std::vector<Delayed> pending_;
};

// Waits for a process to end, up to bound; its wait status, or none (it is then killed and
// reaped).
std::optional<int> AwaitExit(pid_t pid, Clock::duration bound);

}  // namespace guide_pty
