#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

// What the link to the terminal has shown, and how long each wait lasts because of it. The
// host asks the terminal things (its attributes, whether it has taken the output so far) and
// the answers come back in the order of the requests; from them this record learns whether
// the terminal answers at all and how long a round trip takes, and the rules below read it.
// Pure code: every rule takes the time as a value.
namespace terminal {

using LinkClock = std::chrono::steady_clock;

// The values that do not depend on the link.
// A lone ESC with nothing after it this soon is the Esc key.
inline constexpr LinkClock::duration escapeTimeout = std::chrono::milliseconds(25);
// The least a way out gives the terminal to take its last writes.
inline constexpr LinkClock::duration writeFloor = std::chrono::milliseconds(50);
// The rest of a sequence the terminal sent in one piece is waited for at least this long: a
// link cuts a write by its packets, and their gaps are the link's jitter, not its round trip.
// No answer is waited for less.
inline constexpr LinkClock::duration sequenceFloor = std::chrono::milliseconds(500);
// A terminal that has answered nothing this long after the first request never answers: long
// enough for a 3 s round trip with its jitter.
inline constexpr LinkClock::duration silentWindow = std::chrono::milliseconds(3500);

enum class Request : std::uint8_t {
    primaryAttributes,    // ESC [ c: the fence, its answer comes after all sent before it
    secondaryAttributes,  // ESC [ > c: the terminal's type
    deviceStatus          // ESC [ 5 n: answered once the terminal has taken all before it
};
inline constexpr int requestKinds = 3;

struct AskedRequest {
    Request kind = Request::primaryAttributes;
    LinkClock::time_point sentAt;
};

// Whether the terminal answers, as far as it has shown.
enum class Answering : std::uint8_t { notYetTold, answers, silent };

struct KindRecord {
    bool answered = false;  // an answer of this kind has come
    // The terminal leaves this kind unanswered: a later request was answered before one of
    // these, or one went unanswered past its bound. An answer of the kind clears it.
    bool silent = false;
};

struct LinkRecord {
    std::deque<AskedRequest> outstanding;  // oldest first
    std::optional<LinkClock::time_point> firstAsked;
    std::optional<LinkClock::time_point> lastAnswerAt;
    KindRecord kinds[requestKinds];
    int roundTrips = 0;  // answers matched to their requests
    LinkClock::duration firstRoundTrip{};
    LinkClock::duration largestRoundTrip{};
    // Smoothed as TCP smooths it: the mean and the mean deviation, each answer weighing an
    // eighth and a quarter.
    LinkClock::duration smoothedRoundTrip{};
    LinkClock::duration roundTripDeviation{};
};

void NoteAsked(LinkRecord& link, Request kind, LinkClock::time_point now);
// Matches an answer to the oldest outstanding request of its kind and measures the round
// trip. Requests asked before that one and still unanswered never will be: their kinds are
// ones this terminal leaves unanswered. False for an answer no request is outstanding for.
bool NoteAnswered(LinkRecord& link, Request kind, LinkClock::time_point now);
// Requests past their bound count as unanswered: their kinds are taken for silent.
void ExpireOverdue(LinkRecord& link, LinkClock::time_point now);
// A way out has waited what it could; what is still outstanding will not be waited for
// again, and input is flushed after it.
void ForgetOutstanding(LinkRecord& link);

// Whether the terminal answers: silent once nothing has come for the silent window.
Answering TerminalAnswering(const LinkRecord& link, LinkClock::time_point now);

// How long after it is sent (or after the answer before it, whichever is later) a request's
// answer may still come: a multiple of the largest round trip seen, with a margin for the
// jitter, never less than the floor. A status request follows a frame whose bytes the line
// may still be carrying, so it gets at least the silent window.
LinkClock::duration AnswerBound(const LinkRecord& link, Request kind);
// When the answer to an outstanding request is no longer waited for.
LinkClock::time_point AnswerDeadline(const LinkRecord& link, const AskedRequest& request);
// An answer asked for is still to come, and may yet: its first bytes, ESC or ESC [, are not
// taken for keys meanwhile.
bool AnswerAwaited(const LinkRecord& link, LinkClock::time_point now);
// When a way out (the program's end, a terminating signal, a stop) gives up waiting for every
// outstanding answer; now when it waits for none.
LinkClock::time_point WayOutDeadline(const LinkRecord& link, LinkClock::time_point now);
// Whether a way out asks for a fence behind the input still in flight: not of a silent
// terminal.
bool AsksFence(const LinkRecord& link, LinkClock::time_point now);

// How long the rest of a begun sequence is waited for: the floor, or longer where the round
// trips vary more.
LinkClock::duration SequenceWait(const LinkRecord& link);

// How long after mouse reporting is turned off the reports the terminal sent before it read
// that may still arrive: a round trip with its jitter, and no less than reports stream for.
LinkClock::duration ReportsInFlightFor(const LinkRecord& link);

// What is pending in the decoder, as far as the wait for the rest of it goes.
struct PendingInput {
    bool mayBeKey = false;     // a lone ESC, Alt with [ or O, or the like
    bool mayBeAnswer = false;  // ESC or ESC [: the start of an answer
    bool mouseButtonHeld = false;
    LinkClock::duration sinceMouseReport = LinkClock::duration::max();
};
// How long after the last byte pending input waits before it counts as keys: a lone ESC is
// the Esc key after the short timeout, unless mouse reports are streaming (a button held, or
// the last report less than half a sequence's wait ago) or an answer it may begin is awaited.
LinkClock::duration PendingInputWait(const LinkRecord& link, const PendingInput& pending,
                                     LinkClock::time_point now);

// Frames are paced to the line: each one is followed by a status request once the terminal
// is known to answer them, and stop being paced as soon as one goes unanswered.
bool PacesFrames(const LinkRecord& link);
// While the last frame's status request is unanswered, within its bound, the next frame is
// held back: until when, so that the wait can wake then; none when frames go out.
std::optional<LinkClock::time_point> FrameHeldUntil(const LinkRecord& link,
                                                    LinkClock::time_point now);

}  // namespace terminal
