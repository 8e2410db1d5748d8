/*
 * Turns a day and time into a steadily counted tick total and slows down a program that keeps
 * rereading it. Both clock readers go through Paced, which also notes the reading for WaitBound to
 * consume at the next key poll.
 */
#include "pc/clock_pacing.h"

#include <algorithm>
#include <utility>

namespace pc {

std::uint64_t TicksSinceDay(std::int64_t startDay, const TimeOfDay& now) {
    const std::int64_t days = std::max<std::int64_t>(0, now.day - startDay);
    return static_cast<std::uint64_t>(days) * ticksPerDay + now.ticks;
}

namespace {

template <typename ReadTicks, typename SleepOneTick>
std::uint64_t Paced(ClockReadings& readings, ReadTicks readTicks, SleepOneTick sleepOneTick) {
    std::uint64_t total = readTicks();
    // The count rises only on a repeat: the first reading of tick 100 sets it to 0, the second
    // makes it 1, the third makes it 2 and sleeps. If the tick is still 100 afterwards, the next
    // reading sleeps again.
    if (total == readings.lastTicks && ++readings.sameTickReadings >= 2) {
        sleepOneTick();
        total = readTicks();
    }
    if (total != readings.lastTicks) {
        readings.sameTickReadings = 0;
    }
    readings.lastTicks = total;
    readings.readSinceKeyPoll = true;
    return total;
}

}  // namespace

std::uint64_t PacedClockRead(ClockReadings& readings, std::uint64_t (*readTicks)(),
                             void (*sleepOneTick)()) {
    return Paced(readings, readTicks, sleepOneTick);
}

int WaitBound(ClockReadings& readings, WaitReason reason, int timeoutMilliseconds) {
    if (reason != WaitReason::keyPoll) {
        return timeoutMilliseconds;
    }
    // Clears the mark, so a second poll with no clock reading in between gets -1.
    return std::exchange(readings.readSinceKeyPoll, false) ? timeoutMilliseconds : -1;
}

LocalClock StartLocalClock(TimeOfDay (*timeOfDay)()) {
    return {.timeOfDay = timeOfDay, .startDay = timeOfDay().day, .readings = {}};
}

std::uint64_t ReadLocalClock(LocalClock& clock,
                             void (*waitForInput)(WaitReason reason, int timeoutMilliseconds)) {
    return Paced(
        clock.readings, [&clock] { return TicksSinceDay(clock.startDay, clock.timeOfDay()); },
        [waitForInput] { waitForInput(WaitReason::clockRead, millisecondsPerTick); });
}

}  // namespace pc
