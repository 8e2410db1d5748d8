#include "terminal/link_timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "named_cases.h"

// The link record on a fake clock: each row plays a terminal over a link (its answers late
// by a round trip, with jitter), through the start's three requests and a few paced frames,
// then takes each way out and checks how long it waits.
namespace {

using std::chrono::milliseconds;
using terminal::Answering;
using terminal::LinkClock;
using terminal::LinkRecord;
using terminal::Request;

using Time = LinkClock::time_point;

// A terminal at the other end of a link: which requests it answers, how late, and with how
// much jitter (alternately late and early by it).
struct Terminal {
    std::optional<milliseconds> roundTrip;  // none: it answers nothing
    milliseconds jitter{0};
    bool answersStatus = true;
    bool answersSecondary = true;
};

struct LinkCase {
    const char* name;
    Terminal terminal;
    // What the record has learnt once the start's answers are in (or would have been).
    Answering answering;
    bool paced;
    // The longest a way out may wait for the answers to the requests it finds outstanding; 0:
    // it waits for none.
    milliseconds longestWayOut;
};

using test_support::CaseName;
using test_support::PrintTo;

// Plays the terminal against the record: requests are asked, and each answer is noted when
// it arrives, in order.
class PlayedLink {
  public:
    explicit PlayedLink(Terminal terminal) : terminal_(terminal) {}

    void Ask(Request kind) {
        terminal::NoteAsked(link, kind, now);
        if (!Answers(kind)) {
            return;
        }
        const auto late =
            *terminal_.roundTrip + (++asked_ % 2 == 0 ? terminal_.jitter : -terminal_.jitter);
        // In order: never before the answer to an earlier request.
        const Time due = std::max(now + late, lastDue_);
        lastDue_ = due;
        answers_.push_back({kind, due});
    }

    // The clock runs on to until, answers noted as they arrive.
    void RunTo(Time until) {
        while (!answers_.empty() && answers_.front().due <= until) {
            now = answers_.front().due;
            terminal::NoteAnswered(link, answers_.front().kind, now);
            answers_.erase(answers_.begin());
        }
        now = until;
        terminal::ExpireOverdue(link, now);
    }
    void RunFor(LinkClock::duration span) { RunTo(now + span); }

    // A way out: the clock runs until every answer is in or the record stops waiting; how
    // long it waited.
    LinkClock::duration WayOut() {
        const Time start = now;
        for (;;) {
            const Time deadline = terminal::WayOutDeadline(link, now);
            if (deadline <= now) {
                return now - start;
            }
            const Time next =
                answers_.empty() ? deadline : std::min(deadline, answers_.front().due);
            RunTo(next);
        }
    }
    bool AnswersStillToCome() const { return !answers_.empty(); }

    LinkRecord link;
    Time now{std::chrono::seconds(1000)};

  private:
    bool Answers(Request kind) const {
        return terminal_.roundTrip && (kind != Request::deviceStatus || terminal_.answersStatus) &&
               (kind != Request::secondaryAttributes || terminal_.answersSecondary);
    }

    struct Answer {
        Request kind;
        Time due;
    };
    Terminal terminal_;
    int asked_ = 0;
    Time lastDue_{};
    std::vector<Answer> answers_;
};

// The start asks these three, in this order, at once.
void AskAtStart(PlayedLink& played) {
    played.Ask(Request::secondaryAttributes);
    played.Ask(Request::deviceStatus);
    played.Ask(Request::primaryAttributes);
}

// Long enough after start for any link of the table to have answered.
constexpr auto settled = std::chrono::seconds(5);

class LinkTiming : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkTiming, LearnsTheTerminalAtStart) {
    const LinkCase& row = GetParam();
    PlayedLink played(row.terminal);
    AskAtStart(played);
    EXPECT_EQ(terminal::TerminalAnswering(played.link, played.now), Answering::notYetTold);
    played.RunFor(settled);
    EXPECT_EQ(terminal::TerminalAnswering(played.link, played.now), row.answering);
    EXPECT_EQ(terminal::PacesFrames(played.link), row.paced);
    if (row.terminal.roundTrip) {
        EXPECT_EQ(played.link.firstRoundTrip, *row.terminal.roundTrip - row.terminal.jitter);
    }
    EXPECT_FALSE(terminal::AnswerAwaited(played.link, played.now));
}

// Every way out waits for all answers outstanding and never leaves one to come after it, in
// the first moments after start (nothing answered yet), and after a burst of paced frames;
// it waits no longer than the row allows.
TEST_P(LinkTiming, AWayOutRightAfterStartLeavesNoAnswerToCome) {
    const LinkCase& row = GetParam();
    PlayedLink played(row.terminal);
    AskAtStart(played);
    played.RunFor(milliseconds(100));
    const auto waited = played.WayOut();
    EXPECT_FALSE(played.AnswersStillToCome()) << "an answer comes after the way out";
    // Nothing heard yet: a silent terminal cannot be told from a slow link until the window.
    EXPECT_LE(waited, terminal::silentWindow);
}

TEST_P(LinkTiming, AWayOutAfterPacedFramesLeavesNoAnswerToCome) {
    const LinkCase& row = GetParam();
    PlayedLink played(row.terminal);
    AskAtStart(played);
    played.RunFor(settled);
    // Keys 30 ms apart: a frame goes out whenever none is held, paced by its status request.
    int frames = 0;
    for (int key = 0; key < 40; ++key) {
        if (!terminal::FrameHeldUntil(played.link, played.now)) {
            ++frames;
            if (terminal::PacesFrames(played.link)) {
                played.Ask(Request::deviceStatus);
            }
        }
        played.RunFor(milliseconds(30));
    }
    if (row.paced && *row.terminal.roundTrip > milliseconds(30)) {
        EXPECT_LT(frames, 40) << "every state sent, none held";
    } else {
        EXPECT_EQ(frames, 40) << "a frame held where nothing paces them";
    }
    played.Ask(Request::primaryAttributes);  // the fence
    const auto waited = played.WayOut();
    EXPECT_FALSE(played.AnswersStillToCome()) << "an answer comes after the way out";
    EXPECT_LE(waited, row.longestWayOut);
}

// Once the terminal is told, a lone Esc is the Esc key at the short timeout, and begun
// sequences wait at least the floor; while an answer is awaited, its first bytes wait too.
TEST_P(LinkTiming, ALoneEscIsTheKeyAtTheShortTimeoutOnceNothingIsAwaited) {
    const LinkCase& row = GetParam();
    PlayedLink played(row.terminal);
    AskAtStart(played);
    const terminal::PendingInput loneEsc{true, true};
    const auto duringStart = terminal::PendingInputWait(played.link, loneEsc, played.now);
    EXPECT_GE(duringStart, terminal::sequenceFloor) << "a cut answer taken for Esc";
    played.RunFor(settled);
    EXPECT_EQ(terminal::PendingInputWait(played.link, loneEsc, played.now),
              terminal::escapeTimeout);
    const terminal::PendingInput begun{false, false};
    EXPECT_GE(terminal::PendingInputWait(played.link, begun, played.now), terminal::sequenceFloor);
    const terminal::PendingInput streaming{true, true, false, milliseconds(10)};
    EXPECT_GE(terminal::PendingInputWait(played.link, streaming, played.now),
              terminal::sequenceFloor / 2);
    // Reports sent before the terminal read that reporting is off still come a round trip on.
    EXPECT_GE(terminal::ReportsInFlightFor(played.link),
              row.terminal.roundTrip.value_or(milliseconds(0)) + row.terminal.jitter);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTiming,
    testing::Values(
        // Locally a way out waits for nothing but answers already all but in.
        LinkCase{"Local", {milliseconds(0)}, Answering::answers, true, milliseconds(1)},
        LinkCase{"RoundTrip140Milliseconds",
                 {milliseconds(140), milliseconds(14)},
                 Answering::answers,
                 true,
                 milliseconds(200)},
        LinkCase{"RoundTrip600Milliseconds",
                 {milliseconds(600), milliseconds(60)},
                 Answering::answers,
                 true,
                 milliseconds(700)},
        LinkCase{"RoundTrip1600Milliseconds",
                 {milliseconds(1600), milliseconds(80)},
                 Answering::answers,
                 true,
                 milliseconds(1700)},
        LinkCase{"RoundTrip3SecondsWithJitter",
                 {milliseconds(3000), milliseconds(300)},
                 Answering::answers,
                 true,
                 milliseconds(3300)},
        // As dvtm: nothing answered, so nothing waited for once it is known.
        LinkCase{"NeverAnswers", {std::nullopt}, Answering::silent, false, milliseconds(0)},
        // The primary answer comes past the status request asked before it: frames are not
        // paced, and the way out does not wait for the status answers.
        LinkCase{"AnswersAttributesNotStatus",
                 {milliseconds(140), milliseconds(0), false},
                 Answering::answers,
                 false,
                 milliseconds(140)},
        LinkCase{"AnswersNoSecondary",
                 {milliseconds(600), milliseconds(0), true, false},
                 Answering::answers,
                 true,
                 milliseconds(600)}),
    CaseName<LinkCase>);

// A terminal that answers status requests but stops: the frame held for one is let go at the
// request's bound, frames are no longer paced, and a late answer paces them again.
TEST(LinkTiming, AStatusRequestUnansweredPastItsBoundStopsThePacing) {
    PlayedLink played(Terminal{milliseconds(20)});
    AskAtStart(played);
    played.RunFor(settled);
    ASSERT_TRUE(terminal::PacesFrames(played.link));
    terminal::NoteAsked(played.link, Request::deviceStatus, played.now);  // never answered
    const std::optional<Time> held = terminal::FrameHeldUntil(played.link, played.now);
    ASSERT_TRUE(held);
    EXPECT_GE(*held - played.now, terminal::silentWindow) << "a slow line's frame let go early";
    played.RunTo(*held);
    EXPECT_FALSE(terminal::FrameHeldUntil(played.link, played.now));
    EXPECT_FALSE(terminal::PacesFrames(played.link));
    EXPECT_EQ(terminal::WayOutDeadline(played.link, played.now), played.now);
    terminal::NoteAnswered(played.link, Request::deviceStatus, played.now);
    EXPECT_TRUE(terminal::PacesFrames(played.link));
}

// A way out forgets what it did not wait for: after a resume nothing is outstanding, and a
// stray answer to a forgotten request is taken for no request of the new ones.
TEST(LinkTiming, ForgottenRequestsAreNotWaitedForAgain) {
    PlayedLink played(Terminal{milliseconds(20)});
    AskAtStart(played);
    played.RunFor(settled);
    terminal::NoteAsked(played.link, Request::primaryAttributes, played.now);
    terminal::ForgetOutstanding(played.link);
    EXPECT_EQ(terminal::WayOutDeadline(played.link, played.now), played.now);
    EXPECT_FALSE(terminal::NoteAnswered(played.link, Request::primaryAttributes, played.now));
}

}  // namespace
