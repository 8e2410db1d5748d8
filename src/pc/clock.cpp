/*
 * Splits the host's running tick total into a day and the ticks within it, keeping the last day
 * read to notice midnight.
 */
#include "pc/clock.h"

#include "pc/host.h"

namespace pc {

namespace {

struct Clock {
    std::uint64_t lastDay = 0;
};

Clock clock;

}  // namespace

void ResetClock() {
    clock = Clock{};
}

std::uint32_t BiosReadTicks(bool& midnightPassed) {
    const std::uint64_t total = CurrentHost().readClock();
    const std::uint64_t day = total / ticksPerDay;
    // Several midnights between two readings still give one report.
    midnightPassed = day > clock.lastDay;
    clock.lastDay = day;
    return static_cast<std::uint32_t>(total % ticksPerDay);
}

}  // namespace pc
