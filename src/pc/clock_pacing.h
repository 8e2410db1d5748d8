#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/host.h"

// How a host answers a program that reads the clock again and again, the way a PC program
// waits for time to pass: once it has read the same tick three times in a row, the host
// sleeps until the next tick (taking input meanwhile) instead of letting it spin.
namespace pc {

// The local date and time as the PC clock counts it: a day number, and ticks (18.2 a
// second) since that day's midnight. Each host reads it from its own system.
struct TimeOfDay {
    std::int64_t day = 0;
    std::uint64_t ticks = 0;
};

// Ticks counted on from the midnight that began startDay; a clock set back before that day
// counts from that day's midnight.
std::uint64_t TicksSinceDay(std::int64_t startDay, const TimeOfDay& now);

// One tick, rounded up to a whole millisecond.
inline constexpr int millisecondsPerTick = static_cast<int>(86'400'000ULL / ticksPerDay) + 1;

// A host's own record of the readings so far; a fresh one knows of none.
struct ClockReadings {
    std::uint64_t lastTicks = ~std::uint64_t{0};
    int sameTickReadings = 0;
    bool readSinceKeyPoll = false;  // the program may be timing something between polls
};

// The ticks for the program: readTicks() now, or, on the third reading in a row of one
// tick, readTicks() again after sleepOneTick().
std::uint64_t PacedClockRead(ClockReadings& readings, std::uint64_t (*readTicks)(),
                             void (*sleepOneTick)());

// The time bound a host gives one wait of the program. A program that polls for keys without
// reading the clock in between cannot tell how long a poll took, so such a poll waits for
// input however long it takes (-1): no wake-ups while a menu waits. Any other wait gets the
// bound the program asked for.
int WaitBound(ClockReadings& readings, WaitReason reason, int timeoutMilliseconds);

// A host's clock on the local time of day, read through the host's own function: ticks
// counted on from the midnight before it started, paced as PacedClockRead paces them.
struct LocalClock {
    TimeOfDay (*timeOfDay)() = nullptr;
    std::int64_t startDay = 0;
    ClockReadings readings;
};

// A clock started now, with no readings yet.
LocalClock StartLocalClock(TimeOfDay (*timeOfDay)());

// The ticks for the program; the sleep until the next tick is the host's wait for input, one
// tick long.
std::uint64_t ReadLocalClock(LocalClock& clock,
                             void (*waitForInput)(WaitReason reason, int timeoutMilliseconds));

}  // namespace pc
