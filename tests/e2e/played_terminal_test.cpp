// The real guide on a pseudo-terminal whose other end the test plays: a terminal that
// answers device-attributes requests at once, late (a slow link), or never. Checks that the
// guide sleeps while it waits in the menu, and how its way out depends on the answers; and
// that the played terminal answers as it is told to.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gtest/gtest.h"
#include "named_cases.h"
#include "support/guide_pty.h"
#include "support/process_figures.h"
#include "support/recorded_files.h"

namespace {

using guide_pty::Clock;
using guide_pty::Session;
using std::chrono::milliseconds;

constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;
// A drag report, as a mouse moved just before Esc would send it.
constexpr std::string_view dragReport = "\x1b[<32;40;10M";

// The guide on a terminal that answers its requests (device attributes and status) this
// long after each, or never.
guide_pty::Options Guide(std::optional<milliseconds> answerDelay) {
    guide_pty::Options options;
    options.command = {guideProgram};
    options.answerDelay = answerDelay;
    options.statusAnswerDelay = answerDelay;
    return options;
}

long long VoluntarySwitches(pid_t pid) {
    const guide_pty::ProcessFigures figures = guide_pty::ReadProcess(pid);
    return figures.valid ? figures.voluntarySwitches : -1;
}

bool FrameShown(const Session& terminal, std::size_t from = 0) {
    return terminal.Output().find(guide_pty::frameEnd, from) != std::string::npos;
}

struct AnswerOrderCase {
    const char* name;
    std::optional<milliseconds> primary;
    std::optional<milliseconds> secondary;
    std::optional<milliseconds> status;
    std::string answers;  // what the program reads back, in order
};

using test_support::CaseName;
using test_support::PrintTo;

class PlayedTerminalAnswers : public ::testing::TestWithParam<AnswerOrderCase> {};

using recorded_files::Hex;

// A program asks all three requests at once and prints, in hexadecimal, what it reads back:
// each kind is answered as told, and a late answer holds back the ones asked after it.
TEST_P(PlayedTerminalAnswers, InTheOrderOfTheRequests) {
    const AnswerOrderCase& row = GetParam();
    guide_pty::Options options;
    const std::string requests = std::string(guide_pty::deviceAttributesRequest) +
                                 std::string(guide_pty::deviceStatusRequest) +
                                 std::string(guide_pty::secondaryAttributesRequest);
    options.command = {"sh", "-c",
                       "stty raw -echo; printf '" + requests + "'; head -c " +
                           std::to_string(row.answers.size()) +
                           " | od -An -tx1 -v | tr -d ' \\n'; printf '|'"};
    options.answerDelay = row.primary;
    options.secondaryAnswerDelay = row.secondary;
    options.statusAnswerDelay = row.status;
    Session terminal(options);
    ASSERT_TRUE(terminal.Started());
    const std::optional<guide_pty::Arrival> done = terminal.WaitFor("|", 0);
    ASSERT_TRUE(done) << "the program did not read every answer";
    const std::size_t asked = terminal.Output().find(requests);
    ASSERT_NE(asked, std::string::npos);
    const std::size_t from = asked + requests.size();
    EXPECT_EQ(terminal.Output().substr(from, done->end - 1 - from), Hex(row.answers));
    for (const guide_pty::Request kind :
         {guide_pty::Request::deviceAttributes, guide_pty::Request::deviceStatus,
          guide_pty::Request::secondaryAttributes}) {
        EXPECT_EQ(terminal.Requests(kind).size(), 1u);
    }
    if (row.primary) {
        EXPECT_GE(done->at - terminal.Requests().front(), *row.primary);
    }
}

const std::string primaryAnswer(guide_pty::deviceAttributesAnswer);
const std::string secondaryAnswer(guide_pty::secondaryAttributesAnswer);
const std::string statusAnswer(guide_pty::deviceStatusAnswer);

INSTANTIATE_TEST_SUITE_P(
    Terminals, PlayedTerminalAnswers,
    ::testing::Values(AnswerOrderCase{"XtermAtOnce", milliseconds(0), milliseconds(0),
                                      milliseconds(0),
                                      primaryAnswer + statusAnswer + secondaryAnswer},
                      AnswerOrderCase{"LateFirstAnswerHoldsTheRest", milliseconds(200),
                                      milliseconds(0), milliseconds(0),
                                      primaryAnswer + statusAnswer + secondaryAnswer},
                      AnswerOrderCase{"SecondaryUnansweredByDefault", milliseconds(0), std::nullopt,
                                      milliseconds(0), primaryAnswer + statusAnswer},
                      AnswerOrderCase{"StatusNeverAnswered", milliseconds(0), milliseconds(0),
                                      std::nullopt, primaryAnswer + secondaryAnswer}),
    CaseName<AnswerOrderCase>);

// Waiting in the menu, the guide sleeps until a key, a mouse report or a signal comes: it
// does not wake at all (the kernel counts every sleep as a voluntary context switch).
TEST(GuideIdle, NeverWakesWhileTheMenuWaits) {
    Session terminal(Guide(milliseconds(0)));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    // Settled: the start-up request answered and taken, the guide asleep for 200 ms.
    long long before = VoluntarySwitches(terminal.Pid());
    ASSERT_TRUE(terminal.ReadUntil([&] {
        terminal.ReadFor(milliseconds(200));
        const long long now = VoluntarySwitches(terminal.Pid());
        return std::exchange(before, now) == now;
    }));
    ASSERT_GE(before, 0);
    terminal.ReadFor(milliseconds(2000));
    EXPECT_EQ(VoluntarySwitches(terminal.Pid()) - before, 0) << "wake-ups over two idle seconds";
    EXPECT_FALSE(terminal.Ended());

    // A key still wakes it at once.
    const std::size_t shown = terminal.Output().size();
    terminal.Send(guide_pty::downArrow);
    EXPECT_TRUE(terminal.ReadUntil([&] { return terminal.Output().size() > shown; }));
}

struct ExitCase {
    const char* name;
    std::optional<milliseconds> answerDelay;
};

class GuideExitAnswers : public ::testing::TestWithParam<ExitCase> {};

// Esc in the menu, with a drag report in flight from before it: on a terminal that never
// answers the guide ends at once (it learnt at start that no answer comes); on one that
// answers, however late, it waits for the answer, so that the report reaches nobody.
TEST_P(GuideExitAnswers, EscEndsAtOnceWhereNoAnswerComesAndLeaksNothingWhereOneDoes) {
    const ExitCase& row = GetParam();
    Session terminal(Guide(row.answerDelay));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    // Long enough after start for an unanswered request to count as never answered: a round
    // trip of 3 s with its jitter would have been answered by then.
    ASSERT_FALSE(terminal.Requests().empty());
    const auto asked = terminal.Requests().front();
    ASSERT_TRUE(terminal.ReadUntil([&] { return Clock::now() - asked >= milliseconds(3700); }));
    ASSERT_FALSE(terminal.Ended());

    const std::size_t beforeExit = terminal.Output().size();
    const auto esc = Clock::now();
    terminal.Send(guide_pty::escapeKey);
    terminal.Send(dragReport, milliseconds(100));
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.Ended(); })) << "still running";
    const auto took = std::chrono::duration_cast<milliseconds>(terminal.EndedAt() - esc);
    // Whatever the terminal echoed before the guide ended has all come once its end is closed.
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.Closed(); }));

    if (!row.answerDelay) {
        // The target is 100 ms (measured in the benchmark); the margin is for loaded machines
        // and the sanitizers.
        EXPECT_LT(took.count(), 1000) << "Esc to the end, ms";
        EXPECT_EQ(terminal.Requests().size(), 1u) << "asked once at start, not again";
    } else {
        EXPECT_GE(took.count(), row.answerDelay->count()) << "ended before the answer came";
        EXPECT_EQ(terminal.Requests().size(), 2u);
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
    Session terminal(Guide(std::nullopt));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    ASSERT_TRUE(terminal.ReadUntil(
        [&] { return Clock::now() - terminal.StartedAt() >= milliseconds(1500); }));
    const std::string_view first = GetParam().first;
    terminal.Send(first);
    terminal.Send(guide_pty::deviceAttributesAnswer.substr(first.size()), milliseconds(60));
    const auto quitSent = Clock::now() + milliseconds(200);
    terminal.Send("q", milliseconds(200));
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.Ended(); }))
        << "Quit's hot key was not acted on";
    EXPECT_GE(terminal.EndedAt(), quitSent) << "ended before Quit's hot key came";
}

INSTANTIATE_TEST_SUITE_P(
    Splits, GuideLateAnswer,
    ::testing::Values(LateAnswerCase{"AfterEsc", guide_pty::deviceAttributesAnswer.substr(0, 1)},
                      LateAnswerCase{"AfterEscBracket",
                                     guide_pty::deviceAttributesAnswer.substr(0, 2)}),
    CaseName<LateAnswerCase>);

// A key that arrives between Ctrl-Z and the terminal's answer is dropped with the rest of
// what the answer fences off: after fg the guide does not act on it.
// The guide stops, is continued, and repaints; stopped is where the output stood at the stop.
void StopsThenRepaintsOnContinue(Session& terminal, std::size_t& stopped) {
    const std::optional<int> stop = terminal.WaitForEndOrStop();
    ASSERT_TRUE(stop && WIFSTOPPED(*stop)) << "never stopped";
    stopped = terminal.Output().size();
    ASSERT_TRUE(terminal.Signal(SIGCONT));
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal, stopped); }))
        << "no repaint after the continue";
}

TEST(GuideSuspend, AKeyFencedOffByCtrlZIsNotActedOnAfterFg) {
    Session terminal(Guide(milliseconds(100)));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    // The start-up request answered and the answer taken: Ctrl-Z would drop it unread.
    ASSERT_TRUE(terminal.ReadUntil([&] {
        return !terminal.Requests().empty() && !terminal.Sending() && terminal.InputTaken();
    }));
    terminal.Send(guide_pty::suspendKey);
    // Quit's hot key, sent once the guide has asked for the answer that fences off its input.
    ASSERT_TRUE(terminal.ReadUntil([&] { return terminal.Requests().size() == 2; }));
    terminal.Send("q");
    std::size_t stopped = 0;
    ASSERT_NO_FATAL_FAILURE(StopsThenRepaintsOnContinue(terminal, stopped));
    // The next key is the next one acted on.
    const std::size_t repainted = terminal.Output().size();
    terminal.Send(guide_pty::downArrow);
    ASSERT_TRUE(
        terminal.ReadUntil([&] { return terminal.Ended() || FrameShown(terminal, repainted); }));
    terminal.ReadFor(milliseconds(300));  // time enough for a Quit to end it
    EXPECT_FALSE(terminal.Ended()) << "the fenced-off key was acted on";
}

// Answers that reach the terminal in the same moment as Ctrl-Z are not lost to the signal:
// the guide reads them before it stops, so it knows after fg that the terminal answers, and
// paces its frames. Were they flushed, it would take the terminal for one that never answers.
TEST(GuideSuspend, AnswersThatComeWithCtrlZAreReadNotLost) {
    Session terminal(Guide(std::nullopt));  // the test answers for the terminal
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    terminal.Send("\x1b[>41;379;0c\x1b[0n" + std::string(guide_pty::deviceAttributesAnswer) +
                  std::string(guide_pty::suspendKey));
    std::size_t stopped = 0;
    ASSERT_NO_FATAL_FAILURE(StopsThenRepaintsOnContinue(terminal, stopped));
    const std::string status = std::string(guide_pty::frameEnd) + "\x1b[5n";
    EXPECT_TRUE(terminal.ReadUntil([&] {
        return terminal.Output().find(status, stopped) != std::string::npos;
    })) << "the repaint is not paced: the answers before Ctrl-Z were lost";
}

// ---- A slow link ----

// Frames written to their end from an offset on.
std::size_t FramesFrom(const Session& terminal, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t at = terminal.Output().find(guide_pty::frameEnd, from);
         at != std::string::npos; at = terminal.Output().find(guide_pty::frameEnd, at + 1)) {
        ++count;
    }
    return count;
}

// The guide on a terminal that answers every request this long after reading it, at its
// default signal actions.
guide_pty::Options OverALink(milliseconds roundTrip) {
    guide_pty::Options options = Guide(roundTrip);
    options.secondaryAnswerDelay = roundTrip;
    options.defaultSignals = true;
    return options;
}

constexpr milliseconds slowRoundTrip(1600);
// On the seventh topic's page, Deleting files from an archive.
constexpr std::string_view seventhTopicText = "DELETING";

enum class Way : std::uint8_t { esc, quit, signal, suspendThenEsc };

struct WayOutCase {
    const char* name;
    Way way;
    int signal = 0;
};

class GuideOverASlowLink : public ::testing::TestWithParam<WayOutCase> {};

// The way out comes just after the first frame, before any answer: it waits for every
// answer still on its way (the start's three and the fence), so that none is left for
// whatever reads the terminal next.
TEST_P(GuideOverASlowLink, LeavesNoAnswerToComeAfterItsEnd) {
    const WayOutCase& row = GetParam();
    Session terminal(OverALink(slowRoundTrip));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    if (row.way == Way::suspendThenEsc) {
        terminal.Send(guide_pty::suspendKey);
        const std::optional<int> stop = terminal.WaitForEndOrStop();
        ASSERT_TRUE(stop && WIFSTOPPED(*stop)) << "never stopped";
        EXPECT_FALSE(terminal.Sending()) << "an answer still to come at the stop";
        const std::size_t stopped = terminal.Output().size();
        ASSERT_TRUE(terminal.Signal(SIGCONT));
        ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal, stopped); }));
    }
    if (row.way == Way::signal) {
        ASSERT_TRUE(terminal.Signal(row.signal));
    } else {
        terminal.Send(row.way == Way::quit ? "q" : guide_pty::escapeKey);
    }
    ASSERT_TRUE(terminal.WaitForEnd());
    EXPECT_FALSE(terminal.Sending()) << "an answer still to come after the end";
    EXPECT_GE(terminal.Requests().size(), 2u) << "no fence behind the mouse reports";
    const int status = terminal.Status();
    if (row.way == Way::signal) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << "status " << status;
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

INSTANTIATE_TEST_SUITE_P(RoundTrip1600Milliseconds, GuideOverASlowLink,
                         ::testing::Values(WayOutCase{"Esc", Way::esc},
                                           WayOutCase{"Quit", Way::quit},
                                           WayOutCase{"Term", Way::signal, SIGTERM},
                                           WayOutCase{"Int", Way::signal, SIGINT},
                                           WayOutCase{"Hup", Way::signal, SIGHUP},
                                           WayOutCase{"CtrlZFgEsc", Way::suspendThenEsc}),
                         CaseName<WayOutCase>);

// A second terminating signal while the first waits for the answers ends the guide at once.
TEST(GuideOverASlowLink, ASecondSignalCutsTheWait) {
    Session terminal(OverALink(milliseconds(3000)));
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal); }));
    ASSERT_TRUE(terminal.Signal(SIGTERM));
    terminal.ReadFor(milliseconds(300));  // the first one's wait under way
    ASSERT_FALSE(terminal.Ended()) << "ended without waiting for the answers";
    const auto second = Clock::now();
    ASSERT_TRUE(terminal.Signal(SIGTERM));
    ASSERT_TRUE(terminal.WaitForEnd());
    // The answers would take 3 s; the margin is for loaded machines and the sanitizers.
    EXPECT_LT(terminal.EndedAt() - second, milliseconds(1000)) << "the wait went on";
    EXPECT_TRUE(WIFSIGNALED(terminal.Status()) && WTERMSIG(terminal.Status()) == SIGTERM);
}

// Keys that come faster than the terminal takes frames: while a frame's status request is
// unanswered nothing more is sent, and its answer brings one frame of the newest state.
TEST(GuidePacedFrames, HeldWhileUnansweredAndTheNewestSentOnTheAnswer) {
    constexpr milliseconds late(400);
    guide_pty::Options options = Guide(milliseconds(0));
    options.statusAnswerDelay = late;
    Session terminal(options);
    ASSERT_TRUE(terminal.Started());
    // The start's answers in: frames are paced from here on.
    ASSERT_TRUE(terminal.ReadUntil(
        [&] { return FrameShown(terminal) && !terminal.Sending() && terminal.InputTaken(); }));
    const std::size_t before = terminal.Output().size();
    const std::size_t asked = terminal.Requests(guide_pty::Request::deviceStatus).size();
    for (int key = 0; key < 6; ++key) {
        terminal.Send(guide_pty::downArrow, milliseconds(30 * key));
    }
    // The first key's frame, then one more once its answer comes, of the sixth key's state.
    ASSERT_TRUE(terminal.ReadUntil([&] { return FramesFrom(terminal, before) >= 2; }));
    terminal.WaitQuiet(late + milliseconds(200));
    EXPECT_EQ(FramesFrom(terminal, before), 2u) << "states in between sent";
    EXPECT_EQ(terminal.Requests(guide_pty::Request::deviceStatus).size() - asked, 2u);
    const std::size_t second = terminal.Output().find(guide_pty::frameEnd, before);
    ASSERT_NE(second, std::string::npos);
    const std::size_t last = terminal.Output().rfind(guide_pty::frameEnd);
    EXPECT_GE(terminal.ArrivalOf(last) - terminal.ArrivalOf(second), late - milliseconds(50))
        << "the second frame came before the answer";
    // The bar stands where six Downs take it: Enter opens the seventh topic.
    const std::size_t settled = terminal.Output().size();
    terminal.Send("\r");
    ASSERT_TRUE(terminal.ReadUntil([&] { return FramesFrom(terminal, settled) >= 1; }));
    terminal.WaitQuiet(late + milliseconds(200));
    EXPECT_NE(terminal.Output().find(seventhTopicText, settled), std::string::npos)
        << "not the newest state";
}

// A terminal that answers the attributes but never a status request gets every frame as it
// comes, as before pacing: none waits for an answer that does not come.
TEST(GuidePacedFrames, ATerminalThatNeverAnswersStatusGetsEveryFrame) {
    guide_pty::Options options = Guide(milliseconds(0));
    options.statusAnswerDelay.reset();
    Session terminal(options);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil(
        [&] { return FrameShown(terminal) && !terminal.Sending() && terminal.InputTaken(); }));
    for (int key = 0; key < 4; ++key) {
        const std::size_t before = terminal.Output().size();
        const auto sent = Clock::now();
        terminal.Send(guide_pty::downArrow);
        ASSERT_TRUE(terminal.ReadUntil([&] { return FrameShown(terminal, before); }));
        // Held for the status answer it would take the silent window, 3.5 s.
        EXPECT_LT(Clock::now() - sent, milliseconds(2000)) << "key " << key;
    }
    EXPECT_EQ(terminal.Requests(guide_pty::Request::deviceStatus).size(), 1u)
        << "asked again after the start showed it unanswered";
}

}  // namespace
