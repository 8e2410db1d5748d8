/*
 * Runs the guide in a pseudo-terminal again and again and reduces the figures to a median and a
 * worst value per measure. MeasureMode calls RunOnce for each run and, without a wrapper,
 * RunFloor, which adds the cost of a nearly empty program to the same sample; BeFloor is that
 * program's side of the exchange. Within a run the order matters: first frame, Down arrow, idle
 * span, memory, then Esc, as each step starts from the quiet the one before it left and Esc ends
 * the process. NaN marks a figure that was not taken.
 */
#include "runs.h"

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/guide_pty.h"
#include "support/process_figures.h"

namespace bench {

namespace {

using guide_pty::Clock;

// Output is taken as finished once the program has been quiet this long.
constexpr auto settleTime = std::chrono::milliseconds(100);
// Upper bound on any single wait; generous so that a run under an instrumenting wrapper ends.
constexpr auto patience = std::chrono::seconds(60);

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The command, its first word a path, in a pseudo-terminal of the options' size.
guide_pty::Options Terminal(std::vector<std::string> command, const Options& options,
                            bool trueColour, bool answerDeviceAttributes) {
    guide_pty::Options terminal;
    terminal.command = std::move(command);
    terminal.columns = options.columns;
    terminal.rows = options.rows;
    terminal.environment = {std::string("TERM=") + termName};
    if (trueColour) {
        terminal.environment.emplace_back("COLORTERM=truecolor");
    }
    if (!answerDeviceAttributes) {
        terminal.answerDelay.reset();
    }
    terminal.patience = patience;
    return terminal;
}

// Ends the whole benchmark, unlike a run that starts and then fails, which MeasureMode skips. Call
// it right after the session is made, because perror prints whatever errno holds by then.
void ExitUnlessStarted(const guide_pty::Session& session) {
    if (!session.Started()) {
        std::perror("terminal_bench: cannot start a program in a pseudo-terminal");
        std::exit(2);
    }
}

struct RunResult {
    Sample sample;
    bool exitedZero = false;
    std::optional<Captured> captured;
};

// At 100 ticks a second one tick is 10 ms, so shorter bursts of work can read as 0; the schedstat
// figure is the finer one.
double TicksToMilliseconds(long long ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<RunResult> RunOnce(const Options& options, bool trueColour) {
    RunResult result;
    // Zero would pass for a real and very good figure, so what a run does not reach stays NaN and
    // is dropped by MeasureMode.
    result.sample.fill(std::nan(""));
    Captured captured;
    std::vector<std::string> command = options.wrapper;
    command.push_back(options.binary);
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    guide_pty::Session session(
        Terminal(std::move(command), options, trueColour, options.answerDeviceAttributes));
    ExitUnlessStarted(session);

    const auto first = session.WaitFor(guide_pty::frameEnd, 0);
    if (!first) {
        std::fprintf(stderr,
                     "terminal_bench: no complete frame; the program wrote %zu bytes:\n%.*s\n",
                     session.Output().size(),
                     static_cast<int>(std::min<std::size_t>(session.Output().size(), 400)),
                     session.Output().data());
        return std::nullopt;
    }
    Sample& s = result.sample;
    s[firstFrameTime] = Milliseconds(first->at - session.StartedAt());
    s[firstFrameBytes] = static_cast<double>(first->end);
    captured.firstFrame = session.Output().substr(0, first->end);
    session.WaitQuiet(settleTime);
    s[startupBytes] = static_cast<double>(session.Output().size());

    if (!options.onlyEscape) {
        // Taken before the key is sent, so that the search skips the first frame's own end mark.
        // With 3500 bytes before and a frame ending at 3640, the Down frame is 140 bytes.
        const std::size_t before = session.Output().size();
        const auto sent = Clock::now();
        session.Send(guide_pty::downArrow);
        if (const auto frame = session.WaitFor(guide_pty::frameEnd, before)) {
            s[downTime] = Milliseconds(frame->at - sent);
            s[downBytes] = static_cast<double>(frame->end - before);
            captured.downFrame = session.Output().substr(before, frame->end - before);
        }
        // Lets late bytes of the Down frame arrive now, or they would count as output of the idle
        // span.
        session.WaitQuiet(settleTime);
    }

    if (options.idleSeconds > 0) {
        const std::size_t before = session.Output().size();
        // The counters run from the start of the process, so the idle cost is the difference
        // between two readings.
        const guide_pty::ProcessFigures start = guide_pty::ReadProcess(session.Pid());
        session.ReadFor(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options.idleSeconds)));
        const guide_pty::ProcessFigures end = guide_pty::ReadProcess(session.Pid());
        if (start.valid && end.valid) {
            s[idleCpu] = TicksToMilliseconds(end.ticks - start.ticks);
            if (start.runNanoseconds >= 0 && end.runNanoseconds >= 0) {
                s[idleOnCpu] = static_cast<double>(end.runNanoseconds - start.runNanoseconds) / 1e3;
            }
            s[idleSwitches] = static_cast<double>(end.voluntarySwitches - start.voluntarySwitches);
        }
        s[idleBytes] = static_cast<double>(session.Output().size() - before);
    }

    // Has to come before Esc: once the process has ended there is no memory left to read.
    if (const guide_pty::ProcessFigures last = guide_pty::ReadProcess(session.Pid()); last.valid) {
        s[peakMemory] = static_cast<double>(last.peakKilobytes);
        s[anonymousMemory] = static_cast<double>(last.anonymousKilobytes);
        s[fileMemory] = static_cast<double>(last.fileKilobytes);
    }

    const std::size_t before = session.Output().size();
    const std::size_t requestsBefore = session.Requests().size();
    // The clock is read before the key is sent, so the times below include the sending.
    const auto sent = Clock::now();
    session.Send(guide_pty::escapeKey);
    const auto restore = session.WaitFor(guide_pty::restoreMark, before);
    if (!session.WaitForEnd()) {
        std::fprintf(stderr, "terminal_bench: the program did not end after Esc\n");
        return std::nullopt;
    }
    // The byte at index before is the first one written after Esc, and exists only if the output
    // has grown.
    if (session.Output().size() > before) {
        s[escapeReaction] = Milliseconds(session.ArrivalOf(before) - sent);
    }
    if (restore) {
        s[escapeRestore] = Milliseconds(restore->at - sent);
    }
    s[escapeExit] = Milliseconds(session.EndedAt() - sent);
    // Requests made before Esc are passed over: if start-up made one, requestsBefore is 1 and
    // index 1 is the first request of the exit.
    if (session.Requests().size() > requestsBefore) {
        s[fenceWait] = Milliseconds(session.EndedAt() - session.Requests()[requestsBefore]);
    }
    const rusage& usage = session.Usage();
    // User and system time together, in milliseconds: 1500 µs and 700 µs give 2.2.
    s[wholeRunCpu] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    captured.exitBytes = session.Output().substr(before);
    // The exit status has a meaning only after a normal exit, so a run killed by a signal counts
    // as not zero.
    result.exitedZero = WIFEXITED(session.Status()) && WEXITSTATUS(session.Status()) == 0;
    result.captured = std::move(captured);
    return result;
}

// The same start and exit for the empty program, so that the guide's figures can be read
// against what this machine charges for any process.
void RunFloor(Sample& s, const Options& options, bool trueColour) {
    // Starts the benchmark's own executable again, with the flag that selects the floor program.
    // The wrapper is not applied, and requests are answered whatever the options say.
    guide_pty::Session session(
        Terminal({"/proc/self/exe", std::string(floorFlag)}, options, trueColour, true));
    ExitUnlessStarted(session);
    const auto frame = session.WaitFor(guide_pty::frameEnd, 0);
    if (!frame) {
        return;
    }
    s[floorFrameTime] = Milliseconds(frame->at - session.StartedAt());
    if (const guide_pty::ProcessFigures figures = guide_pty::ReadProcess(session.Pid());
        figures.valid) {
        s[floorPeakMemory] = static_cast<double>(figures.peakKilobytes);
    }
    session.Send(guide_pty::escapeKey);
    // The floor figures are already stored, so a floor program that does not end costs the run
    // nothing but the wait.
    [[maybe_unused]] const bool ended = session.WaitForEnd();
}

// Needs at least one value, which MeasureMode checks first. Sorts its own copy; 1, 2, 4, 9 give 3,
// the mean of the middle two.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// Run in the pty in place of the guide: raw mode, one empty frame, and the way out at the
// first key. Its figures are what any dynamically linked C++ program costs here.
int BeFloor() {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    // Kept from before raw mode, to be put back at the end. Raw mode is what lets a single key
    // arrive without Enter.
    const termios found = modes;
    cfmakeraw(&modes);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    const std::string frame = std::string(guide_pty::frameBegin) + std::string(guide_pty::frameEnd);
    if (write(STDOUT_FILENO, frame.data(), frame.size()) < 0) {
        return 1;
    }
    char key = 0;
    if (read(STDIN_FILENO, &key, 1) < 0) {
        return 1;
    }
    if (write(STDOUT_FILENO, guide_pty::restoreMark.data(), guide_pty::restoreMark.size()) < 0) {
        return 1;
    }
    // TCSAFLUSH also discards unread input, so leftover keys do not reach whatever reads the
    // terminal next.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &found);
    return 0;
}

Summary MeasureMode(const Options& options, bool trueColour) {
    Summary summary;
    std::array<std::vector<double>, measureCount> values;
    for (int run = 0; run < options.runs; ++run) {
        std::optional<RunResult> result = RunOnce(options, trueColour);
        // A failed run leaves no figures and is not counted in summary.runs, so fewer runs than
        // asked for may stand behind a median.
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
            // NaN has no place in an ordering and would spoil the sort and the maximum. Measures
            // can therefore rest on different numbers of values.
            if (!std::isnan(result->sample[m])) {
                values[m].push_back(result->sample[m]);
            }
        }
    }
    for (std::size_t m = 0; m < measureCount; ++m) {
        if (!values[m].empty()) {
            summary.median[m] = Median(values[m]);
            // The largest value counts as the worst, which holds as long as less is better for
            // each measure.
            summary.worst[m] = *std::ranges::max_element(values[m]);
        }
    }
    return summary;
}

}  // namespace bench
