/*
 * Splits the system's real-time clock into a local day number, counted from 1970, and ticks since
 * local midnight.
 */
#include "terminal/time_of_day.h"

#include <time.h>

#include <algorithm>

#include "pc/clock.h"

namespace terminal {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

}  // namespace

pc::TimeOfDay LocalTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // With the zone's offset added first, the day changes at local midnight, not at UTC's.
    const std::int64_t localSeconds = now.tv_sec + local.tm_gmtoff;
    const std::int64_t secondOfDay = localSeconds % secondsPerDay;
    const double ticks =
        (static_cast<double>(secondOfDay) + static_cast<double>(now.tv_nsec) / 1e9) *
        pc::ticksPerDay / secondsPerDay;
    // Noon, second 43200, gives half of ticksPerDay; the cap keeps the tick below a full day.
    return {localSeconds / secondsPerDay,
            std::min<std::uint64_t>(static_cast<std::uint64_t>(ticks), pc::ticksPerDay - 1)};
}

}  // namespace terminal
