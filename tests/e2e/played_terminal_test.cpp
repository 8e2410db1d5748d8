// The real guide on a pseudo-terminal whose other end the test plays: a terminal that
// answers device-attributes requests at once, late (a slow link), or never. Checks that the
// guide sleeps while it waits in the menu, and how its way out depends on the answers.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/tmux_session.h"
#include "gtest/gtest.h"
#include "named_cases.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;
constexpr std::string_view frameEnd = "\x1b[?2026l";
constexpr std::string_view request = "\x1b[c";
constexpr std::string_view answer = "\x1b[?62;22c";
// A drag report, as a mouse moved just before Esc would send it.
constexpr std::string_view dragReport = "\x1b[<32;40;10M";

class PlayedTerminal {
  public:
    // Starts the guide on a new pseudo-terminal; answers come this long after each request,
    // or never.
    explicit PlayedTerminal(std::optional<milliseconds> answerDelay) : answerDelay_(answerDelay) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            unsetenv("COLORTERM");
            execl(guideProgram, guideProgram, static_cast<char*>(nullptr));
            _exit(127);
        }
        started_ = Clock::now();
    }
    ~PlayedTerminal() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    PlayedTerminal(const PlayedTerminal&) = delete;
    PlayedTerminal& operator=(const PlayedTerminal&) = delete;

    bool Started() const { return pid_ > 0 && master_ >= 0; }
    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return output_; }
    int Requests() const { return requests_; }
    bool Ended() const { return ended_; }
    Clock::time_point EndedAt() const { return endedAt_; }

    // Plays the terminal until the condition holds or the deadline passes.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto deadline = Clock::now() + e2e::deadline;
        while (!condition()) {
            if (Clock::now() > deadline) {
                return false;
            }
            Step(milliseconds(5));
        }
        return true;
    }

    // Plays the terminal for a span.
    void RunFor(milliseconds span) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until) {
            Step(milliseconds(5));
        }
    }

    // Sends bytes now, or after a delay (as over a slow link).
    void Send(std::string_view bytes, milliseconds delay = milliseconds(0)) {
        pending_.push_back({Clock::now() + delay, std::string(bytes)});
    }

    Clock::time_point StartedAt() const { return started_; }

  private:
    struct Delayed {
        Clock::time_point due;
        std::string bytes;
    };

    void Step(milliseconds wait) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= Clock::now()) {
                [[maybe_unused]] const ssize_t ignored =
                    write(master_, it->bytes.data(), it->bytes.size());
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(wait.count())) > 0 && (ready.revents & POLLIN) != 0) {
            char bytes[4096];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            if (count > 0) {
                output_.append(bytes, static_cast<std::size_t>(count));
            }
        }
        for (std::size_t at = output_.find(request, scanned_); at != std::string::npos;
             at = output_.find(request, scanned_)) {
            scanned_ = at + request.size();
            ++requests_;
            if (answerDelay_) {
                Send(answer, *answerDelay_);
            }
        }
        if (!ended_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                endedAt_ = Clock::now();
            }
        }
    }

    std::optional<milliseconds> answerDelay_;
    pid_t pid_ = -1;
    int master_ = -1;
    Clock::time_point started_;
    std::string output_;
    std::size_t scanned_ = 0;
    int requests_ = 0;
    std::vector<Delayed> pending_;
    bool ended_ = false;
    Clock::time_point endedAt_;
};

long VoluntarySwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) {
            return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
        }
    }
    return -1;
}

bool FirstFrameShown(const PlayedTerminal& terminal) {
    return terminal.Output().find(frameEnd) != std::string::npos;
}

// Waiting in the menu, the guide sleeps until a key, a mouse report or a signal comes: it
// does not wake at all (the kernel counts every sleep as a voluntary context switch).
TEST(GuideIdle, NeverWakesWhileTheMenuWaits) {
    PlayedTerminal terminal(milliseconds(0));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.RunUntil([&] { return FirstFrameShown(terminal); }));
    // Settled: the start-up request answered and taken, the guide asleep for 200 ms.
    long before = VoluntarySwitches(terminal.Pid());
    ASSERT_TRUE(terminal.RunUntil([&] {
        terminal.RunFor(milliseconds(200));
        const long now = VoluntarySwitches(terminal.Pid());
        return std::exchange(before, now) == now;
    }));
    ASSERT_GE(before, 0);
    terminal.RunFor(milliseconds(2000));
    EXPECT_EQ(VoluntarySwitches(terminal.Pid()) - before, 0) << "wake-ups over two idle seconds";
    EXPECT_FALSE(terminal.Ended());

    // A key still wakes it at once.
    const std::size_t shown = terminal.Output().size();
    terminal.Send("\x1b[B");
    EXPECT_TRUE(terminal.RunUntil([&] { return terminal.Output().size() > shown; }));
}

struct ExitCase {
    const char* name;
    std::optional<milliseconds> answerDelay;
};

using test_support::CaseName;
using test_support::PrintTo;

class GuideExitAnswers : public ::testing::TestWithParam<ExitCase> {};

// Esc in the menu, with a drag report in flight from before it: on a terminal that never
// answers the guide ends at once (it learnt at start that no answer comes); on one that
// answers, however late, it waits for the answer, so that the report reaches nobody.
TEST_P(GuideExitAnswers, EscEndsAtOnceWhereNoAnswerComesAndLeaksNothingWhereOneDoes) {
    const ExitCase& row = GetParam();
    PlayedTerminal terminal(row.answerDelay);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.RunUntil([&] { return FirstFrameShown(terminal); }));
    // Long enough after start for an unanswered request to count as never answered.
    terminal.RunFor(milliseconds(1500));
    ASSERT_FALSE(terminal.Ended());

    const std::size_t beforeExit = terminal.Output().size();
    const auto esc = Clock::now();
    terminal.Send("\x1b");
    terminal.Send(dragReport, milliseconds(100));
    ASSERT_TRUE(terminal.RunUntil([&] { return terminal.Ended(); })) << "still running";
    const auto took = std::chrono::duration_cast<milliseconds>(terminal.EndedAt() - esc);
    terminal.RunFor(milliseconds(row.answerDelay.value_or(milliseconds(0)) + milliseconds(300)));

    if (!row.answerDelay) {
        // The target is 100 ms (measured in the benchmark); the margin is for loaded machines
        // and the sanitizers. Waiting for an answer would take 1.5 s.
        EXPECT_LT(took.count(), 1000) << "Esc to the end, ms";
        EXPECT_EQ(terminal.Requests(), 1) << "asked once at start, not again";
    } else {
        EXPECT_GE(took.count(), row.answerDelay->count()) << "ended before the answer came";
        EXPECT_EQ(terminal.Requests(), 2);
        // Input that arrives once the terminal is restored is echoed: none may.
        const std::string after = terminal.Output().substr(beforeExit);
        EXPECT_EQ(after.find("<32;40;10M"), std::string::npos) << "the drag report leaked";
        EXPECT_EQ(after.find("?62;22c"), std::string::npos) << "the answer leaked";
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, GuideExitAnswers,
                         ::testing::Values(ExitCase{"NeverAnswers", std::nullopt},
                                           ExitCase{"AnswersAfter300Milliseconds",
                                                    milliseconds(300)}),
                         CaseName<ExitCase>);

struct LateAnswerCase {
    const char* name;
    std::string_view first;  // the answer's first bytes; the rest comes 60 ms later
};

class GuideLateAnswer : public ::testing::TestWithParam<LateAnswerCase> {};

// The answer to the request sent at start comes 1.5 s late, cut after its ESC or ESC [: it is
// still taken as the answer, not as Esc (which would end the guide) nor as typed keys ("c"
// would open The Commands), and Quit's hot key sent after it is the next key acted on.
TEST_P(GuideLateAnswer, IsTakenAsTheAnswerNotAsKeys) {
    PlayedTerminal terminal(std::nullopt);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.RunUntil([&] { return FirstFrameShown(terminal); }));
    ASSERT_TRUE(terminal.RunUntil(
        [&] { return Clock::now() - terminal.StartedAt() >= milliseconds(1500); }));
    const std::string_view first = GetParam().first;
    terminal.Send(first);
    terminal.Send(answer.substr(first.size()), milliseconds(60));
    const auto quitSent = Clock::now() + milliseconds(200);
    terminal.Send("q", milliseconds(200));
    ASSERT_TRUE(terminal.RunUntil([&] { return terminal.Ended(); }))
        << "Quit's hot key was not acted on";
    EXPECT_GE(terminal.EndedAt(), quitSent) << "ended before Quit's hot key came";
}

INSTANTIATE_TEST_SUITE_P(Splits, GuideLateAnswer,
                         ::testing::Values(LateAnswerCase{"AfterEsc", answer.substr(0, 1)},
                                           LateAnswerCase{"AfterEscBracket", answer.substr(0, 2)}),
                         CaseName<LateAnswerCase>);

char ProcessState(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("State:")) {
            return line.size() > 7 ? line[7] : '?';
        }
    }
    return '?';
}

// A key that arrives between Ctrl-Z and the terminal's answer is dropped with the rest of
// what the answer fences off: after fg the guide does not act on it.
TEST(GuideSuspend, AKeyFencedOffByCtrlZIsNotActedOnAfterFg) {
    PlayedTerminal terminal(milliseconds(100));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.RunUntil([&] { return FirstFrameShown(terminal); }));
    terminal.RunFor(milliseconds(300));
    terminal.Send("\x1a");                 // Ctrl-Z: the terminal's suspend character
    terminal.Send("q", milliseconds(20));  // Quit's hot key, on its way before the answer
    ASSERT_TRUE(terminal.RunUntil([&] { return ProcessState(terminal.Pid()) == 'T'; }))
        << "never stopped";
    const std::size_t stopped = terminal.Output().size();
    ASSERT_EQ(kill(terminal.Pid(), SIGCONT), 0);
    ASSERT_TRUE(terminal.RunUntil([&] {
        return terminal.Output().find(frameEnd, stopped) != std::string::npos;
    })) << "no repaint after the continue";
    // The next key is the next one acted on.
    const std::size_t repainted = terminal.Output().size();
    terminal.Send("\x1b[B");
    ASSERT_TRUE(terminal.RunUntil([&] {
        return terminal.Ended() || terminal.Output().find(frameEnd, repainted) != std::string::npos;
    }));
    terminal.RunFor(milliseconds(300));
    EXPECT_FALSE(terminal.Ended()) << "the fenced-off key was acted on";
}

}  // namespace
