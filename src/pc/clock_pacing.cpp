#include "pc/clock_pacing.h"

namespace pc {

std::uint64_t PacedClockRead(ClockReadings& readings, std::uint64_t (*readTicks)(),
                             void (*sleepOneTick)()) {
    std::uint64_t total = readTicks();
    if (total == readings.lastTicks && ++readings.sameTickReadings >= 2) {
        sleepOneTick();
        total = readTicks();
    }
    if (total != readings.lastTicks) {
        readings.sameTickReadings = 0;
    }
    readings.lastTicks = total;
    return total;
}

}  // namespace pc
