/*
 * Reads the system clock in UTC, shifts it to local time and splits it into a day number and the
 * ticks passed since midnight.
 */
#include "windows/local_time.h"

#include <windows.h>

#include <algorithm>

#include "pc/clock.h"

namespace windows {

namespace {

// FILETIME counts 100-nanosecond intervals.
constexpr std::uint64_t intervalsPerDay = 86'400ULL * 10'000'000ULL;

}  // namespace

pc::TimeOfDay LocalTimeOfDay() {
    FILETIME utc{};
    GetSystemTimeAsFileTime(&utc);
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local)) {
        // Without a conversion the result is the UTC time of day.
        local = utc;
    }
    const std::uint64_t now =
        (static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    const std::uint64_t intoDay = now % intervalsPerDay;
    // Below 2^40 intervals times 2^21 ticks: the product fits in 64 bits.
    const std::uint64_t ticks = intoDay * pc::ticksPerDay / intervalsPerDay;
    // Days count from 1 January 1601, where FILETIME starts; noon gives half of ticksPerDay.
    return {static_cast<std::int64_t>(now / intervalsPerDay),
            std::min<std::uint64_t>(ticks, pc::ticksPerDay - 1)};
}

}  // namespace windows
