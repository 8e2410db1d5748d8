// Runs the real lha-guide binary in an 80x25 pseudo-terminal and plays the terminal: reads
// everything it writes, answers its device-attributes request, types a few keys, and prints
// start-up and key latencies, frame sizes, idle CPU use and wake-ups, and peak memory.
//
//   terminal_bench [--runs N] [--idle-seconds S] [--mode 16|truecolour|both]
//                  [--dump-dir DIR] [--no-reply] [--only-esc] [--wrapper "COMMAND ARGS"]
//                  [--large-window WxH|0]
//                  PATH-TO-LHA-GUIDE
//
// Each run: start, first frame, one Down arrow, an idle span in the menu, Esc and the exit.
// It measures and prints; it never fails a figure. Runs in 16-colour mode (COLORTERM unset)
// and in true-colour mode (COLORTERM=truecolor), both with TERM=xterm-256color.
//
// Then, in 16 colours, the same runs without the idle span in a large window (1000x1000 unless
// --large-window WxH, none with --large-window 0): the Down arrow's time and peak memory
// against 80x25, where the targets are 2 and 1.5 times.
//
// --no-reply leaves the program's device-attributes request unanswered, as a terminal that
// does not know it would; --only-esc leaves out the Down arrow; --wrapper runs the binary
// under another program (an instruction counter, say), with the figures only indicative.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* termName = "xterm-256color";

constexpr std::string_view frameEnd = "\x1b[?2026l";
constexpr std::string_view deviceAttributesRequest = "\x1b[c";
constexpr std::string_view deviceAttributesReply = "\x1b[?62;22c";  // a VT220 with ANSI colour
// What the program writes on its way out: the end of any synchronized frame, then the
// default pen and a visible cursor.
constexpr std::string_view restoreMark = "\x1b[?2026l\x1b[0m\x1b[?25h";
constexpr std::string_view downArrow = "\x1b[B";
constexpr std::string_view escapeKey = "\x1b";

// Output is taken as finished once the program has been quiet this long.
constexpr auto settleTime = std::chrono::milliseconds(100);
// Upper bound on any single wait; generous so that a run under an instrumenting wrapper ends.
constexpr auto patience = std::chrono::seconds(60);

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

struct Options {
    std::string binary;
    int runs = 20;
    double idleSeconds = 3;
    bool answerDeviceAttributes = true;
    bool onlyEscape = false;
    std::string dumpDirectory;
    std::vector<std::string> wrapper;
    bool sixteenColours = true;
    bool trueColour = true;
    // The window of the pseudo-terminal: 80x25 for the main table, then a large one to show
    // that a frame costs the same in any window.
    unsigned short columns = 80;
    unsigned short rows = 25;
    unsigned short largeColumns = 1000;  // 0: no large-window runs
    unsigned short largeRows = 1000;
};

// ---- /proc ----

struct ProcessFigures {
    bool valid = false;
    long long ticks = 0;           // utime + stime, in clock ticks
    long long runNanoseconds = 0;  // time on a CPU, from schedstat; -1 when not available
    long long voluntarySwitches = 0;
    long long peakKilobytes = 0;       // VmHWM
    long long anonymousKilobytes = 0;  // RssAnon: the process's own pages
    long long fileKilobytes = 0;       // RssFile: mapped files, shared libraries included
};

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long long StatusField(const std::string& status, std::string_view name) {
    const std::size_t at = status.find(name);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtoll(status.c_str() + at + name.size(), nullptr, 10);
}

ProcessFigures ReadProcess(pid_t pid) {
    ProcessFigures figures;
    const std::string directory = "/proc/" + std::to_string(pid) + "/";
    const auto stat = ReadWhole(directory + "stat");
    const auto status = ReadWhole(directory + "status");
    if (!stat || !status) {
        return figures;
    }
    // The command name may hold spaces and parentheses: fields are counted after the last ')'.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) {
        return figures;
    }
    std::istringstream fields(stat->substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) {
            utime = std::stoll(field);
        } else if (number == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    figures.ticks = utime + stime;
    figures.voluntarySwitches = StatusField(*status, "voluntary_ctxt_switches:");
    figures.peakKilobytes = StatusField(*status, "VmHWM:");
    figures.anonymousKilobytes = StatusField(*status, "RssAnon:");
    figures.fileKilobytes = StatusField(*status, "RssFile:");
    figures.runNanoseconds = -1;
    if (const auto schedstat = ReadWhole(directory + "schedstat")) {
        figures.runNanoseconds = std::strtoll(schedstat->c_str(), nullptr, 10);
    }
    figures.valid = true;
    return figures;
}

// ---- A program that does nothing but start ----

constexpr std::string_view floorFlag = "--as-floor";

// Run in the pty in place of the guide: raw mode, one empty frame, and the way out at the
// first key. Its figures are what any dynamically linked C++ program costs here.
int BeFloor() {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    const termios found = modes;
    cfmakeraw(&modes);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    const std::string frame = "\x1b[?2026h\x1b[?2026l";
    if (write(STDOUT_FILENO, frame.data(), frame.size()) < 0) {
        return 1;
    }
    char key = 0;
    if (read(STDIN_FILENO, &key, 1) < 0) {
        return 1;
    }
    if (write(STDOUT_FILENO, restoreMark.data(), restoreMark.size()) < 0) {
        return 1;
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &found);
    return 0;
}

// ---- The program in its pty ----

struct Arrival {
    std::size_t end = 0;  // offset just past the bytes looked for
    Clock::time_point at;
};

class Session {
  public:
    // Starts the command, its first word a path.
    Session(std::vector<std::string> words, const Options& options, bool trueColour,
            bool answerDeviceAttributes)
        : answerDeviceAttributes_(answerDeviceAttributes) {
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);

        winsize size{};
        size.ws_col = options.columns;
        size.ws_row = options.rows;
        started_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("terminal_bench: forkpty");
            std::exit(2);
        }
        if (pid_ == 0) {
            setenv("TERM", termName, 1);
            if (trueColour) {
                setenv("COLORTERM", "truecolor", 1);
            } else {
                unsetenv("COLORTERM");
            }
            execvp(argv[0], argv.data());
            std::fprintf(stderr, "terminal_bench: cannot run %s: %s\n", argv[0],
                         std::strerror(errno));
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        const long descriptor = syscall(SYS_pidfd_open, pid_, 0);
        exitDescriptor_ = descriptor < 0 ? -1 : static_cast<int>(descriptor);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ~Session() {
        if (!exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (exitDescriptor_ >= 0) {
            close(exitDescriptor_);
        }
        close(master_);
    }

    pid_t Pid() const { return pid_; }
    Clock::time_point Started() const { return started_; }
    const std::string& Output() const { return output_; }
    Clock::time_point ExitedAt() const { return exitedAt_; }
    int Status() const { return status_; }
    const rusage& Usage() const { return usage_; }
    const std::vector<Clock::time_point>& Requests() const { return requests_; }

    // When the byte at offset came in.
    Clock::time_point ArrivalOf(std::size_t offset) const {
        const auto read = std::ranges::find_if(
            reads_, [offset](const Arrival& arrival) { return arrival.end > offset; });
        return read == reads_.end() ? Clock::time_point::max() : read->at;
    }

    void Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = write(master_, bytes.data(), bytes.size());
            if (written > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
                return;
            }
        }
    }

    // Waits once for output or the program's end, until the deadline at the latest.
    void Pump(Clock::time_point deadline) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        timespec timeout{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
        const bool pollExit = !exited_ && exitDescriptor_ < 0;
        if (pollExit && left > std::chrono::milliseconds(1)) {
            timeout = {0, 1'000'000};  // no process descriptor: look for the end every 1 ms
        }
        std::array<pollfd, 2> ready{
            {{masterOpen_ ? master_ : -1, POLLIN, 0}, {exited_ ? -1 : exitDescriptor_, POLLIN, 0}}};
        const int count = ppoll(ready.data(), ready.size(), &timeout, nullptr);
        if (count < 0) {
            return;
        }
        if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            Drain();
        }
        if ((ready[1].revents & POLLIN) != 0 || pollExit) {
            Reap(pollExit ? WNOHANG : 0);
        }
    }

    // The first occurrence of needle at or after from, and when its last byte arrived.
    std::optional<Arrival> WaitFor(std::string_view needle, std::size_t from) {
        const auto deadline = Clock::now() + patience;
        for (;;) {
            const std::size_t at = output_.find(needle, from);
            if (at != std::string::npos) {
                const std::size_t end = at + needle.size();
                return Arrival{end, ArrivalOf(end - 1)};
            }
            if (Clock::now() >= deadline || (!masterOpen_ && exited_)) {
                return std::nullopt;
            }
            Pump(deadline);
        }
    }

    // Reads until the program has written nothing for quiet.
    void WaitQuiet(Clock::duration quiet) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline && masterOpen_) {
            const auto last = reads_.empty() ? started_ : reads_.back().at;
            const auto until = std::max(last, lastSend_) + quiet;
            if (Clock::now() >= until) {
                return;
            }
            Pump(until);
        }
    }

    // Reads for the whole span, whatever arrives.
    void Idle(Clock::duration span) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until) {
            Pump(until);
        }
    }

    bool WaitExit() {
        const auto deadline = Clock::now() + patience;
        while (!exited_ && Clock::now() < deadline) {
            Pump(deadline);
        }
        Drain();
        return exited_;
    }

    void MarkSend() { lastSend_ = Clock::now(); }

  private:
    void Drain() {
        char bytes[65536];
        for (;;) {
            const ssize_t count = read(master_, bytes, sizeof bytes);
            if (count > 0) {
                output_.append(bytes, static_cast<std::size_t>(count));
                reads_.push_back({output_.size(), Clock::now()});
                AnswerRequests();
                continue;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count == 0 || (count < 0 && errno != EAGAIN)) {
                masterOpen_ = false;  // EIO: every slave descriptor is closed
            }
            return;
        }
    }

    void AnswerRequests() {
        for (;;) {
            const std::size_t at = output_.find(deviceAttributesRequest, scanned_);
            if (at == std::string::npos) {
                scanned_ = std::max(
                    scanned_,
                    output_.size() -
                        std::min<std::size_t>(output_.size(), deviceAttributesRequest.size() - 1));
                return;
            }
            scanned_ = at + deviceAttributesRequest.size();
            requests_.push_back(reads_.back().at);
            if (answerDeviceAttributes_) {
                Send(deviceAttributesReply);
            }
        }
    }

    void Reap(int flags) {
        int status = 0;
        rusage usage{};
        const pid_t done = wait4(pid_, &status, flags, &usage);
        if (done == pid_) {
            exitedAt_ = Clock::now();
            exited_ = true;
            status_ = status;
            usage_ = usage;
        }
    }

    bool answerDeviceAttributes_;
    pid_t pid_ = -1;
    int master_ = -1;
    int exitDescriptor_ = -1;
    bool masterOpen_ = true;
    bool exited_ = false;
    int status_ = 0;
    rusage usage_{};
    Clock::time_point started_;
    Clock::time_point exitedAt_;
    Clock::time_point lastSend_;
    std::string output_;
    std::vector<Arrival> reads_;
    std::size_t scanned_ = 0;
    std::vector<Clock::time_point> requests_;
};

// ---- Figures ----

enum Measure : std::size_t {
    firstFrameTime,
    firstFrameBytes,
    startupBytes,
    downTime,
    downBytes,
    idleCpu,
    idleOnCpu,
    idleSwitches,
    idleBytes,
    peakMemory,
    anonymousMemory,
    fileMemory,
    escapeReaction,
    escapeRestore,
    escapeExit,
    fenceWait,
    wholeRunCpu,
    floorFrameTime,
    floorPeakMemory,
    measureCount
};

struct Row {
    const char* label;
    const char* target;  // for 16 colours; empty when there is none
    double limit;        // met when the median is below it (or equal, when inclusive)
    bool inclusive;
    int decimals;
};

constexpr double noLimit = std::numeric_limits<double>::infinity();

constexpr std::array<Row, measureCount> rows = {{
    {"first frame: ms from fork to its end", "< 2 ms", 2, false, 2},
    {"first frame: bytes", "< 3600", 3600, false, 0},
    {"start-up: bytes until quiet", "", noLimit, false, 0},
    {"Down arrow: ms from key to end of frame", "", noLimit, false, 3},
    {"Down arrow: bytes of the frame", "< 160", 160, false, 0},
    {"idle: CPU ms (utime+stime ticks)", "0", 0, true, 0},
    {"idle: µs on a CPU (schedstat)", "", noLimit, false, 0},
    {"idle: wake-ups (voluntary ctx switches)", "0", 0, true, 0},
    {"idle: bytes written", "0", 0, true, 0},
    {"peak memory: VmHWM KB before exit", "< 3072 KB", 3072, false, 0},
    {"  of which now RssAnon KB", "", noLimit, false, 0},
    {"  of which now RssFile KB (libraries)", "", noLimit, false, 0},
    {"Esc: ms to the first byte written", "", noLimit, false, 2},
    {"Esc: ms to the restore bytes", "< 30 ms", 30, false, 2},
    {"Esc: ms to exit (waitpid)", "", noLimit, false, 2},
    {"exit: ms from ESC [ c request to exit", "", noLimit, false, 2},
    {"whole run: CPU ms (rusage at exit)", "", noLimit, false, 2},
    {"floor, empty C++ program: ms to a frame", "", noLimit, false, 2},
    {"floor, empty C++ program: VmHWM KB", "", noLimit, false, 0},
}};

using Sample = std::array<double, measureCount>;

struct Captured {
    std::string firstFrame;
    std::string downFrame;
    std::string exitBytes;
};

struct RunResult {
    Sample sample;
    bool exitedZero = false;
    std::optional<Captured> captured;
};

double TicksToMilliseconds(long long ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<RunResult> RunOnce(const Options& options, bool trueColour) {
    RunResult result;
    result.sample.fill(std::nan(""));
    Captured captured;
    std::vector<std::string> command = options.wrapper;
    command.push_back(options.binary);
    Session session(command, options, trueColour, options.answerDeviceAttributes);

    const auto first = session.WaitFor(frameEnd, 0);
    if (!first) {
        std::fprintf(stderr,
                     "terminal_bench: no complete frame; the program wrote %zu bytes:\n%.*s\n",
                     session.Output().size(),
                     static_cast<int>(std::min<std::size_t>(session.Output().size(), 400)),
                     session.Output().data());
        return std::nullopt;
    }
    Sample& s = result.sample;
    s[firstFrameTime] = Milliseconds(first->at - session.Started());
    s[firstFrameBytes] = static_cast<double>(first->end);
    captured.firstFrame = session.Output().substr(0, first->end);
    session.WaitQuiet(settleTime);
    s[startupBytes] = static_cast<double>(session.Output().size());

    if (!options.onlyEscape) {
        const std::size_t before = session.Output().size();
        const auto sent = Clock::now();
        session.Send(downArrow);
        session.MarkSend();
        if (const auto frame = session.WaitFor(frameEnd, before)) {
            s[downTime] = Milliseconds(frame->at - sent);
            s[downBytes] = static_cast<double>(frame->end - before);
            captured.downFrame = session.Output().substr(before, frame->end - before);
        }
        session.WaitQuiet(settleTime);
    }

    if (options.idleSeconds > 0) {
        const std::size_t before = session.Output().size();
        const ProcessFigures start = ReadProcess(session.Pid());
        session.Idle(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options.idleSeconds)));
        const ProcessFigures end = ReadProcess(session.Pid());
        if (start.valid && end.valid) {
            s[idleCpu] = TicksToMilliseconds(end.ticks - start.ticks);
            if (start.runNanoseconds >= 0 && end.runNanoseconds >= 0) {
                s[idleOnCpu] = static_cast<double>(end.runNanoseconds - start.runNanoseconds) / 1e3;
            }
            s[idleSwitches] = static_cast<double>(end.voluntarySwitches - start.voluntarySwitches);
        }
        s[idleBytes] = static_cast<double>(session.Output().size() - before);
    }

    if (const ProcessFigures last = ReadProcess(session.Pid()); last.valid) {
        s[peakMemory] = static_cast<double>(last.peakKilobytes);
        s[anonymousMemory] = static_cast<double>(last.anonymousKilobytes);
        s[fileMemory] = static_cast<double>(last.fileKilobytes);
    }

    const std::size_t before = session.Output().size();
    const std::size_t requestsBefore = session.Requests().size();
    const auto sent = Clock::now();
    session.Send(escapeKey);
    session.MarkSend();
    const auto restore = session.WaitFor(restoreMark, before);
    if (!session.WaitExit()) {
        std::fprintf(stderr, "terminal_bench: the program did not end after Esc\n");
        return std::nullopt;
    }
    if (session.Output().size() > before) {
        s[escapeReaction] = Milliseconds(session.ArrivalOf(before) - sent);
    }
    if (restore) {
        s[escapeRestore] = Milliseconds(restore->at - sent);
    }
    s[escapeExit] = Milliseconds(session.ExitedAt() - sent);
    if (session.Requests().size() > requestsBefore) {
        s[fenceWait] = Milliseconds(session.ExitedAt() - session.Requests()[requestsBefore]);
    }
    const rusage& usage = session.Usage();
    s[wholeRunCpu] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    captured.exitBytes = session.Output().substr(before);
    result.exitedZero = WIFEXITED(session.Status()) && WEXITSTATUS(session.Status()) == 0;
    result.captured = std::move(captured);
    return result;
}

// The same start and exit for the empty program, so that the guide's figures can be read
// against what this machine charges for any process.
void RunFloor(Sample& s, const Options& options, bool trueColour) {
    Session session({"/proc/self/exe", std::string(floorFlag)}, options, trueColour, true);
    const auto frame = session.WaitFor(frameEnd, 0);
    if (!frame) {
        return;
    }
    s[floorFrameTime] = Milliseconds(frame->at - session.Started());
    if (const ProcessFigures figures = ReadProcess(session.Pid()); figures.valid) {
        s[floorPeakMemory] = static_cast<double>(figures.peakKilobytes);
    }
    session.Send(escapeKey);
    session.WaitExit();
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
    std::array<std::optional<double>, measureCount> median;
    std::array<std::optional<double>, measureCount> worst;
    int runs = 0;
    int exitedZero = 0;
    std::optional<Captured> firstRun;
};

Summary MeasureMode(const Options& options, bool trueColour) {
    Summary summary;
    std::array<std::vector<double>, measureCount> values;
    for (int run = 0; run < options.runs; ++run) {
        std::optional<RunResult> result = RunOnce(options, trueColour);
        if (!result) {
            continue;
        }
        if (options.wrapper.empty()) {
            RunFloor(result->sample, options, trueColour);
        }
        ++summary.runs;
        summary.exitedZero += result->exitedZero ? 1 : 0;
        if (!summary.firstRun) {
            summary.firstRun = std::move(result->captured);
        }
        for (std::size_t m = 0; m < measureCount; ++m) {
            if (!std::isnan(result->sample[m])) {
                values[m].push_back(result->sample[m]);
            }
        }
    }
    for (std::size_t m = 0; m < measureCount; ++m) {
        if (!values[m].empty()) {
            summary.median[m] = Median(values[m]);
            summary.worst[m] = *std::ranges::max_element(values[m]);
        }
    }
    return summary;
}

// ---- Looking at the bytes ----

// The bytes with every control made visible, one line per cursor placement.
std::string Visible(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b) {
            const bool placement = bytes.substr(i, 2) == "\x1b[" && [&] {
                std::size_t end = i + 2;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x40) {
                    ++end;
                }
                return end < bytes.size() && bytes[end] == 'H';
            }();
            if (placement && !text.empty() && text.back() != '\n') {
                text += '\n';
            }
            text += "\\e";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n\n";
        } else if (byte == '\b') {
            text += "\\b";
        } else if (byte == '\a') {
            text += "\\a";
        } else if (byte < 0x20 || byte == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        } else if (byte == '\\') {
            text += "\\\\";
        } else {
            text += static_cast<char>(byte);
        }
    }
    text += '\n';
    return text;
}

// Where a frame's bytes go: characters, colours, cursor movement, erasing, modes.
struct Breakdown {
    std::size_t asciiText = 0;
    std::size_t utf8Text = 0;  // bytes of multi-byte characters
    std::size_t utf8Characters = 0;
    std::size_t sgrBytes = 0;
    std::size_t sgrCount = 0;
    std::size_t moveBytes = 0;
    std::size_t moveCount = 0;
    std::size_t eraseBytes = 0;
    std::size_t modeBytes = 0;
    std::size_t otherBytes = 0;
};

Breakdown BreakDown(std::string_view bytes) {
    Breakdown b;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) < 0x40 ||
                                          static_cast<unsigned char>(bytes[end]) > 0x7e)) {
                ++end;
            }
            const std::size_t length = std::min(end + 1, bytes.size()) - i;
            const char final = end < bytes.size() ? bytes[end] : '\0';
            if (final == 'm') {
                b.sgrBytes += length;
                ++b.sgrCount;
            } else if (std::string_view("HABCDGdf").find(final) != std::string_view::npos) {
                b.moveBytes += length;
                ++b.moveCount;
            } else if (final == 'J' || final == 'K' || final == 'X') {
                b.eraseBytes += length;
            } else if (final == 'h' || final == 'l') {
                b.modeBytes += length;
            } else {
                b.otherBytes += length;
            }
            i += length;
        } else if (byte == '\r' || byte == '\n' || byte == '\b') {
            ++b.moveBytes;
            ++b.moveCount;
            ++i;
        } else if (byte >= 0x80) {
            ++b.utf8Text;
            if ((byte & 0xC0) != 0x80) {
                ++b.utf8Characters;
            }
            ++i;
        } else if (byte >= 0x20 && byte < 0x7f) {
            ++b.asciiText;
            ++i;
        } else {
            ++b.otherBytes;
            ++i;
        }
    }
    return b;
}

void PrintBreakdown(const char* what, std::string_view bytes) {
    const Breakdown b = BreakDown(bytes);
    std::printf(
        "  %s, %zu bytes: text %zu (ASCII %zu, %zu characters in UTF-8 %zu), SGR %zu in %zu, "
        "cursor moves %zu in %zu, erases %zu, modes %zu, other %zu\n",
        what, bytes.size(), b.asciiText + b.utf8Text, b.asciiText, b.utf8Characters, b.utf8Text,
        b.sgrBytes, b.sgrCount, b.moveBytes, b.moveCount, b.eraseBytes, b.modeBytes, b.otherBytes);
}

void Dump(const std::string& directory, const std::string& name, std::string_view bytes) {
    const std::string base = directory + "/" + name;
    std::ofstream(base + ".bin", std::ios::binary) << bytes;
    std::ofstream(base + ".txt", std::ios::binary) << Visible(bytes);
}

// ---- Report ----

std::string Figure(const std::optional<double>& value, int decimals) {
    if (!value) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

const char* Verdict(const Row& row, const std::optional<double>& median) {
    if (row.limit == noLimit || !median) {
        return "";
    }
    const bool met = row.inclusive ? *median <= row.limit : *median < row.limit;
    return met ? "met" : "MISSED";
}

void PrintTable(const Options& options, const Summary& ansi, const Summary& trueColour) {
    std::printf("lha-guide in a %ux%u pty, TERM=%s, %d runs per mode, idle span %g s%s%s\n\n",
                options.columns, options.rows, termName, options.runs, options.idleSeconds,
                options.answerDeviceAttributes ? "" : ", ESC [ c left unanswered",
                options.wrapper.empty() ? "" : ", under a wrapper");
    std::printf("| %-42s | %9s | %9s | %9s | %9s | %-10s | %-6s |\n", "measure", "16c median",
                "16c worst", "24b median", "24b worst", "target", "16c");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(),
                "----------:", "----------:", "----------:", "----------:", "------------",
                "--------");
    for (std::size_t m = 0; m < measureCount; ++m) {
        const Row& row = rows[m];
        if (!ansi.median[m] && !trueColour.median[m]) {
            continue;
        }
        // Pad by characters, not bytes: one label holds a two-byte letter.
        std::string label = row.label;
        const auto characters = static_cast<std::size_t>(std::ranges::count_if(
            label, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        label.append(characters < 42 ? 42 - characters : 0, ' ');
        std::printf("| %s | %9s | %9s | %9s | %9s | %-10s | %-6s |\n", label.c_str(),
                    Figure(ansi.median[m], row.decimals).c_str(),
                    Figure(ansi.worst[m], row.decimals).c_str(),
                    Figure(trueColour.median[m], row.decimals).c_str(),
                    Figure(trueColour.worst[m], row.decimals).c_str(), row.target,
                    Verdict(row, ansi.median[m]));
    }
    std::printf("\nexit status 0: %d of %d runs (16 colours), %d of %d (true colour)\n",
                ansi.exitedZero, ansi.runs, trueColour.exitedZero, trueColour.runs);
    std::printf("\nwhere the bytes go (first run):\n");
    const std::array<std::pair<const char*, const Summary*>, 2> modes = {
        {{"16 colours", &ansi}, {"true colour", &trueColour}}};
    for (const auto& [name, summary] : modes) {
        if (!summary->firstRun) {
            continue;
        }
        const std::string first = std::string("first frame, ") + name;
        PrintBreakdown(first.c_str(), summary->firstRun->firstFrame);
        if (!summary->firstRun->downFrame.empty()) {
            const std::string down = std::string("Down frame, ") + name;
            PrintBreakdown(down.c_str(), summary->firstRun->downFrame);
        }
    }
}

// The Down arrow and peak memory in the large window against 80x25, 16 colours.
void PrintLargeWindow(const Options& options, const Summary& small, const Summary& large) {
    std::printf("\nwindow size, 16 colours, %d runs:\n\n", options.runs);
    std::printf(
        "| %-34s | %9s | %9s | %9s | %9s | %-6s | %-6s |\n", "measure", "80x25",
        (std::to_string(options.largeColumns) + "x" + std::to_string(options.largeRows)).c_str(),
        "worst", "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(),
                "----------:", "----------:", "----------:", "----------:", "--------", "--------");
    struct Compared {
        const char* label;
        Measure measure;
        double limit;
        int decimals;
    };
    constexpr std::array<Compared, 4> compared = {{
        {"first frame: bytes", firstFrameBytes, noLimit, 0},
        {"Down arrow: ms from key to end", downTime, 2, 3},
        {"Down arrow: bytes of the frame", downBytes, noLimit, 0},
        {"peak memory: VmHWM KB", peakMemory, 1.5, 0},
    }};
    for (const Compared& row : compared) {
        const auto& base = small.median[row.measure];
        const auto& big = large.median[row.measure];
        std::optional<double> ratio;
        if (base && big && *base > 0) {
            ratio = *big / *base;
        }
        char target[16] = "";
        if (row.limit != noLimit) {
            std::snprintf(target, sizeof target, "< %gx", row.limit);
        }
        const char* verdict = row.limit == noLimit || !ratio ? ""
                              : *ratio < row.limit           ? "met"
                                                             : "MISSED";
        std::printf("| %-34s | %9s | %9s | %9s | %9s | %-6s | %-6s |\n", row.label,
                    Figure(base, row.decimals).c_str(), Figure(big, row.decimals).c_str(),
                    Figure(large.worst[row.measure], row.decimals).c_str(),
                    Figure(ratio, 2).c_str(), target, verdict);
    }
}

[[noreturn]] void Usage() {
    std::fputs(
        "usage: terminal_bench [--runs N] [--idle-seconds S] [--mode 16|truecolour|both]\n"
        "                      [--dump-dir DIR] [--no-reply] [--only-esc]\n"
        "                      [--wrapper \"COMMAND ARGS\"] [--large-window WxH|0]\n"
        "                      PATH-TO-LHA-GUIDE\n",
        stderr);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
            }
            return argv[++i];
        };
        if (word == "--runs") {
            options.runs = std::max(1, std::atoi(value().c_str()));
        } else if (word == "--idle-seconds") {
            options.idleSeconds = std::max(0.0, std::atof(value().c_str()));
        } else if (word == "--dump-dir") {
            options.dumpDirectory = value();
        } else if (word == "--no-reply") {
            options.answerDeviceAttributes = false;
        } else if (word == "--only-esc") {
            options.onlyEscape = true;
        } else if (word == "--mode") {
            const std::string mode = value();
            options.sixteenColours = mode == "16" || mode == "both";
            options.trueColour = mode == "truecolour" || mode == "both";
            if (!options.sixteenColours && !options.trueColour) {
                Usage();
            }
        } else if (word == "--large-window") {
            const std::string size = value();
            unsigned wide = 0;
            unsigned high = 0;
            if (size != "0" && (std::sscanf(size.c_str(), "%ux%u", &wide, &high) != 2 ||
                                wide == 0 || high == 0 || wide > 9999 || high > 9999)) {
                Usage();
            }
            options.largeColumns = static_cast<unsigned short>(wide);
            options.largeRows = static_cast<unsigned short>(high);
        } else if (word == "--wrapper") {
            std::istringstream words(value());
            for (std::string part; words >> part;) {
                options.wrapper.push_back(part);
            }
        } else if (!word.empty() && word.front() == '-') {
            Usage();
        } else if (options.binary.empty()) {
            options.binary = word;
        } else {
            Usage();
        }
    }
    if (options.binary.empty()) {
        Usage();
    }
    if (options.binary.find('/') == std::string::npos) {
        options.binary = "./" + options.binary;  // a path, never a name looked up in PATH
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == floorFlag) {
        return BeFloor();
    }
    const Options options = ParseOptions(argc, argv);
    if (options.wrapper.empty() && access(options.binary.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "terminal_bench: %s is not an executable file\n",
                     options.binary.c_str());
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);

    const Summary ansi = options.sixteenColours ? MeasureMode(options, false) : Summary{};
    const Summary trueColour = options.trueColour ? MeasureMode(options, true) : Summary{};
    PrintTable(options, ansi, trueColour);
    Summary large;
    if (options.sixteenColours && options.largeColumns != 0 && !options.onlyEscape) {
        Options largeOptions = options;
        largeOptions.idleSeconds = 0;
        largeOptions.columns = options.largeColumns;
        largeOptions.rows = options.largeRows;
        large = MeasureMode(largeOptions, false);
        PrintLargeWindow(options, ansi, large);
    }

    if (!options.dumpDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.dumpDirectory, error);
        const std::array<std::pair<const char*, const Summary*>, 2> modes = {
            {{"16", &ansi}, {"truecolour", &trueColour}}};
        for (const auto& [suffix, summary] : modes) {
            if (!summary->firstRun) {
                continue;
            }
            Dump(options.dumpDirectory, std::string("first-frame-") + suffix,
                 summary->firstRun->firstFrame);
            Dump(options.dumpDirectory, std::string("down-frame-") + suffix,
                 summary->firstRun->downFrame);
            Dump(options.dumpDirectory, std::string("exit-") + suffix,
                 summary->firstRun->exitBytes);
        }
        std::printf("\nframes written to %s (.txt with escapes shown, .bin as sent)\n",
                    options.dumpDirectory.c_str());
    }
    const bool allRan = (!options.sixteenColours || ansi.runs == options.runs) &&
                        (!options.trueColour || trueColour.runs == options.runs) &&
                        (large.runs == 0 || large.runs == options.runs);
    return allRan ? 0 : 1;
}
