/*
 * Keeps the record of requests and answers, and works out from it how long the host waits.
 * NoteAsked queues a request, NoteAnswered takes it off with everything queued before it and feeds
 * the round trip figures, and ExpireOverdue marks kinds silent by the clock. Deadlines are not
 * stored: AnswerDeadline computes them from the record at each call, so one answer moves the
 * deadlines of the requests still queued. The rules taking a const record change nothing, so a
 * kind becomes silent only through NoteAnswered or ExpireOverdue.
 */
#include "terminal/link_timing.h"

#include <algorithm>

namespace terminal {

namespace {

// The enumerator is the array index, so Request must count up from 0 and stay below requestKinds.
KindRecord& Kind(LinkRecord& link, Request kind) {
    return link.kinds[static_cast<int>(kind)];
}

const KindRecord& Kind(const LinkRecord& link, Request kind) {
    return link.kinds[static_cast<int>(kind)];
}

bool AnyAnswered(const LinkRecord& link) {
    return std::any_of(std::begin(link.kinds), std::end(link.kinds),
                       [](const KindRecord& kind) { return kind.answered; });
}

LinkClock::duration Magnitude(LinkClock::duration span) {
    return span < LinkClock::duration::zero() ? -span : span;
}

void MeasureRoundTrip(LinkRecord& link, LinkClock::duration took) {
    if (link.roundTrips++ == 0) {
        link.firstRoundTrip = took;
        link.smoothedRoundTrip = took;
        link.roundTripDeviation = took / 2;
    } else {
        // The deviation is updated first because it needs the mean from before this answer. After
        // 100 ms and then 200 ms: deviation (3 * 50 + 100) / 4 = 62.5 ms, mean (7 * 100 + 200) / 8
        // = 112.5 ms.
        link.roundTripDeviation =
            (3 * link.roundTripDeviation + Magnitude(link.smoothedRoundTrip - took)) / 4;
        link.smoothedRoundTrip = (7 * link.smoothedRoundTrip + took) / 8;
    }
    link.largestRoundTrip = std::max(link.largestRoundTrip, took);
}

// An outstanding request still waited for.
bool Awaited(const LinkRecord& link, const AskedRequest& request, LinkClock::time_point now) {
    return !Kind(link, request.kind).silent && now < AnswerDeadline(link, request);
}

}  // namespace

void NoteAsked(LinkRecord& link, Request kind, LinkClock::time_point now) {
    if (!link.firstAsked) {
        link.firstAsked = now;
    }
    link.outstanding.push_back({kind, now});
}

bool NoteAnswered(LinkRecord& link, Request kind, LinkClock::time_point now) {
    KindRecord& answered = Kind(link, kind);
    // Set before the search, so an answer arriving after ForgetOutstanding still shows that the
    // kind is answered, though it has no send time to measure from.
    answered.answered = true;
    answered.silent = false;
    const auto match =
        std::find_if(link.outstanding.begin(), link.outstanding.end(),
                     [kind](const AskedRequest& asked) { return asked.kind == kind; });
    if (match == link.outstanding.end()) {
        return false;
    }
    // The match is the oldest of its kind, so this loop cannot mark the answered kind silent
    // again.
    for (auto skipped = link.outstanding.begin(); skipped != match; ++skipped) {
        Kind(link, skipped->kind).silent = true;
    }
    MeasureRoundTrip(link, now - match->sentAt);
    link.lastAnswerAt = now;
    link.outstanding.erase(link.outstanding.begin(), match + 1);
    return true;
}

// Overdue requests stay queued, so a late answer can still be matched and measured, and clears the
// silence.
void ExpireOverdue(LinkRecord& link, LinkClock::time_point now) {
    for (const AskedRequest& request : link.outstanding) {
        if (now >= AnswerDeadline(link, request)) {
            Kind(link, request.kind).silent = true;
        }
    }
}

void ForgetOutstanding(LinkRecord& link) {
    link.outstanding.clear();
}

Answering TerminalAnswering(const LinkRecord& link, LinkClock::time_point now) {
    if (AnyAnswered(link)) {
        return Answering::answers;
    }
    if (link.firstAsked && now - *link.firstAsked >= silentWindow) {
        return Answering::silent;
    }
    return Answering::notYetTold;
}

LinkClock::duration AnswerBound(const LinkRecord& link, Request kind) {
    if (link.roundTrips == 0) {
        return silentWindow;
    }
    // With a largest round trip of 300 ms and a deviation of 50 ms this is 600 + 200 = 800 ms;
    // with 100 ms and 50 ms the sum is 400 ms and the floor of 500 ms holds.
    const LinkClock::duration bound =
        std::max(sequenceFloor, 2 * link.largestRoundTrip + 4 * link.roundTripDeviation);
    return kind == Request::deviceStatus ? std::max(bound, silentWindow) : bound;
}

LinkClock::time_point AnswerDeadline(const LinkRecord& link, const AskedRequest& request) {
    // Until something answers, all requests share one deadline counted from the first: one sent 3
    // s after it has only 0.5 s left.
    if (!AnyAnswered(link)) {
        return link.firstAsked.value_or(request.sentAt) + silentWindow;
    }
    const LinkClock::time_point from =
        link.lastAnswerAt ? std::max(request.sentAt, *link.lastAnswerAt) : request.sentAt;
    return from + AnswerBound(link, request.kind);
}

bool AnswerAwaited(const LinkRecord& link, LinkClock::time_point now) {
    return std::any_of(link.outstanding.begin(), link.outstanding.end(),
                       [&](const AskedRequest& request) { return Awaited(link, request, now); });
}

LinkClock::time_point WayOutDeadline(const LinkRecord& link, LinkClock::time_point now) {
    // Starting from now keeps the result from lying in the past.
    LinkClock::time_point deadline = now;
    for (const AskedRequest& request : link.outstanding) {
        if (Awaited(link, request, now)) {
            deadline = std::max(deadline, AnswerDeadline(link, request));
        }
    }
    return deadline;
}

bool AsksFence(const LinkRecord& link, LinkClock::time_point now) {
    return TerminalAnswering(link, now) != Answering::silent &&
           !Kind(link, Request::primaryAttributes).silent;
}

LinkClock::duration SequenceWait(const LinkRecord& link) {
    // A deviation of 50 ms gives the 500 ms floor, 400 ms gives 800 ms, and 2 s is cut to 3.5 s.
    return std::clamp(2 * link.roundTripDeviation, sequenceFloor, silentWindow);
}

LinkClock::duration ReportsInFlightFor(const LinkRecord& link) {
    return std::max(SequenceWait(link) / 2, link.largestRoundTrip + 4 * link.roundTripDeviation);
}

LinkClock::duration PendingInputWait(const LinkRecord& link, const PendingInput& pending,
                                     LinkClock::time_point now) {
    // On a steady link the streaming limit is 250 ms: a lone ESC 100 ms after a report waits 500
    // ms, one 300 ms after it only 25 ms, unless a button is held or an answer is awaited.
    const bool reportsStreaming =
        pending.mouseButtonHeld || pending.sinceMouseReport < SequenceWait(link) / 2;
    const bool answerBegun = pending.mayBeAnswer && AnswerAwaited(link, now);
    return pending.mayBeKey && !reportsStreaming && !answerBegun ? escapeTimeout
                                                                 : SequenceWait(link);
}

bool PacesFrames(const LinkRecord& link) {
    const KindRecord& status = Kind(link, Request::deviceStatus);
    return status.answered && !status.silent;
}

std::optional<LinkClock::time_point> FrameHeldUntil(const LinkRecord& link,
                                                    LinkClock::time_point now) {
    if (!PacesFrames(link)) {
        return std::nullopt;
    }
    // Searched from the back, since the newest status request belongs to the last frame; an answer
    // to an older one does not release the hold.
    const auto newest =
        std::find_if(link.outstanding.rbegin(), link.outstanding.rend(),
                     [](const AskedRequest& asked) { return asked.kind == Request::deviceStatus; });
    if (newest == link.outstanding.rend()) {
        return std::nullopt;
    }
    const LinkClock::time_point deadline = AnswerDeadline(link, *newest);
    return now < deadline ? std::optional(deadline) : std::nullopt;
}

}  // namespace terminal
