#pragma once

#include <cstdint>

#include "pc/clock.h"

// How a host answers a program that reads the clock again and again, the way a PC program
// waits for time to pass: once it has read the same tick three times in a row, the host
// sleeps until the next tick (taking input meanwhile) instead of letting it spin.
namespace pc {

// One tick, rounded up to a whole millisecond.
inline constexpr int millisecondsPerTick = static_cast<int>(86'400'000ULL / ticksPerDay) + 1;

// A host's own record of the readings so far; a fresh one knows of none.
struct ClockReadings {
    std::uint64_t lastTicks = ~std::uint64_t{0};
    int sameTickReadings = 0;
};

// The ticks for the program: readTicks() now, or, on the third reading in a row of one
// tick, readTicks() again after sleepOneTick().
std::uint64_t PacedClockRead(ClockReadings& readings, std::uint64_t (*readTicks)(),
                             void (*sleepOneTick)());

}  // namespace pc
