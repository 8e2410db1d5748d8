#pragma once

#include <cstdint>

namespace terminal {

// The local date and time as the PC clock counts it: a day number, and ticks (18.2 a
// second) since that day's midnight.
struct TimeOfDay {
    std::int64_t day = 0;
    std::uint64_t ticks = 0;
};

TimeOfDay LocalTimeOfDay();

}  // namespace terminal
